/*
 * Drives the static state of Input through a fake host, a stage and simulated pads, then checks
 * the flags, maps and listener calls that result. Because that state is global, the fixtures reset
 * it before and after each test, and a test that swaps a hook or host puts the old one back
 * itself. InputState covers keys, mouse, swipes and touches; Gamepad adds an enabled Input with
 * one pad; SavedBindings adds a private data folder for stored configurations. Events usually set
 * flags at once and Input::update() ends the step, so most tests alternate between the two and
 * their statements depend on order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "InputTestHost.h"
#include "engine/Config.h"
#include "engine/Input.h"
#include "engine/utils/Utils.h"
#include "platform/store/LocalStore.h"
#include "platform/input/Joystick.h"
#include "platform/input/Touches.h"
#include "platform/runtime/Log.h"
#include "support/BehaviorLog.h"

using kettrin::Input;
namespace fs = std::filesystem;

namespace {

platform::KeyboardEvent key(const char* type, int code) { return platform::KeyboardEvent(type, code); }

// Input keeps its state in statics, so a test could otherwise inherit keys, handlers or a host
// pointer from the one before. The fixture owns the host and lends Input a raw pointer to it for
// the length of one test.
class InputState : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::resetStatics();
    Input::gestureHooks = {};
    Input::host = &host;
    // The sink captures this fixture, so TearDown has to replace it before the object dies; a
    // later log line would otherwise write into a destroyed vector.
    platform::log::setSink([this](const std::string& l, bool) { log.push_back(l); });
  }
  void TearDown() override {
    // Reset runs while the host pointer is still set and the host member still exists, because it
    // takes Input's handlers off that host's stage. Only then is the pointer cleared.
    Input::resetStatics();
    Input::host = nullptr;
    Input::gestureHooks = {};
    platform::Joystick::disconnectAll();
    platform::log::setSink({});
  }
  void down(int code) { Input::onKeyDown(key("keyDown", code)); }
  void up(int code) { Input::onKeyUp(key("keyUp", code)); }
  // Records the calls of a control's listeners as "P" (pressed) and "R" (released).
  std::string& listen(const std::string& name) {
    // The callback keeps a reference into calls_, as does the caller. That holds while further
    // names are added, because inserting into a std::map does not move its existing elements.
    auto list = kettrin::ControlListeners::create();
    auto& calls = calls_[name];
    // Pressed wins if both flags are set, and "-" marks a call with neither, so an unexpected kind
    // of call shows up in the compared string instead of vanishing.
    list->add([&calls](bool p, bool r, kettrin::ControlListeners&) { calls += p ? "P" : (r ? "R" : "-"); });
    host.controlLists[name] = list;
    return calls;
  }
  // One reading of a control, in the order the tests write it as a braced list: down, pressed,
  // released, pressure. {false, true, true, 0} is thus a control tapped within a step.
  struct State {
    bool down, pressed, released;
    double pressure;
  };
  static State state(const std::string& n) {
    return {Input::check(n), Input::pressed(n), Input::released(n), Input::getButtonPressure(n)};
  }
  // Uses EXPECT rather than ASSERT, so one wrong flag does not hide the other three; the name and
  // the moment are added to each message because one test calls this many times.
  static void expectState(const std::string& n, State want, const char* when) {
    const State s = state(n);
    EXPECT_EQ(s.down, want.down) << n << " down " << when;
    EXPECT_EQ(s.pressed, want.pressed) << n << " pressed " << when;
    EXPECT_EQ(s.released, want.released) << n << " released " << when;
    EXPECT_DOUBLE_EQ(s.pressure, want.pressure) << n << " pressure " << when;
  }

  FakeInputHost host;
  std::vector<std::string> log;
  std::map<std::string, std::string> calls_;
};

// --- Controls and keys ------------------------------------------------------------------

TEST_F(InputState, KeyPressHoldAndReleaseAcrossSteps) {
  Input::define("Jump", {88});
  down(88);
  expectState("Jump", {true, true, false, 1}, "after key-down");
  Input::update();
  expectState("Jump", {true, false, false, 1}, "held after update");
  // A repeated key-down for a held key must not raise pressed again, or holding a key would act
  // like tapping it.
  down(88);  // key repeat
  Input::update();
  expectState("Jump", {true, false, false, 1}, "after a repeat");
  // Down and pressure drop with the event itself, while the released flag lasts until the next
  // update.
  up(88);
  expectState("Jump", {false, false, true, 0}, "after key-up");
  Input::update();
  expectState("Jump", {false, false, false, 0}, "after the next update");
  // Pressed and released in one step: both flags until the update clears them.
  down(88);
  up(88);
  expectState("Jump", {false, true, true, 0}, "tapped within a step");
  Input::update();
  expectState("Jump", {false, false, false, 0}, "tap cleared");
}

// Key codes up to 7000 are accepted and 7001 is dropped before it reaches state or listeners, on
// the way down and on the way up. That is why 7001 appears in neither list although "Far" is bound
// to it.
TEST_F(InputState, AnyKeyListenersHearEveryKeyDownIncludingRepeatsButNotHugeCodes) {
  std::vector<int> downs, ups;
  host.anyKeyDown->add([&](const platform::KeyboardEvent& e, kettrin::KeyListeners&) { downs.push_back(e.keyCode); });
  host.anyKeyUp->add([&](const platform::KeyboardEvent& e, kettrin::KeyListeners&) { ups.push_back(e.keyCode); });
  Input::define("Far", {7000, 7001});
  down(88);
  down(88);
  down(7001);
  down(7000);
  up(7001);
  up(88);
  EXPECT_EQ(downs, (std::vector<int>{88, 88, 7000}));
  EXPECT_EQ(ups, (std::vector<int>{88}));
  EXPECT_TRUE(Input::check("Far"));  // by 7000; 7001 never reached it
  // The key table is indexed by code and grows to the highest one accepted: 7000 needs 7001
  // entries. The bound on codes therefore also bounds its size.
  EXPECT_EQ(Input::_key.size(), 7001u);
}

// A control holds one down state, not a count of its held keys. With 37 and 65 both down, lifting
// 65 releases it although 37 is still held, and it takes a fresh press of 37 to bring it back.
TEST_F(InputState, EitherOfTwoKeysReleasesTheControl) {
  Input::define("Left", {37, 65});
  down(37);
  down(65);
  up(65);
  EXPECT_FALSE(Input::check("Left"));
  up(37);
  down(37);
  EXPECT_TRUE(Input::check("Left"));
}

TEST_F(InputState, RemappingAHeldKeyMovesThePress) {
  Input::define("Jump", {88});
  Input::define("Shoot", {67});
  down(88);
  // Clears the pressed flag of the first press, so the flags checked below come from the remapping
  // alone.
  Input::update();
  // Moving a held key acts as a release on the old control and a press on the new one in the same
  // step. Without the release "Jump" would stay down, as its key no longer leads to it.
  Input::mapKey(88, "Shoot");
  EXPECT_EQ(*Input::getKeys("Jump"), std::vector<int32_t>{});
  EXPECT_EQ(*Input::getKeys("Shoot"), (std::vector<int32_t>{67, 88}));
  expectState("Jump", {false, false, true, 0}, "key taken away");
  expectState("Shoot", {true, true, false, 1}, "key given");

  // The same key again on its own control: released and pressed again, listed once.
  Input::update();
  // The key is removed and then added, so "Shoot" is released and pressed within one step and ends
  // up down with both flags set. The list stays {67, 88} because the old entry goes before the new
  // one is appended.
  Input::mapKey(88, "Shoot");
  EXPECT_EQ(*Input::getKeys("Shoot"), (std::vector<int32_t>{67, 88}));
  expectState("Shoot", {true, true, true, 1}, "remapped onto itself");
}

TEST_F(InputState, DefineReplacesKeysAndGamepadInputsAndReleases) {
  auto* pad = platform::Joystick::connect("pad", 2, 4, 1);
  // Input is not enabled in this test, so its connection handler is called by hand.
  Input::onJoystickConnected(*pad);
  Input::define("Jump", {88});
  Input::mapJoystickButton("0, 3", "Jump");
  down(88);
  // Redefining a name drops the old bindings from both sides: the control's own lists, and the
  // reverse maps from key and pad input to control. A stale reverse entry would let key 88 go on
  // driving "Jump". As 88 is held here, the control is also released.
  Input::define("Jump", {67});
  EXPECT_EQ(*Input::getKeys("Jump"), std::vector<int32_t>{67});
  EXPECT_TRUE(Input::control("Jump")->buttons.empty());
  EXPECT_FALSE(Input::_joyControlMap.contains("0, 3"));
  EXPECT_EQ(Input::_keyControlMap.count(88), 0u);
  EXPECT_FALSE(Input::check("Jump"));
  EXPECT_TRUE(Input::released("Jump"));
}

// Queries on an undefined name give false, 0 or a null pointer. The simulated press and release
// must not create the control as a side effect, which the empty map at the end shows.
TEST_F(InputState, UnknownNamesAnswerNothing) {
  EXPECT_FALSE(Input::check("None"));
  EXPECT_FALSE(Input::pressed("None"));
  EXPECT_FALSE(Input::released("None"));
  EXPECT_EQ(Input::getButtonPressure("None"), 0);
  EXPECT_EQ(Input::getKeys("None"), nullptr);
  Input::simulateKeyPress("None");
  Input::simulateKeyRelease("None");
  EXPECT_TRUE(Input::_controlMap.empty());
}

// The returned pointer refers to the control's own vector, so what a caller pushes appears in the
// control. A copy would fail this check.
TEST_F(InputState, GetKeysIsTheControlsOwnList) {
  Input::define("Jump", {88});
  Input::getKeys("Jump")->push_back(90);
  EXPECT_EQ(Input::control("Jump")->keys, (std::vector<int32_t>{88, 90}));
}

TEST_F(InputState, ControlListenersRunAtOnceOnlyAfterThePoll) {
  Input::define("Jump", {88});
  std::string& calls = listen("Jump");
  Input::simulateKeyPress("Jump");
  Input::simulateKeyRelease("Jump");
  // With host.poll false the press and release only set flags and no listener runs.
  EXPECT_EQ(calls, "");  // before the poll: the poll reports them
  Input::update();
  // From here on, a change of state calls the listeners immediately. Of the four calls below only
  // the first press and the release change the state, giving "PR"; the two presses in between find
  // the control already down.
  host.poll = true;
  Input::simulateKeyPress("Jump");
  Input::simulateKeyPress("Jump");  // already down: pressure only
  down(88);                         // already down too
  Input::simulateKeyRelease("Jump");
  EXPECT_EQ(calls, "PR");
}

TEST_F(InputState, ThrowingListenerIsLoggedAndTheWalkGoesOn) {
  Input::define("Jump", {88});
  auto list = kettrin::ControlListeners::create();
  int later = 0;
  // The throwing listener is added first on purpose: the second one can only count up if the
  // exception is caught per listener rather than around the whole walk.
  list->add([](bool, bool, kettrin::ControlListeners&) { throw platform::ScriptError("oops"); });
  list->add([&](bool, bool, kettrin::ControlListeners&) { ++later; });
  host.controlLists["Jump"] = list;
  host.poll = true;
  down(88);
  EXPECT_EQ(later, 1);
  bool logged = false;
  for (const auto& l : log) logged |= l.find("oops") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(InputState, ConfiguredControlsComeFromTheKeysEntry) {
  // Config::keys is global and outlives the test. It is put back right after loading, which is
  // enough because the controls have been built from it by then.
  const auto saved = kettrin::Config::keys;
  kettrin::Config::keys = {{"Jump", {"X"}}, {"Left", {"LEFT", "A"}}, {"Typo", {"EXX"}}};
  Input::loadInputConfig();
  kettrin::Config::keys = saved;
  EXPECT_EQ(Input::_controlMap.keys(), (std::vector<std::string>{"Jump", "Left", "Typo"}));
  EXPECT_EQ(*Input::getKeys("Left"), (std::vector<int32_t>{37, 65}));
  // An unknown key name is not dropped: "EXX" becomes key code 0, so the control exists and has
  // one entry.
  EXPECT_EQ(*Input::getKeys("Typo"), std::vector<int32_t>{0});
  down(65);
  EXPECT_TRUE(Input::check("Left"));
}

// --- Stage handlers and life cycle -------------------------------------------------------

TEST_F(InputState, EnableListensOnTheStageOnceAndResetDetaches) {
  Input::define("Jump", {88});
  Input::enable();
  // A second enable must not attach the handlers again. If it did, one key event would reach the
  // listener twice and heard would be 2.
  Input::enable();
  int heard = 0;
  host.anyKeyDown->add([&](const platform::KeyboardEvent&, kettrin::KeyListeners&) { ++heard; });
  host.stageObj.handleKey(true, 88);
  EXPECT_TRUE(Input::check("Jump"));
  EXPECT_EQ(heard, 1);
  host.stageObj.handleKey(false, 88);

  // A reload: nothing of the old state survives, and the old handlers are gone.
  Input::resetStatics();
  EXPECT_FALSE(Input::_enabled);
  EXPECT_TRUE(Input::_controlMap.empty());
  // The listener belongs to the host's list and survives the reset, so heard staying at 1 shows
  // that the stage event no longer reaches Input. The empty key table shows the same.
  host.stageObj.handleKey(true, 88);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(Input::_key.empty());
  host.stageObj.handleKey(false, 88);

  Input::enable();
  Input::define("Jump", {88});
  host.stageObj.handleKey(true, 88);
  EXPECT_EQ(heard, 2);  // once, not twice
  // One press queues the control once for the flag clearing at the next update; a doubled handler
  // could leave two entries.
  EXPECT_EQ(Input::_controlsToReset.size(), 1u);
}

TEST_F(InputState, FocusLossReleasesHeldKeysAndMouseButtons) {
  Input::define("Jump", {88});
  Input::enable();
  host.stageObj.handleKey(true, 88);
  host.stageObj.handleMouseButton(platform::MouseButton::Left, true, 5, 5);
  host.stageObj.handleMouseButton(platform::MouseButton::Right, true, 5, 5);
  // No key-up or button-up arrives for things let go while the window is out of focus, so losing
  // focus has to release them. It does so as a normal release would, which is why mouseReleased is
  // set too.
  host.stageObj.handleFocus(false);
  EXPECT_FALSE(Input::check("Jump"));
  EXPECT_FALSE(Input::mouseDown);
  EXPECT_FALSE(Input::rightMouseDown);
  EXPECT_TRUE(Input::mouseReleased);
}

TEST_F(InputState, MouseButtonFlagsAcrossSteps) {
  Input::enable();
  using B = platform::MouseButton;
  host.stageObj.handleMouseButton(B::Left, true, 1, 1);
  // A second down without an up between them, the mouse counterpart of a key repeat.
  host.stageObj.handleMouseButton(B::Left, true, 1, 1);
  EXPECT_TRUE(Input::mouseDown && Input::mousePressed);
  Input::update();
  EXPECT_TRUE(Input::mouseDown);
  EXPECT_FALSE(Input::mousePressed);
  host.stageObj.handleMouseButton(B::Middle, false, 1, 1);  // up without a down
  // The released flag follows the up event alone and does not require that the button was known to
  // be down.
  EXPECT_TRUE(Input::middleMouseReleased);
  host.stageObj.handleMouseButton(B::Right, true, 1, 1);
  EXPECT_TRUE(Input::rightMousePressed && Input::rightMouseDown);
  Input::update();
  EXPECT_FALSE(Input::middleMouseReleased || Input::rightMousePressed);
  EXPECT_TRUE(Input::rightMouseDown);

  host.stageObj.handleMouseWheel(1, 1, -3);
  host.stageObj.handleMouseWheel(1, 1, 2);
  // Wheel events within a step replace one another instead of adding up: -3 then 2 gives 2, not
  // -1.
  EXPECT_EQ(Input::mouseWheelDelta, 2);
  Input::update();
  EXPECT_EQ(Input::mouseWheelDelta, 0);
  // Only the delta is cleared by the update. mouseWheel stays true afterwards, so it cannot be
  // used to tell whether the wheel moved in this step.
  EXPECT_TRUE(Input::mouseWheel);
}

TEST_F(InputState, MousePositionInGameUnitsIsReadByUpdate) {
  Input::enable();
  host.offX = 100;
  host.offY = 20;
  host.scaleX = 2;
  host.scaleY = 4;
  // Stage pixels become game units by taking off the offset and dividing by the scale: (300 - 100)
  // / 2 = 100 and (60 - 20) / 4 = 10.
  host.stageObj.handleMouseMove(300, 60);
  EXPECT_EQ(Input::mouseX, 0);
  Input::update();
  EXPECT_DOUBLE_EQ(Input::mouseX, 100);
  EXPECT_DOUBLE_EQ(Input::mouseY, 10);
  // This would give 200, but the position is sampled by update, so it stays the same for the whole
  // step however often the mouse moves.
  host.stageObj.handleMouseMove(500, 60);
  EXPECT_DOUBLE_EQ(Input::mouseX, 100);
}

TEST(SwipeDirection, FromVelocity) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The larger component picks the axis: 0 is left, 1 right, 2 up and 3 down. A tie counts as
  // vertical, so {-5, 5} gives 3, and {0, 0} gives 2 because down needs a vy above zero. If either
  // value is NaN, the third argument comes back unchanged, here 9.
  const struct { double vx, vy; int32_t dir; } rows[] = {
      {3, -4, 2}, {-5, 5, 3}, {0, 0, 2}, {7, 1, 1}, {-7, 1, 0}, {0, 9, 3}, {nan, 1, 9}, {1, nan, 9}};
  for (const auto& r : rows) EXPECT_EQ(Input::swipeDirectionOf(r.vx, r.vy, 9), r.dir) << r.vx << "," << r.vy;
}

TEST_F(InputState, SwipeOnTheRootSetsItsFlagAtTheNextUpdate) {
  // Stands in for a real gesture recogniser and only counts its detaching, so the test can feed
  // swipe events by hand. The counter lives outside because the agent may already be destroyed
  // when it is read.
  struct NullAgent : kettrin::GestureAgent {
    int* detached;
    explicit NullAgent(int* d) : detached(d) {}
    void detach() override { ++*detached; }
  };
  int made = 0, detached = 0;
  Input::gestureHooks.makeAgent = [&](platform::InteractiveObject& o) -> std::shared_ptr<kettrin::GestureAgent> {
    EXPECT_EQ(&o, &host.rootObj);
    ++made;
    return std::make_shared<NullAgent>(&detached);
  };
  struct Swipe : platform::Event {
    double vx, vy;
    Swipe(double x, double y) : Event(Input::SWIPE_EVENT), vx(x), vy(y) {}
  };
  // Extracts the velocity from an event and returns false for one of another type, leaving vx and
  // vy untouched.
  Input::gestureHooks.swipeVelocity = [](const platform::Event& e, double& vx, double& vy) {
    auto* s = dynamic_cast<const Swipe*>(&e);
    if (!s) return false;
    vx = s->vx;
    vy = s->vy;
    return true;
  };
  int heard = 0;
  host.swiped->add([&](kettrin::SwipeListeners&) { ++heard; });
  Input::enable();
  EXPECT_EQ(made, 1);
  Swipe left(-7, 1), up(3, -4);
  host.rootObj.dispatchEvent(left);
  host.rootObj.dispatchEvent(up);  // the later swipe wins
  // The event only stores a direction; the flags change in update, so game code sees the same
  // swipe through the whole step. Two swipes in one step give one flag and one listener call, and
  // the next update clears the flag.
  EXPECT_FALSE(Input::swipedUp);
  Input::update();
  EXPECT_TRUE(Input::swipedUp);
  EXPECT_FALSE(Input::swipedLeft);
  EXPECT_EQ(heard, 1);
  Input::update();
  EXPECT_FALSE(Input::swipedUp);
  EXPECT_EQ(heard, 1);

  Input::resetStatics();
  EXPECT_EQ(detached, 1);
  host.rootObj.dispatchEvent(left);
  EXPECT_EQ(Input::_swipeDirection, 0);  // the start value: the old listener is gone
}

TEST_F(InputState, TouchesAreCountedAndRecordedWhereSupported) {
  Input::enable();
  EXPECT_EQ(Input::multiTouchPoints, nullptr);  // no touch device here
  Input::resetStatics();
  const auto saved = Input::touchSupported;
  // Support is looked up during enable, so the replacement is needed before that call and can be
  // taken back straight after it.
  Input::touchSupported = [] { return true; };
  struct TouchHost : FakeInputHost {
    std::shared_ptr<kettrin::TouchListeners> start = kettrin::TouchListeners::create();
    std::shared_ptr<kettrin::TouchListeners> end = kettrin::TouchListeners::create();
    std::shared_ptr<kettrin::TouchListeners> touchStartListeners() override { return start; }
    std::shared_ptr<kettrin::TouchListeners> touchEndListeners() override { return end; }
  } touchHost;
  // Replaces the fixture's host with a local one that supplies touch listener lists. The fixture's
  // host is set again at the end, before the local one goes out of scope.
  Input::host = &touchHost;
  std::vector<int> started;
  touchHost.start->add([&](const platform::TouchEvent& e, kettrin::TouchListeners&) {
    started.push_back(e.touchPointID);
    // The listener runs before the touch is stored, so it cannot find its own touch in
    // multiTouchPoints yet.
    EXPECT_FALSE(Input::multiTouchPoints->contains(std::to_string(e.touchPointID)));  // recorded after
  });
  Input::enable();
  Input::touchSupported = saved;
  ASSERT_NE(Input::multiTouchPoints, nullptr);
  // The system's finger ids 500 and 501 are turned into the smallest free touch ids, 0 and 1.
  // Those ids, written as strings, are the keys of multiTouchPoints.
  platform::Touches::report(touchHost.stageObj, "touchBegin", 500, 10, 20);
  platform::Touches::report(touchHost.stageObj, "touchBegin", 501, 30, 40);
  platform::Touches::report(touchHost.stageObj, "touchMove", 501, 35, 45);
  platform::Touches::report(touchHost.stageObj, "touchEnd", 500, 10, 20);
  EXPECT_EQ(started, (std::vector<int>{0, 1}));
  EXPECT_EQ(Input::numTouches, 1);
  ASSERT_EQ(Input::multiTouchPoints->keys(), std::vector<std::string>{"1"});
  // The move event replaces the stored touch, so the x is 35 from the move and not 30 from the
  // start.
  EXPECT_EQ((*Input::multiTouchPoints->find("1"))->stageX, 35);
  // An end of a touch that never began still counts down; a new finger takes the free id 0.
  Input::onTouchEnd(platform::TouchEvent("touchEnd"));
  EXPECT_EQ(Input::numTouches, 0);
  platform::Touches::report(touchHost.stageObj, "touchBegin", 502, 1, 1);
  EXPECT_EQ(started.back(), 0);
  // The finger-to-id table belongs to the platform and is not part of Input's state, so each
  // finger is lifted here to leave its id free for later tests.
  platform::Touches::report(touchHost.stageObj, "touchEnd", 502, 1, 1);
  platform::Touches::report(touchHost.stageObj, "touchEnd", 501, 1, 1);
  Input::resetStatics();
  EXPECT_EQ(Input::multiTouchPoints, nullptr);
  platform::Touches::report(touchHost.stageObj, "touchBegin", 503, 1, 1);
  EXPECT_EQ(Input::numTouches, 0);  // detached
  platform::Touches::report(touchHost.stageObj, "touchEnd", 503, 1, 1);
  Input::host = &host;
}

// --- Gamepads ---------------------------------------------------------------------------

class Gamepad : public InputState {
 protected:
  // Input is enabled before the pad connects, so the pad arrives through the connection event.
  // Listener calls are recorded as "+id" for down and "-id" for up, which keeps their order across
  // both lists.
  void SetUp() override {
    InputState::SetUp();
    host.padDown->add([this](const std::string& id, kettrin::GamepadListeners&) { events.push_back("+" + id); });
    host.padUp->add([this](const std::string& id, kettrin::GamepadListeners&) { events.push_back("-" + id); });
    Input::enable();
    pad = platform::Joystick::connect("Test Pad", 4, 8, 1);
  }
  platform::Joystick* pad = nullptr;
  std::vector<std::string> events;
};

// The rows form one movement, each starting from the state the last one left. The two sides of an
// axis are separate inputs, and only "+axis 1" is bound, so the move to -0.3 raises an event but
// leaves "Right" up. Going from 0.5 to 0.8 changes the pressure without a new press. NaN counts as
// centred, so it releases the side that was held instead of leaving it stuck.
TEST_F(Gamepad, AxisMovesPressAndReleaseBySideWithTheDeadZone) {
  Input::define("Right", {});
  Input::mapJoystickButton("0, +axis 1", "Right");
  struct Row { double value; std::vector<std::string> events; bool down; double pressure; };
  const Row rows[] = {{0.05, {}, false, 0},
                      {0.5, {"+0, +axis 1"}, true, 0.5},
                      {0.8, {}, true, 0.8},
                      {0.12, {"-0, +axis 1"}, false, 0},  // exactly the dead zone: centred
                      {-0.3, {"+0, -axis 1"}, false, 0},
                      {std::numeric_limits<double>::quiet_NaN(), {"-0, -axis 1"}, false, 0}};
  for (const auto& r : rows) {
    events.clear();
    pad->axisMove(1, r.value);
    EXPECT_EQ(events, r.events) << r.value;
    EXPECT_EQ(Input::check("Right"), r.down) << r.value;
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("Right"), r.pressure) << r.value;
  }
}

TEST_F(Gamepad, HatDirectionsPressAndReleaseInOrder) {
  using J = platform::Joystick;
  // The positions are bit masks compared with the row before, and only changes are reported. From
  // up and right to down and left, the horizontal pair comes before the vertical one, and within
  // each pair the release precedes the press, so opposite directions are never down together.
  const struct { int pos; std::vector<std::string> events; } rows[] = {
      {J::HAT_UP, {"+0, up hat"}},
      {J::HAT_UP | J::HAT_RIGHT, {"+0, right hat"}},
      {J::HAT_DOWN | J::HAT_LEFT, {"-0, right hat", "+0, left hat", "-0, up hat", "+0, down hat"}},
      {J::HAT_LEFT | J::HAT_RIGHT | J::HAT_DOWN, {}},  // left wins over right
      {J::HAT_CENTER, {"-0, left hat", "-0, down hat"}}};
  for (const auto& r : rows) {
    events.clear();
    pad->hatMove(0, r.pos);
    EXPECT_EQ(events, r.events) << r.pos;
  }
}

TEST_F(Gamepad, ButtonsReachListenersEvenWhenUnbound) {
  Input::define("Jump", {});
  Input::mapJoystickButton("0, 2", "Jump");
  // Button 3 has no control, yet its event must reach the listeners; a screen that waits for the
  // player to choose a button depends on this.
  pad->buttonDown(3);
  pad->buttonDown(2);
  EXPECT_TRUE(Input::check("Jump"));
  pad->buttonUp(2);
  EXPECT_EQ(events, (std::vector<std::string>{"+0, 3", "+0, 2", "-0, 2"}));
  EXPECT_FALSE(Input::check("Jump"));
}

TEST_F(Gamepad, BindingMovesBetweenControlsAndPressesWhenHeld) {
  Input::define("Jump", {});
  Input::define("Shoot", {});
  Input::mapJoystickButton("0, 3", "Shoot");
  pad->buttonDown(3);
  EXPECT_TRUE(Input::check("Shoot"));
  // An input belongs to one control at a time. Binding it to "Jump" removes it from "Shoot", and
  // since the button is held, "Shoot" is released and "Jump" pressed without a new button event.
  Input::mapJoystickButton("0, 3", "Jump");
  EXPECT_TRUE(Input::control("Shoot")->buttons.empty());
  ASSERT_EQ(Input::control("Jump")->buttons.size(), 1u);
  EXPECT_EQ(Input::control("Jump")->buttons[0], kettrin::JoystickButton::fromID("0, 3"));
  EXPECT_FALSE(Input::check("Shoot"));
  EXPECT_TRUE(Input::check("Jump"));
  // Unbinding releases as well; otherwise the later button-up would find no control and "Jump"
  // would stay down for good.
  Input::unmapJoystickFromControl("Jump");
  EXPECT_FALSE(Input::check("Jump"));
  EXPECT_TRUE(Input::_joyControlMap.empty());
}

TEST_F(Gamepad, DisconnectAndFocusLossReleaseWhatThePadHeld) {
  Input::define("Jump", {});
  Input::define("Right", {});
  Input::mapJoystickButton("0, 1", "Jump");
  Input::mapJoystickButton("0, right hat", "Right");
  pad->buttonDown(1);
  pad->hatMove(0, platform::Joystick::HAT_RIGHT);
  // Lets go of held buttons and hats while the pad stays connected.
  pad->releaseHeld();
  EXPECT_FALSE(Input::check("Jump"));
  EXPECT_FALSE(Input::check("Right"));
  // Pressed again so that the disconnect has something to release.
  pad->buttonDown(1);
  pad->disconnect();
  EXPECT_FALSE(Input::check("Jump"));
  bool logged = false;
  for (const auto& l : log) logged |= l.find("Disconnected Joystick: Test Pad") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Gamepad, ResetDetachesThePadHandlers) {
  Input::resetStatics();
  // The handlers sit on the pad, which outlives the reset, so reset has to remove them there. The
  // press must neither reach a listener nor refill the button state.
  pad->buttonDown(3);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Input::_joyButtonState.empty());
  Input::enable();  // the known pad is set up again, once
  pad->buttonDown(3);
  // Exactly one event shows that the pad was set up once; handlers left over from before the reset
  // would add a second.
  EXPECT_EQ(events, std::vector<std::string>{"+0, 3"});
}

class SavedBindings : public Gamepad {
 protected:
  void SetUp() override {
    const char* base = std::getenv("BRELLOW_TEST_TMP");
    // The process id keeps test processes running side by side out of each other's folder.
    root_ = fs::path(base ? base : "/tmp") / ("input-" + std::to_string(::getpid()));
    fs::create_directories(root_);
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    // The data folder is redirected before the base setup, so nothing done there can touch the
    // user's real saves.
    Gamepad::SetUp();
    Input::define("Jump", {});
    Input::define("Shoot", {});
  }
  void TearDown() override {
    Gamepad::TearDown();
    // Writes may still be pending after the test, so they are finished before the folder is
    // deleted; a late one could fail or bring files back.
    platform::LocalStore::finishWrites();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(SavedBindings, RoundTripRestoresBindingsAndDeadZone) {
  Input::mapJoystickButton("0, 3", "Jump");
  Input::mapJoystickButton("0, +axis 1", "Shoot");
  Input::setJoySensitivity(0.3);
  Input::saveJoystickConfig("roundTrip");
  // Clearing between save and load makes sure the values checked below come from the store and not
  // from memory. It also returns the dead zone to its default of 0.12.
  Input::clearJoystickConfig();
  EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);
  Input::loadJoystickConfig("roundTrip");
  EXPECT_EQ(Input::_joyControlMap.keys(), (std::vector<std::string>{"0, 3", "0, +axis 1"}));
  EXPECT_EQ(Input::control("Shoot")->buttons.at(0)->id, "0, +axis 1");
  EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.3);
  // The pad stayed connected throughout, so this checks that a restored binding also works and is
  // not merely listed.
  pad->buttonDown(3);
  EXPECT_TRUE(Input::check("Jump"));
}

TEST_F(SavedBindings, DamagedOrForeignEntriesAreCheckedWhenLoaded) {
  Input::mapJoystickButton("0, 3", "Jump");
  Input::setJoySensitivity(0.5);
  // Loading a name that was never saved clears the bindings and the dead zone set just above, so
  // nothing of the previous configuration leaks into the new one.
  Input::loadJoystickConfig("neverSaved");
  EXPECT_TRUE(Input::_joyControlMap.empty());
  EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);

  struct Row { const char* name; platform::Value sensitivity; double want; };
  // A dead zone is valid from 0 up to but not including 1: 0 is kept while 1.0 and -0.5 fall back
  // to the default. Text is not converted, so "0.3" falls back too, and a null value stands for a
  // store without the entry.
  const Row rows[] = {{"noSens", platform::Value(), 0.12},
                      {"negative", platform::Value(-0.5), 0.12},
                      {"one", platform::Value(1.0), 0.12},
                      {"text", platform::Value("0.3"), 0.12},
                      {"good", platform::Value(0.25), 0.25},
                      {"zero", platform::Value(0), 0.0}};
  for (const auto& r : rows) {
    auto bindings = std::make_shared<platform::ValueMap>();
    bindings->set("0, 3", platform::Value("Jump"));
    // Neither a control the game does not define nor a value that is no name may stop the good
    // binding before them from loading.
    bindings->set("0, 4", platform::Value("Missing"));
    bindings->set("0, 5", platform::Value(7));
    auto& store = platform::LocalStore::open(std::string("_jc-") + r.name);
    store.data().set("_joyControlMap", platform::Value(bindings));
    if (!r.sensitivity.isNull()) store.data().set("_joySensitivity", r.sensitivity);
    Input::loadJoystickConfig(r.name);
    EXPECT_EQ(Input::_joyControlMap.keys(), std::vector<std::string>{"0, 3"}) << r.name;
    EXPECT_DOUBLE_EQ(Input::_joySensitivity, r.want) << r.name;
  }
}

TEST_F(SavedBindings, JunkInASavedConfigurationIsReportedByFileAndTheRestLoads) {
  // Hides the fixture's vector of the same name: from here on, log means the recorder of reported
  // errors.
  kettrin::testing::BehaviorLog log;
  auto bindings = std::make_shared<platform::ValueMap>();
  bindings->set("0, 3", platform::Value("Jump"));
  bindings->set("banana", platform::Value("Jump"));
  bindings->set("0, 4", platform::Value("Missing"));
  bindings->set("0, 5", platform::Value(7));
  bindings->set("0, +axis 1", platform::Value("Shoot"));
  bindings->set("0, up hat", platform::Value("Jump"));
  auto& store = platform::LocalStore::open("_jc-junk");
  store.data().set("_joyControlMap", platform::Value(bindings));
  store.data().set("_joySensitivity", platform::Value("0.3"));
  Input::loadJoystickConfig("junk");
  EXPECT_EQ(Input::_joyControlMap.keys(), (std::vector<std::string>{"0, 3", "0, +axis 1", "0, up hat"}));
  EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);
  const std::string save = "Save \"_jc-junk\": ";
  // Bindings are reported in stored order and the dead zone after them. The good entries lie
  // between the bad ones, which shows that a bad one is skipped without ending the walk.
  EXPECT_EQ(log.errors(), (std::vector<std::string>{
                              save + "skipped the gamepad binding \"banana\": it is no gamepad input",
                              save + "skipped the gamepad binding \"0, 4\": the game has no control \"Missing\"",
                              save + "skipped the gamepad binding \"0, 5\": its control is no name",
                              save + "its _joySensitivity is no number; the default dead zone is used",
                          }));

  // Bindings that are no map, a dead zone out of range, and many junk bindings in few lines.
  log.clear();
  auto& other = platform::LocalStore::open("_jc-junk2");
  other.data().set("_joyControlMap", platform::Value::list({platform::Value(1)}));
  other.data().set("_joySensitivity", platform::Value(4));
  Input::loadJoystickConfig("junk2");
  EXPECT_TRUE(Input::_joyControlMap.empty());
  EXPECT_EQ(log.errors(), (std::vector<std::string>{
                              "Save \"_jc-junk2\": its _joyControlMap is no map; no gamepad binding is loaded",
                              "Save \"_jc-junk2\": its _joySensitivity 4 is out of range; the default dead zone is "
                              "used",
                          }));
  log.clear();
  auto many = std::make_shared<platform::ValueMap>();
  for (int i = 0; i < 40; ++i) many->set("junk " + std::to_string(i), platform::Value("Jump"));
  many->set("0, 7", platform::Value("Shoot"));
  platform::LocalStore::open("_jc-many").data().set("_joyControlMap", platform::Value(many));
  Input::loadJoystickConfig("many");
  // The valid binding comes after the 40 bad ones, so the limit on reports must not limit the
  // reading.
  EXPECT_EQ(Input::_joyControlMap.keys(), std::vector<std::string>{"0, 7"});
  // Sixteen bad bindings are named one by one and the rest are summed up in a single line: 40 - 16
  // = 24, and 16 + 1 makes 17 lines.
  ASSERT_EQ(log.errors().size(), 17u);
  EXPECT_EQ(log.errors().back(), "Save \"_jc-many\": skipped 24 more gamepad bindings");
}

}  // namespace

namespace {

// A store with these bindings, all to "Jump".
void storeBindings(const std::string& store, const std::vector<std::string>& ids) {
  auto bindings = std::make_shared<platform::ValueMap>();
  for (const auto& id : ids) bindings->set(id, platform::Value("Jump"));
  auto& s = platform::LocalStore::open(store);
  s.data().set("_joyControlMap", platform::Value(bindings));
  // Differs from the default of 0.12, so a test can tell whether the dead zone was read after the
  // bindings.
  s.data().set("_joySensitivity", platform::Value(0.2));
}

TEST_F(SavedBindings, BindingsPastTheLastButtonOrAxisAGamepadHasAreSkippedByName) {
  kettrin::testing::BehaviorLog log;
  // Tries both sides of the bound for buttons and axes: 255 loads and 256 does not. Devices 1 and
  // 2 are not connected, and their bindings load all the same, since a binding may be stored for a
  // pad that is plugged in later.
  storeBindings("_jc-numbers", {"0, 255", "0, 256", "1, +axis 255", "1, -axis 256", "0, 999999999", "2, up hat"});
  Input::loadJoystickConfig("numbers");
  EXPECT_EQ(Input::_joyControlMap.keys(), (std::vector<std::string>{"0, 255", "1, +axis 255", "2, up hat"}));
  const std::string save = "Save \"_jc-numbers\": skipped the gamepad binding ";
  EXPECT_EQ(log.errors(), (std::vector<std::string>{
                              save + "\"0, 256\": its button 256 is past the last one (255)",
                              save + "\"1, -axis 256\": its axis 256 is past the last one (255)",
                              save + "\"0, 999999999\": its button 999999999 is past the last one (255)",
                          }));
  EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.2);
}

TEST_F(SavedBindings, AStoreOfMoreBindingsThanAnyGamepadsHaveIsReadOnlyToItsBound) {
  kettrin::testing::BehaviorLog log;
  // Every button of five gamepads: 1280 bindings.
  std::vector<std::string> ids;
  for (int d = 0; d < 5; ++d)
    for (int b = 0; b < 256; ++b) ids.push_back(std::to_string(d) + ", " + std::to_string(b));
  storeBindings("_jc-crowded", ids);
  Input::loadJoystickConfig("crowded");
  // The cut follows stored order: 1024 / 256 = 4, so the buttons of devices 0 to 3 are kept and
  // those of device 4 are left out.
  const std::vector<std::string> first(ids.begin(), ids.begin() + 1024);
  EXPECT_EQ(Input::_joyControlMap.keys(), first);
  EXPECT_EQ(Input::control("Jump")->buttons.size(), 1024u);
  EXPECT_EQ(log.errors(), std::vector<std::string>{"Save \"_jc-crowded\": it holds 1280 gamepad bindings, more than "
                                                   "the 1024 a configuration may; only the first 1024 are read"});
  EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.2) << "the rest of the store still loads";

  // At the bound, all of it, without a line.
  log.clear();
  storeBindings("_jc-full", first);
  Input::loadJoystickConfig("full");
  EXPECT_EQ(Input::_joyControlMap.size(), 1024u);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// A file of megabytes is never read, whoever opens its store first (the loading, or the
// controls menu asking whether a configuration is saved): it is moved aside whole and loads as
// a configuration never saved. The keys and stores of other kinds, large ones too, are
// untouched, and the configuration saves anew.
TEST_F(SavedBindings, AFileFarLargerThanAnyConfigurationIsNotReadAndLosesNothingElse) {
  kettrin::testing::BehaviorLog log;
  Input::define("Left", {37});
  fs::create_directories(platform::LocalStore::folder());
  // A store of another kind, larger than a configuration may be.
  {
    platform::ValueMap fields;
    fields.set("kept", platform::Value(std::string((1 << 20) + 10, 'k')));
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before anything opens it.
    std::ofstream(platform::LocalStore::folder() / "otherSave.json", std::ios::binary)
        << platform::LocalStore::encode(fields);
  }
  for (const bool askedFirst : {false, true}) {
    SCOPED_TRACE(askedFirst ? "the store opened first" : "loaded first");
    log.clear();
    // Each round uses its own name, so the store opened and the file moved in the first one cannot
    // affect the second.
    const std::string name = askedFirst ? "huge2" : "huge";
    const fs::path file = platform::LocalStore::folder() / ("_jc-" + name + ".json");
    // Not a store file at all: it could not be read either.
    { std::ofstream(file, std::ios::binary) << std::string((1 << 20) + 1, 'x'); }
    // Gives Input a binding and a dead zone that loading the oversized file has to clear.
    Input::mapJoystickButton("0, 3", "Jump");
    Input::setJoySensitivity(0.3);
    // Here the opening itself meets the oversized file and moves it aside, so the load that
    // follows sees an empty store and must not report it a second time.
    if (askedFirst) { EXPECT_EQ(platform::LocalStore::open("_jc-" + name).data().find("_joyControlMap"), nullptr); }
    Input::loadJoystickConfig(name);
    EXPECT_TRUE(Input::_joyControlMap.empty());
    EXPECT_DOUBLE_EQ(Input::_joySensitivity, 0.12);
    std::vector<fs::path> aside;
    // The moved file gets a suffix the test does not know, so it is searched for by the part of
    // its name that is fixed.
    for (const auto& entry : fs::directory_iterator(platform::LocalStore::folder()))
      if (entry.path().filename().string().starts_with("_jc-" + name + ".json.bad-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::file_size(aside[0]), (1u << 20) + 1) << "kept whole";
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Save store \"_jc-" + name + "\": " + file.string() +
                                   " cannot be read (it is 1048577 bytes, more than the 1048576 a store of its kind "
                                   "may take); moved to " + aside[0].string() + ", starting empty");
  }
  EXPECT_EQ(*Input::getKeys("Left"), std::vector<int32_t>{37});
  // This store is 1 MiB and 10 characters long and still opens, so the size limit applies to
  // joystick configurations and not to stores in general.
  const platform::Value* kept = platform::LocalStore::open("otherSave").data().find("kept");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->text().size(), (1u << 20) + 10);
  // Saved again, it holds the new configuration alone, and loads.
  Input::mapJoystickButton("0, 5", "Jump");
  Input::saveJoystickConfig("huge");
  Input::clearJoystickConfig();
  Input::loadJoystickConfig("huge");
  EXPECT_EQ(Input::_joyControlMap.keys(), std::vector<std::string>{"0, 5"});

  // A file of the bound itself is read.
  log.clear();
  // The limit is inclusive: 1048576 bytes are still read. The content is only spaces, so other
  // complaints may be logged, and just the one about size is ruled out.
  const fs::path bound = platform::LocalStore::folder() / "_jc-bound.json";
  { std::ofstream(bound, std::ios::binary) << std::string(1 << 20, ' '); }
  Input::loadJoystickConfig("bound");
  for (const auto& l : log.errors()) EXPECT_EQ(l.find("more than"), std::string::npos) << l;
}

}  // namespace
