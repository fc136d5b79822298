// An actor's animation player, a label and shapes and text drawn through the drawing context
// are rendered for real and read back from the window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "tests/support/FixtureGame.h"
#include "support/TestWindow.h"

using kettrin::Engine;

namespace {

bool near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > 8) return false;
  }
  return true;
}

class DrawWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SCALE = 1;
    Engine::cameraX = Engine::cameraY = 0;
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
    platform::WindowAttributes a = kettrin::testing::testWindow(160, 80, "draw");
    a.context.background = 0x000000;
    ASSERT_NE(app.createWindow(a), nullptr);
  }
  void TearDown() override {
    while (app.stage()->numChildren() > 1) app.stage()->removeChildAt(1);
    kettrin::graphics::G::drawnStringCache.clear();
    kettrin::graphics::G::drawnStringCacheKeys.clear();
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
  }
  platform::Screenshot shot() { return platform::Screenshot::capture(*app.window()); }
  kettrin::testing::FixtureGame game;
  platform::Application app;
};

}  // namespace

TEST_F(DrawWindow, AnimationLabelAndListenerDrawingShow) {
  // The actor: a container at (40, 30) showing a two-frame animation, red then blue.
  std::vector<int32_t> durations = {10, 10};
  kettrin::models::actor::Animation model(1, "walk", nullptr, nullptr, nullptr, true, false, 20, 6, 0, 0, durations, 2,
                                          2, 1);
  model.frameWidth = 10;
  model.frameHeight = 6;
  model.frames = {std::make_shared<platform::BitmapData>(10, 6, true, 0xFFFF0000),
                  std::make_shared<platform::BitmapData>(10, 6, true, 0xFF0000FF)};
  platform::Sprite actor;
  actor.setX(40);
  actor.setY(30);
  kettrin::graphics::BitmapAnimation player(&model);
  actor.addChild(&player);

  // A label in the built-in font, tinted yellow.
  kettrin::graphics::fonts::Label label(nullptr);
  label.set_fixedWidth(false);
  label.set_color(0xFFFF00);
  label.set_text("A");
  label.set_labelX(100);
  label.set_labelY(10);

  // What a drawing listener draws on an overlay.
  platform::Sprite overlay;
  kettrin::graphics::G g;
  g.graphics = &overlay.graphics();
  g.fillColor = 0x00FF00;
  g.fillRect(60, 40, 10, 10);
  g.fillColor = 0xFF00FF;
  g.beginFillPolygon();
  g.addPointToPolygon(80, 40);
  g.addPointToPolygon(100, 40);
  g.addPointToPolygon(80, 60);
  g.endDrawingPolygon();
  g.drawString("A", 10, 50);

  app.stage()->addChild(&actor);
  app.stage()->addChild(&label);
  app.stage()->addChild(&overlay);
  auto first = shot();
  EXPECT_TRUE(near(first.pixel(40, 30), 0xFFFF0000)) << std::hex << first.pixel(40, 30);
  EXPECT_TRUE(near(first.pixel(36, 28), 0xFFFF0000));
  EXPECT_TRUE(near(first.pixel(46, 30), 0xFF000000));
  // The letter A of the built-in font: ".##." on its first row.
  EXPECT_TRUE(near(first.pixel(101, 10), 0xFFFFFF00)) << std::hex << first.pixel(101, 10);
  EXPECT_TRUE(near(first.pixel(100, 10), 0xFF000000));
  EXPECT_TRUE(near(first.pixel(100, 11), 0xFFFFFF00));
  EXPECT_TRUE(near(first.pixel(65, 45), 0xFF00FF00));
  EXPECT_TRUE(near(first.pixel(83, 43), 0xFFFF00FF));
  EXPECT_TRUE(near(first.pixel(97, 57), 0xFF000000));
  EXPECT_TRUE(near(first.pixel(11, 50), 0xFFFFFFFF)) << std::hex << first.pixel(11, 50);
  EXPECT_TRUE(near(first.pixel(10, 50), 0xFF000000));

  // The animation steps to its blue frame.
  player.update(11);
  auto second = shot();
  EXPECT_TRUE(near(second.pixel(40, 30), 0xFF0000FF)) << std::hex << second.pixel(40, 30);
}

TEST_F(DrawWindow, SpriteFramesOnTheCardLetGoOfTheirPixelsAndAreReadAgainFromTheirFile) {
  using Ids = kettrin::testing::FixtureGame::Ids;
  Engine::IMG_BASE = "1x";
  std::vector<std::string> log;
  platform::log::setEnabled(true);
  platform::log::setSink([&log](const std::string& line, bool) { log.push_back(line); });
  auto* hero = dynamic_cast<kettrin::models::actor::Sprite*>(kettrin::Data::get()->resources->get(Ids::HERO_SPRITE).get());
  ASSERT_NE(hero, nullptr);
  kettrin::models::actor::Animation& walk = *hero->animations.at(Ids::WALK_ANIMATION);
  kettrin::models::actor::Animation& idle = *hero->animations.at(Ids::IDLE_ANIMATION);
  ASSERT_TRUE(walk.graphicsLoaded);
  ASSERT_EQ(walk.frames.size(), 4u);

  // Every walk frame and the idle strip drawn once: on the card, their CPU copies go.
  platform::Sprite shown;
  std::vector<std::unique_ptr<platform::Bitmap>> bitmaps;
  for (int i = 0; i < 4; ++i) {
    bitmaps.push_back(std::make_unique<platform::Bitmap>(walk.frames[static_cast<std::size_t>(i)]));
    bitmaps.back()->setX(20 * i);
    shown.addChild(bitmaps.back().get());
  }
  bitmaps.push_back(std::make_unique<platform::Bitmap>(idle.frames[0]));
  bitmaps.back()->setX(100);
  shown.addChild(bitmaps.back().get());
  app.stage()->addChild(&shown);
  const auto first = shot();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(walk.frames[static_cast<std::size_t>(i)]->cpuCopyReleased()) << i;
    EXPECT_TRUE(near(first.pixel(20 * i + 8, 12), kettrin::testing::FixtureGame::walkFrameColor(i))) << i;
  }
  EXPECT_TRUE(idle.frames[0]->cpuCopyReleased());
  EXPECT_TRUE(walk.checkImageReadable());

  // Read on the CPU: each frame is cut again from its strip's file, with the same pixels.
  for (int i = 0; i < 3; ++i) {
    const auto& f = *walk.frames[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.getPixel32(0, 0), kettrin::testing::FixtureGame::walkFrameColor(i)) << i;
    EXPECT_EQ(f.getPixel32(15, 23), kettrin::testing::FixtureGame::walkFrameColor(i)) << i;
  }
  EXPECT_EQ(idle.frames[0]->getPixel32(5, 5), 0xFF808080u);
  EXPECT_TRUE(log.empty()) << log.front();

  // The strip's file gone before the last frame is read: a line names it, the frame reads as
  // transparent and still shows on the screen from the card.
  game.removeAsset("graphics/1x/sprite-10-1.png");
  EXPECT_EQ(walk.frames[3]->getPixel32(0, 0), 0u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("sprite-10-1.png"), std::string::npos) << log[0];
  EXPECT_TRUE(near(shot().pixel(68, 12), kettrin::testing::FixtureGame::walkFrameColor(3)));
  platform::log::setSink({});
}
