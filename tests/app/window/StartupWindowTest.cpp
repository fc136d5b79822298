// The real start-up sequence with a window: the shipped configuration opens a 1136 x 640
// window titled "Brellow", the frame loop runs the preloader to completion and the root is
// scaled for the window.
#include <gtest/gtest.h>

#include <memory>

#include "app/ApplicationMain.h"
#include "app/KettrinPreloader.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Log.h"

TEST(StartupWindowTest, ShippedConfigurationOpensTheWindowAndRunsToTheEngine) {
  int frames = 0;
  bool engine = false;
  ApplicationMain::makeApplication = [&frames] {
    auto app = std::make_unique<platform::Application>();
    platform::Application* raw = app.get();
    // Ends the loop should the preloader never complete.
    app->addFrameService([raw, &frames] {
      if (++frames > 300) raw->exit(99);
    });
    return app;
  };
  Universal::createEngine = [&engine](Universal&) {
    engine = true;
    ApplicationMain::app->exit(0);
  };

  EXPECT_EQ(ApplicationMain::main(), 0);
  EXPECT_TRUE(engine);

  platform::Window* window = ApplicationMain::app->window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->title(), "Brellow");
  EXPECT_EQ(window->width(), 1136);
  EXPECT_EQ(window->height(), 640);
  EXPECT_FALSE(window->attributes().resizable);
  EXPECT_EQ(window->attributes().frameRate, 65);
  EXPECT_EQ(ApplicationMain::app->stage()->frameRate(), 65);
  Universal* root = ApplicationMain::universal;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->scaleX(), 2);
  EXPECT_EQ(Universal::logicalWidth, 568);
  EXPECT_TRUE(ApplicationMain::preloader()->removed());

  ApplicationMain::shutdown();
  Universal::createEngine = {};
  kettrin::Config::clear();
  platform::log::setEnabled(true);
}
