// System events reaching the stage through the pump, the frame loop's order and its handling of
// errors that escape listeners.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/EventPump.h"
#include "platform/app/Window.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/gl/GL.h"
#include "support/TestWindow.h"
#include "support/WindowManagerStandIn.h"

namespace {

using platform::Event;
using platform::KeyboardEvent;
using platform::makeListener;
using platform::MouseEvent;

// Each test gets its own application and real window. Most tests build SDL events by hand, give
// them to a pump directly and compare what the listeners wrote to `log`, so the order of entries
// is the order of dispatch.
class Pump : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WindowAttributes a = kettrin::testing::testWindow(160, 120, "pump");
    ASSERT_NE(app.createWindow(a), nullptr);
    // Drop what the system queued while the window opened.
    SDL_PumpEvents();
    // SDL_PumpEvents has just moved the system's waiting events into SDL's queue. Flushing alone
    // would miss those, and they could turn up in the middle of a test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  platform::Stage& stage() { return *app.stage(); }

  // Records every event of the given types reaching `on`, as "type" or "type:detail".
  void record(platform::EventDispatcher& on, std::initializer_list<const char*> types) {
    for (const char* type : types) {
      // The listener holds `this` and appends to the fixture's log, so several recorded objects
      // share one sequence.
      on.addEventListener(type, makeListener([this](Event& e) {
        std::string entry = e.type();
        if (auto* k = dynamic_cast<KeyboardEvent*>(&e)) {
          // The detail is code/location, with an S when Shift is held: right Shift going down
          // gives "keyDown:16/2S".
          entry += ":" + std::to_string(k->keyCode) + "/" + std::to_string(k->keyLocation) + (k->shiftKey ? "S" : "");
        } else if (auto* m = dynamic_cast<MouseEvent*>(&e)) {
          // Coordinates are cut to whole numbers and are local to the object hit: a press at 30,25
          // on a box placed at 20,20 gives "10,5".
          entry += ":" + std::to_string(static_cast<int>(m->localX)) + "," + std::to_string(static_cast<int>(m->localY));
          // Only a turn of the wheel has a delta, so button entries carry no "d" part.
          if (m->delta != 0) entry += "d" + std::to_string(m->delta);
        }
        log.push_back(entry);
      }));
    }
  }

  // The braces zero the event, and the builders set just the fields the tests need. The window id
  // is filled in so that the event belongs to the fixture's window.
  SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod = 0, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = app.window()->id();
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
  }
  SDL_Event button(bool down, uint8_t which, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = app.window()->id();
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // `y` is the turn of the wheel, while `x` and `py` are the pointer's position. The default of
  // 30,30 lies inside the box of the mouse test, at its local 10,10.
  SDL_Event wheel(int y, bool flipped, int x = 30, int py = 30) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = app.window()->id();
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = py;
    return e;
  }
  SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = app.window()->id();
    e.window.event = static_cast<uint8_t>(id);
    return e;
  }

  platform::Application app;
  std::vector<std::string> log;
};

TEST_F(Pump, KeysReachTheStageWithClassicCodesAndRepeatsAsExtraKeyDowns) {
  record(stage(), {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP});
  platform::EventPump pump(app);
  pump.handle(key(true, SDLK_a, SDL_SCANCODE_A));
  // A repeat is logged just like the first press, so two keyDown entries stand before the single
  // keyUp.
  pump.handle(key(true, SDLK_a, SDL_SCANCODE_A, 0, true));
  pump.handle(key(false, SDLK_a, SDL_SCANCODE_A));
  pump.handle(key(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT));
  // Keypad digits count from 96, so 4 gives 100, and location 3 is the keypad.
  pump.handle(key(true, SDLK_KP_4, SDL_SCANCODE_KP_4));
  // A key that types no character is 256 plus its scancode: 256 + 70 = 326.
  pump.handle(key(true, SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN));
  const std::vector<std::string> expected = {"keyDown:65/0", "keyDown:65/0", "keyUp:65/0", "keyDown:16/2S",
                                             "keyDown:100/3", "keyDown:326/0"};
  EXPECT_EQ(log, expected);
}

TEST_F(Pump, MouseButtonsWheelAndMotionGoToTheHitObject) {
  platform::Sprite box;
  // Drawn 40 x 40 and moved to 20,20, the box covers 20 to 60 on both axes. The points below are
  // chosen against that: 21,21 is local 1,1 and 59,59 is local 39,39.
  box.graphics().beginFill(0xFFFFFF);
  box.graphics().drawRect(0, 0, 40, 40);
  box.setX(20);
  box.setY(20);
  stage().addChild(&box);
  record(box, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::RIGHT_MOUSE_DOWN,
               MouseEvent::MIDDLE_MOUSE_UP, MouseEvent::MOUSE_WHEEL});
  platform::EventPump pump(app);
  pump.handle(button(true, SDL_BUTTON_LEFT, 30, 25));
  pump.handle(button(false, SDL_BUTTON_LEFT, 30, 25));
  pump.handle(button(true, SDL_BUTTON_RIGHT, 21, 21));
  pump.handle(button(false, SDL_BUTTON_MIDDLE, 59, 59));
  pump.handle(button(true, SDL_BUTTON_X1, 30, 30));  // no such button on the stage
  pump.handle(wheel(2, false));
  // SDL reports a flipped wheel with its sign reversed, so 1 arrives at the listener as a delta of
  // -1.
  pump.handle(wheel(1, true));   // the system's natural scrolling: still away from the user is positive
  pump.handle(wheel(0, false));  // sideways only: nothing
  pump.handle(button(true, SDL_BUTTON_LEFT, 100, 100));  // outside the box: the stage's
  const std::vector<std::string> expected = {"mouseDown:10,5",     "mouseUp:10,5",      "rightMouseDown:1,1",
                                             "middleMouseUp:39,39", "mouseWheel:10,10d2", "mouseWheel:10,10d-1"};
  EXPECT_EQ(log, expected);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = app.window()->id();
  motion.motion.x = 77;
  motion.motion.y = 88;
  // Motion is checked through the stage's pointer position, since no move event is recorded here.
  pump.handle(motion);
  EXPECT_EQ(stage().mouseX(), 77);
  EXPECT_EQ(stage().mouseY(), 88);
  // The box is a local of the test and dies before the fixture's application, so it has to leave
  // the stage first.
  stage().removeChild(&box);
}

TEST_F(Pump, FocusLossReleasesHeldKeysBeforeDeactivate) {
  record(stage(), {KeyboardEvent::KEY_UP, Event::DEACTIVATE, Event::ACTIVATE});
  platform::EventPump pump(app);
  pump.handle(key(true, SDLK_LEFT, SDL_SCANCODE_LEFT));
  // No key-up event is fed in. The keyUp in the log comes from handling the focus loss, and it
  // must come before deactivate so that listeners see no key still held.
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  const std::vector<std::string> expected = {"keyUp:37/0", "deactivate", "activate"};
  EXPECT_EQ(log, expected);
}

TEST_F(Pump, RestoreAndMaximizeListenersRunAndTheFlagsMirrorTheSystem) {
  platform::Window& window = *app.window();
  std::vector<std::string> calls;
  window.onRestore.push_back([&] { calls.push_back("restore"); });
  window.onMaximize.push_back([&] { calls.push_back("maximize"); });
  // This listener grows the list while the pump is walking it, so the walk must survive the change
  // and reach the new entry within the same event.
  window.onMaximize.push_back([&] {
    // A listener added during the walk runs in it.
    window.onMaximize.push_back([&] { calls.push_back("added"); });
  });
  window.setFullscreen(true);  // writing only stores the value
  EXPECT_TRUE(window.fullscreen());
  platform::EventPump pump(app);
  // The window was never really full screen, so handling this event replaces the stored true with
  // the system's false.
  pump.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(window.fullscreen()) << "mirrored from the system before the event";
  pump.handle(windowEvent(SDL_WINDOWEVENT_MAXIMIZED));
  const std::vector<std::string> expected = {"restore", "maximize", "added"};
  EXPECT_EQ(calls, expected);
}

TEST_F(Pump, ExitEndsTheLoopAfterTheCurrentDispatch) {
  int keys = 0;
  stage().addEventListener(KeyboardEvent::KEY_DOWN, makeListener([&](Event&) {
    ++keys;
    app.exit(3);
  }));
  // These go through SDL's own queue because exec() fetches its events itself. Both are waiting
  // when the loop starts, so the second shows whether dispatch stops.
  SDL_Event first = key(true, SDLK_a, SDL_SCANCODE_A), second = key(true, SDLK_b, SDL_SCANCODE_B);
  SDL_PushEvent(&first);
  SDL_PushEvent(&second);
  int frames = 0;
  stage().addEventListener(Event::ENTER_FRAME, makeListener([&](Event&) { ++frames; }));
  // exec() returns the code given to exit(). One key counted means that the second press was not
  // dispatched after the first asked to end.
  EXPECT_EQ(app.exec(), 3);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(frames, 0) << "the frame that asked to end goes no further";
  // SDL's queue is shared by the whole process, so whatever the ended loop left there is dropped.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(Pump, ErrorsEscapingListenersGoToUncaughtErrorsAndTheLoopGoesOn) {
  std::vector<std::string> errors;
  stage().uncaughtErrors().addEventListener(
      platform::UncaughtErrorEvent::UNCAUGHT_ERROR, makeListener([&](Event& e) {
        errors.push_back(static_cast<platform::UncaughtErrorEvent&>(e).text);
        e.preventDefault();
      }));
  int frames = 0;
  stage().addEventListener(Event::ENTER_FRAME, makeListener([&](Event&) {
    // The count goes up before the throw, so a failing frame is counted too and three steps give
    // 3.
    if (++frames == 1) throw std::runtime_error("frame listener failed");
  }));
  app.addFrameService([&] {
    // Services run before the frame event, so in step one `frames` is still 0 and this passes,
    // then the listener throws. In step two it is 1 and this throws, yet the listener still runs
    // and makes it 2. Step three has no error.
    if (frames == 1) throw std::runtime_error("service failed");
  });
  app.window()->onRestore.push_back([] { throw std::runtime_error("restore listener failed"); });
  // Handled outside any frame, which shows that the pump catches errors by itself, and puts this
  // error first in the list.
  platform::EventPump(app).handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(app.stepFrame());
  EXPECT_TRUE(app.stepFrame());
  EXPECT_TRUE(app.stepFrame());
  EXPECT_EQ(frames, 3);
  const std::vector<std::string> expected = {"restore listener failed", "frame listener failed", "service failed"};
  EXPECT_EQ(errors, expected);
}

// Runs frames until `done` holds, for events the display server sends back (bounded).
template <class F>
bool frameUntil(platform::Application& app, F done) {
  // The condition is tested before each frame, so nothing runs when it already holds. After 200
  // frames without success the final test gives false rather than hanging the run.
  for (int i = 0; i < 200 && !done(); ++i) {
    SDL_PumpEvents();
    // An application that has been told to end counts as a failure, even if the condition has just
    // come true.
    if (!app.stepFrame()) return false;
  }
  return done();
}

TEST_F(Pump, ResizeAndFullScreenComeBackAsStageEvents) {
  int resizes = 0, fullScreens = 0, systemFullscreen = 0;
  stage().addEventListener(Event::RESIZE, makeListener([&](Event&) { ++resizes; }));
  stage().addEventListener(Event::FULLSCREEN, makeListener([&](Event&) { ++fullScreens; }));
  app.window()->onFullscreen.push_back([&] { ++systemFullscreen; });

  app.window()->resize(200, 150);
  // The new size comes back from the display server in a later frame, so the test waits for the
  // stage to show it instead of checking right after the call.
  ASSERT_TRUE(frameUntil(app, [&] { return stage().stageWidth() == 200; }));
  EXPECT_EQ(stage().stageHeight(), 150);
  EXPECT_EQ(resizes, 1);

  stage().setDisplayState(platform::Stage::FULL_SCREEN_INTERACTIVE);
  // Waiting on the count rather than on the display state proves that the event itself was sent.
  ASSERT_TRUE(frameUntil(app, [&] { return fullScreens == 1; }));
  EXPECT_EQ(systemFullscreen, 1);
  EXPECT_TRUE(app.window()->fullscreen());
  int dw = 0, dh = 0;
  app.window()->desktopSize(dw, dh);
  EXPECT_EQ(stage().fullScreenWidth(), dw);
  // No window manager runs under the test display: the full screen is not granted, the window
  // keeps its size and so does the stage, whatever SDL takes the window's size to be.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(app.stepFrame());
  EXPECT_EQ(stage().stageWidth(), 200);
  EXPECT_EQ(stage().stageHeight(), 150);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(app.window()->width(), 200);
  // A window manager that grants it gives the window the screen; SDL, which took that size
  // already, says nothing, and the stage follows all the same.
  ASSERT_TRUE(kettrin::testing::giveWindowGeometry(app.window()->sdlWindow(), 0, 0, dw, dh));
  ASSERT_TRUE(frameUntil(app, [&] { return stage().stageWidth() == dw; }));
  EXPECT_EQ(stage().stageHeight(), dh);
  // One for 200 x 150 and one for the desktop's size. The refused full screen in between added
  // none.
  EXPECT_EQ(resizes, 2);

  stage().setDisplayState(platform::Stage::NORMAL);
  // The stage's event is sent both on entering and on leaving full screen, so the count reaches 2,
  // while the window's own listeners stay at 1.
  ASSERT_TRUE(frameUntil(app, [&] { return fullScreens == 2; }));
  EXPECT_EQ(systemFullscreen, 1) << "only turning full screen calls these listeners";
  EXPECT_FALSE(app.window()->fullscreen());
}

TEST(HeadlessApplication, StepsServicesThenEnterFrameWithoutAWindow) {
  // The context is state of the whole process, so this also depends on earlier window tests having
  // released theirs.
  ASSERT_FALSE(platform::gl::hasContext()) << "no window is open, so no context may be left current";
  EXPECT_EQ(platform::gl::maxTextureSize(), 0);
  auto app = platform::Application::headless(200, 100);
  platform::Stage& stage = *app->stage();
  EXPECT_EQ(app->window(), nullptr);
  EXPECT_EQ(stage.stageWidth(), 200);
  EXPECT_EQ(stage.getChildAt(0), &platform::currentRoot());
  EXPECT_EQ(platform::Application::current(), app.get());

  std::vector<std::string> order;
  // Added after the application was made at 200 x 100, so the one "resize" in the log belongs to
  // createWindow() below.
  stage.addEventListener(Event::RESIZE, makeListener([&](Event&) { order.push_back("resize"); }));
  platform::WindowAttributes a;
  a.width = 1136;
  a.height = 640;
  a.frameRate = 65;
  a.context.background = 0x123456;
  // Without a display there is no window to return, but the attributes still reach the stage:
  // size, frame rate and background.
  EXPECT_EQ(app->createWindow(a), nullptr);
  EXPECT_EQ(stage.stageWidth(), 1136);
  EXPECT_EQ(stage.stageHeight(), 640);
  EXPECT_EQ(stage.frameRate(), 65);
  // The mask compares red, green and blue only and leaves out the bits above them.
  EXPECT_EQ(stage.color() & 0xFFFFFF, 0x123456u);

  app->addFrameService([&] { order.push_back("service"); });
  stage.addEventListener(Event::ENTER_FRAME, makeListener([&](Event&) { order.push_back("enterFrame"); }));
  EXPECT_TRUE(app->stepFrame());
  EXPECT_TRUE(app->stepFrame());
  app->exit(0);
  // Once exit() was called a step returns false and runs neither services nor listeners, so the
  // log holds just two service and enterFrame pairs.
  EXPECT_FALSE(app->stepFrame());
  const std::vector<std::string> expected = {"resize", "service", "enterFrame", "service", "enterFrame"};
  EXPECT_EQ(order, expected);
}

TEST(ApplicationMeta, KeepsTheOrderOfFirstSetting) {
  platform::Meta meta;
  meta.set("build", "2");
  meta.set("company", "Kettrin");
  // Setting a name again replaces the value in its old place: there are still two entries and
  // "build" stays first, now as "3".
  meta.set("build", "3");
  ASSERT_EQ(meta.entries().size(), 2u);
  EXPECT_EQ(meta.entries()[0].first, "build");
  EXPECT_EQ(meta.get("build"), "3");
  // A name that was never set gives no value at all, which keeps it apart from one set to an empty
  // text.
  EXPECT_EQ(meta.get("version"), std::nullopt);
}

}  // namespace
