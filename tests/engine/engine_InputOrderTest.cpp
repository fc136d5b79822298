// Input through the running engine: keys, mouse buttons and gamepad inputs keep the order in
// which they came, each taking effect in the step of its moment (or later, behind an event
// that came before it); input that comes in the frame of a scene switch reaches the scene that
// was current when it came, and nothing of it is left for the next scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/models/Scene.h"
#include "engine_Support.h"
#include "platform/input/Joystick.h"

namespace kettrin {
namespace {

using testing::EngineFixture;

constexpr int32_t kX = 88;

// The engine on the fixture game with a gamepad, recording with the number of the step they
// run in what the current scene's listeners hear: keys and gamepad inputs as they are handled,
// the left mouse button in the step that reports it. A gamepad input also notes whether the
// mouse button was down by then.
struct Recorder {
  EngineFixture f;
  Engine* e = nullptr;
  platform::Joystick* pad = nullptr;
  int steps = 0;
  std::vector<std::string> seen;

  Recorder() {
    e = &f.start();
    pad = platform::Joystick::connect("Test Pad", 2, 8, 1);
    // A frame of exactly one step's time runs no step: the accumulator starts even.
    f.frame(10);
    Input::define("Jump", {kX});
    listen("");
  }
  ~Recorder() { platform::Joystick::disconnectAll(); }

  // Listeners on the scene's lists; `scene` goes before each entry.
  void listen(const std::string& scene) {
    e->whenUpdatedListeners->add([this](double, UpdateListeners&) { ++steps; });
    e->whenAnyKeyPressedListeners->add([this, scene](const platform::KeyboardEvent& k, KeyListeners&) {
      seen.push_back(scene + "key " + std::to_string(k.keyCode) + " @" + std::to_string(steps + 1));
    });
    e->whenAnyGamepadPressedListeners->add([this, scene](const std::string& id, GamepadListeners&) {
      seen.push_back(scene + "pad " + id + " @" + std::to_string(steps + 1) + (Input::mouseDown ? " mouse down" : ""));
    });
    e->whenMousePressedListeners->add(
        [this, scene](PlainListeners&) { seen.push_back(scene + "mouse @" + std::to_string(steps + 1)); });
  }

  // 'k' the key X pressed `keyMs` after the last frame, 'p' gamepad button 3, 'm' the left
  // mouse button; the mouse and the gamepad carry no time: they came when handed on.
  void send(char what, int32_t keyMs = 50) {
    switch (what) {
      case 'k': f.stage.handleKey(true, kX, 0, false, false, false, f.now + keyMs); break;
      case 'p': pad->buttonDown(3); break;
      default: f.stage.handleMouseButton(platform::MouseButton::Left, true, 20, 20); break;
    }
  }
};

// A frame of 100 ms runs ten steps: the first takes what came by the last frame, the k-th what
// came by 10 * (k - 1) ms after it, so a key 50 ms into the frame is taken in step 6.
TEST(InputOrder, KeysMouseButtonsAndGamepadInputsKeepTheOrderTheyCameIn) {
  struct Row {
    const char* what;
    std::vector<char> events;
    std::vector<std::string> seen;
  };
  const std::vector<Row> rows = {
      {"key, gamepad, mouse", {'k', 'p', 'm'}, {"key 88 @6", "pad 0, 3 @6", "mouse @6"}},
      {"gamepad, key, mouse", {'p', 'k', 'm'}, {"pad 0, 3 @1", "key 88 @6", "mouse @6"}},
      {"mouse, gamepad, key", {'m', 'p', 'k'}, {"pad 0, 3 @1 mouse down", "mouse @1", "key 88 @6"}},
      {"mouse, key, gamepad", {'m', 'k', 'p'}, {"mouse @1", "key 88 @6", "pad 0, 3 @6 mouse down"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Recorder rec;
    for (char c : r.events) rec.send(c);
    EXPECT_TRUE(rec.seen.empty()) << "nothing is handled before the steps: " << rec.seen.front();
    rec.f.frame(100);
    EXPECT_EQ(rec.steps, 10);
    EXPECT_EQ(rec.seen, r.seen);
  }
}

// The gamepad's release and its axis and hat keep their place too: a button pressed and let
// go around a key that comes later in the frame is let go after that key.
TEST(InputOrder, AGamepadReleaseWaitsBehindTheKeyBeforeIt) {
  Recorder rec;
  Input::define("Shoot", {});
  Input::mapJoystickButton("0, 3", "Shoot");
  Input::define("Right", {});
  Input::mapJoystickButton("0, +axis 1", "Right");
  std::vector<std::string> states;
  rec.e->whenUpdatedListeners->add([&](double, UpdateListeners&) {
    states.push_back(std::string(Input::check("Jump") ? "J" : "-") + (Input::check("Shoot") ? "S" : "-") +
                     (Input::check("Right") ? "R" : "-"));
  });
  rec.pad->buttonDown(3);
  rec.send('k', 30);
  rec.pad->buttonUp(3);
  rec.pad->axisMove(1, 0.9);
  rec.f.frame(100);
  // Steps 1-3 see the button held; the key (30 ms in: step 4) comes, then the release and the
  // axis behind it.
  EXPECT_EQ(states, (std::vector<std::string>{"-S-", "-S-", "-S-", "J-R", "J-R", "J-R", "J-R", "J-R", "J-R", "J-R"}));
}

// The switch is made in a frame that runs no step: the new scene's first step comes in the
// next frame, where it must see nothing of what came for the old one.
TEST(InputOrder, InputOfTheSwitchFrameReachesTheOldSceneAndNoneIsLeftForTheNext) {
  Recorder rec;
  Engine& e = *rec.e;
  rec.seen.clear();
  e.switchScene(1);
  rec.send('k', 0);
  rec.send('p');
  // A key stamped later than any step of this frame still belongs to the scene it came in.
  rec.f.stage.handleKey(true, 67, 0, false, false, false, rec.f.now + 500);
  rec.f.frame(0);
  ASSERT_NE(e.scene, nullptr);
  ASSERT_EQ(e.scene->ID, 1);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"key 88 @1", "pad 0, 3 @1", "key 67 @1"}));
  EXPECT_TRUE(Input::_pendingInput.empty()) << "the queue is emptied when the old scene is cleaned up";
  EXPECT_TRUE(Input::check("Jump")) << "a held key stays held across the switch";

  rec.seen.clear();
  rec.listen("new scene ");
  std::vector<bool> pressedInNewScene;
  e.whenUpdatedListeners->add([&](double, UpdateListeners&) { pressedInNewScene.push_back(Input::pressed("Jump")); });
  rec.f.frame(20);
  EXPECT_TRUE(rec.seen.empty()) << rec.seen.front();
  EXPECT_EQ(pressedInNewScene, (std::vector<bool>{false, false}));
  EXPECT_TRUE(Input::check("Jump"));
}

// A scene entered at once, without the frame's switch (from a script in a step), cleans up
// the old scene the same way.
TEST(InputOrder, EnteringASceneAtOnceDeliversWhatWaitedToTheOldScene) {
  Recorder rec;
  Engine& e = *rec.e;
  rec.seen.clear();
  rec.send('k', 500);
  rec.send('m');
  e.sceneToEnter = 1;
  e.enterScene();
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"key 88 @1"}));
  EXPECT_TRUE(Input::_pendingInput.empty());
  EXPECT_FALSE(Input::mousePressed) << "the clean-up's update ends the old scene's step of input";
  EXPECT_TRUE(Input::mouseDown);
}

}  // namespace
}  // namespace kettrin
