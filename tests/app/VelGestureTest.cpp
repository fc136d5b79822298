/*
 * Feeds hand-made mouse and touch events to a gesture agent watching one sprite and checks the
 * gesture events that come back, then the handler that moves, scales and turns the sprite in
 * response. The base fixture owns the stage, the sprite, a hand-set clock and a log of event
 * texts, which tests clear between steps and compare whole or by type. Two times run side by side:
 * the clock in `now` dates the samples behind swipes, while TweenManager::update drives long
 * presses and slides, so a test advances whichever one its gesture depends on. A derived fixture
 * puts a parent above the sprite so that coordinate conversion can be checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/VelGestureAgent.h"
#include "app/VelGestureEvent.h"
#include "engine/Input.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/system/Clock.h"

using kettrin::utils::motion::TweenManager;
using E = VelGestureEvent;

namespace {

class Gestures : public ::testing::Test {
 protected:
  // The agent is left to each test to build, because its mode differs between tests and the tree
  // and clock must be in place first.
  void SetUp() override {
    TweenManager::resetStatics();
    // The lambda holds this fixture's address, so TearDown has to clear the time source before the
    // fixture is destroyed.
    platform::setTimeSource([this] { return now; });
    stage.addChild(&owner);
    owner.graphics().beginFill(0);
    owner.graphics().drawRect(0, 0, 1136, 640);
    owner.graphics().endFill();
    // The flag is static and outlives a test, as does moveToleSqr, which one test overwrites; it
    // is cleared before a test builds its agent.
    VelGestureAgent::initialized = false;
    for (const char* t : {E::GESTURE_TAP, E::GESTURE_LONG_PRESS, E::GESTURE_PAN, E::GESTURE_SWIPE, E::GESTURE_BEGIN,
                          E::GESTURE_PINCH, E::GESTURE_ROTATION, E::GESTURE_END, E::TOUCH_BEGIN, E::TOUCH_END,
                          E::TOUCH_MOVE, E::TOUCH_TAP, E::TOUCH_ROLL_OUT}) {
      auto l = platform::makeListener([this](platform::Event& e) {
        // The text is kept rather than the event, which is only lent to the listener for the
        // length of the call.
        if (auto* g = dynamic_cast<VelGestureEvent*>(&e)) seen.push_back(g->toString());
      });
      listeners.push_back(l);
      owner.addEventListener(t, l);
    }
  }
  void TearDown() override {
    platform::setTimeSource({});
    TweenManager::resetStatics();
    // The derived fixture has already taken the owner out of its own parent by now, so the owner
    // may have no parent here.
    if (owner.parent()) stage.removeChild(&owner);
  }
  platform::MouseEvent mouse(const char* type, double x, double y, bool held) {
    platform::MouseEvent e(type);
    e.stageX = x;
    e.stageY = y;
    e.buttonDown = held;
    return e;
  }
  void press(double x, double y) { owner.dispatchEvent(mouse("mouseDown", x, y, true)); }
  void drag(double x, double y) { owner.dispatchEvent(mouse("mouseMove", x, y, true)); }
  void release(double x, double y) { owner.dispatchEvent(mouse("mouseUp", x, y, false)); }
  // Cuts each text at its first parenthesis: "vel_gesture_tap(0): local=..." becomes
  // "vel_gesture_tap", which compares equal to the type constant.
  std::vector<std::string> types() const {
    std::vector<std::string> out;
    for (const auto& s : seen) out.push_back(s.substr(0, s.find('(')));
    return out;
  }

  // Milliseconds. Changing it does not advance any tween.
  int32_t now = 1000;
  platform::Stage stage{1136, 640};
  platform::Sprite owner;
  std::vector<platform::ListenerPtr> listeners;
  std::vector<std::string> seen;
};

TEST_F(Gestures, MoveToleranceFromTheStageDiagonal) {
  VelGestureAgent agent(owner);
  // 108.806 is 0.008 squared times (1136² + 640²), a tolerance of about 10.43 px. That is why the
  // rows below use 10 px (100, no pan) and 11 px (121, a pan).
  EXPECT_NEAR(VelGestureAgent::moveToleSqr, 108.806, 1e-3);
  const struct { double dx; bool pan; } rows[] = {{10, false}, {11, true}};
  for (const auto& r : rows) {
    // The previous row's release comes after its check and can add an event, such as the tap that
    // follows a 10 px move, so the log is emptied first.
    seen.clear();
    press(100, 100);
    drag(100 + r.dx, 100);
    EXPECT_EQ(types().size(), r.pan ? 1u : 0u) << r.dx;
    release(100 + r.dx, 100);
    now += 1000;
  }
  // A move of exactly the tolerance is accepted.
  VelGestureAgent::moveToleSqr = 100;
  seen.clear();
  press(100, 100);
  drag(109.99, 100);
  drag(110, 100);
  EXPECT_EQ(types(), std::vector<std::string>{E::GESTURE_PAN});
}

TEST_F(Gestures, TapAndLongPress) {
  VelGestureAgent agent(owner);
  press(10, 20);
  drag(15, 20);  // within the tolerance
  now += 900;
  // 900 ms of tween time is not enough for a long press, so the release still counts as a tap,
  // reported at the release point and not at the press.
  TweenManager::update(900);
  release(15, 20);
  ASSERT_EQ(seen, std::vector<std::string>{"vel_gesture_tap(0): local=(15,20), stage=(15,20), extra=null"});

  seen.clear();
  press(30, 40);
  // Only tween time moves here, which shows that the long press is timed by the tween manager.
  // Once it has been sent, the release adds no tap.
  TweenManager::update(1000);
  release(30, 40);
  EXPECT_EQ(seen, std::vector<std::string>{"vel_gesture_long_press(0): local=(30,40), stage=(30,40), extra=null"});
  EXPECT_EQ(agent.state, VelGestureAgent::READY);
}

TEST_F(Gestures, PansThenASwipeMeasuredFromTheSupersededSamples) {
  VelGestureAgent agent(owner);
  press(100, 100);       // t = 1.0
  now = 1100;
  drag(140, 100);        // t = 1.1
  now = 1150;
  drag(200, 130);        // t = 1.15
  now = 1200;
  release(210, 130);     // 0.05 s after the last accepted move
  ASSERT_EQ(types(), (std::vector<std::string>{E::GESTURE_PAN, E::GESTURE_PAN, E::GESTURE_SWIPE}));
  // A pan carries the step since the previous accepted sample, (200,130) - (140,100), not the
  // distance from the press.
  EXPECT_EQ(seen[1], "vel_gesture_pan(0): local=(200,130), stage=(200,130), extra=Point(60,30)");
  // From the first move back to the press: 40 px in 0.1 s, times 0.25.
  double vx = 0, vy = 0;
  ASSERT_EQ(std::sscanf(seen[2].substr(seen[2].find("extra=")).c_str(), "extra=Point(%lf,%lf)", &vx, &vy), 2);
  EXPECT_NEAR(vx, 100, 1e-9);
  // The last move rose by 30 px, so a vertical speed of 0 proves that its sample is left out of
  // the swipe.
  EXPECT_NEAR(vy, 0, 1e-9);
  EXPECT_EQ(agent.state, VelGestureAgent::READY);
}

TEST_F(Gestures, LateOrSingleSampleReleasesSendNoSwipe) {
  VelGestureAgent agent(owner);
  press(100, 100);
  now += 100;
  drag(140, 100);
  now += 100;
  drag(200, 100);
  // The previous test releases 50 ms after the last move and gets a swipe; 100 ms gets none.
  now += 100;  // 0.1 s after the last move: too late
  release(200, 100);
  EXPECT_EQ(types(), (std::vector<std::string>{E::GESTURE_PAN, E::GESTURE_PAN}));

  seen.clear();
  now += 1000;
  press(100, 100);
  drag(140, 100);  // the press sample alone is superseded: no time between samples
  release(140, 100);
  EXPECT_EQ(types(), std::vector<std::string>{E::GESTURE_PAN});

  seen.clear();
  // Zero switches the time limit off, so even a release five seconds after the last move sends a
  // swipe.
  agent.swipeTimeout = 0;
  press(100, 100);
  now += 50;
  drag(140, 100);
  now += 50;
  drag(180, 100);
  now += 5000;
  release(180, 100);
  EXPECT_EQ(types().back(), E::GESTURE_SWIPE);
}

TEST_F(Gestures, MovesWithTheButtonUpAndOutsBeforeAPanAreIgnored) {
  VelGestureAgent agent(owner);
  owner.dispatchEvent(mouse("mouseMove", 300, 300, false));
  EXPECT_TRUE(seen.empty());
  press(100, 100);
  // Before any pan, leaving the owner changes nothing: the press stays in BEGIN and can still turn
  // into a pan.
  owner.dispatchEvent(mouse("mouseOut", 100, 100, true));
  EXPECT_EQ(agent.state, VelGestureAgent::BEGIN);
  now += 20;
  drag(150, 100);
  now += 20;
  drag(200, 100);
  // After a pan the same event acts as a release, although the button is still reported as held.
  owner.dispatchEvent(mouse("mouseOut", 205, 100, true));  // leaving the owner ends the drag
  EXPECT_EQ(types().back(), E::GESTURE_SWIPE);
  EXPECT_EQ(agent.state, VelGestureAgent::READY);
}

TEST_F(Gestures, TwoTouchesPinchRotateAndEnd) {
  VelGestureAgent agent(owner);
  auto m = [&](double x, double y) { return mouse("mouseMove", x, y, true); };
  // The flag is true for the first touch and false for the second; the last argument is the
  // touch's id.
  EXPECT_TRUE(agent.handleTouch(E::TOUCH_BEGIN, m(100, 100), true, 0));
  EXPECT_TRUE(agent.handleTouch(E::TOUCH_BEGIN, m(200, 100), false, 1));
  EXPECT_TRUE(agent.handleTouch(E::TOUCH_MOVE, m(250, 100), false, 1));
  // The distance between the touches grows from 100 to 150, giving 1.5. The reported point is the
  // midpoint before the move, (100 + 200) / 2 = 150, not the new one at 175. The line between the
  // touches keeps its direction, so no rotation is sent.
  ASSERT_EQ(seen, std::vector<std::string>{"vel_gesture_pinch(0): local=(150,100), stage=(150,100), extra=1.5"});
  seen.clear();
  // The second touch now lies straight below the first: the distance goes from 150 to 200 and the
  // line turns by a quarter, so one move sends both events.
  EXPECT_TRUE(agent.handleTouch(E::TOUCH_MOVE, m(100, 300), false, 1));
  EXPECT_EQ(types(), (std::vector<std::string>{E::GESTURE_PINCH, E::GESTURE_ROTATION}));
  seen.clear();
  // Fails only if the repeated first touch is both accepted and puts the agent back in BEGIN; the
  // state is read after the call.
  EXPECT_FALSE(agent.handleTouch(E::TOUCH_BEGIN, m(5, 5), true, 0) && agent.state == VelGestureAgent::BEGIN);
  EXPECT_TRUE(agent.handleTouch(E::TOUCH_END, m(100, 300), false, 1));
  EXPECT_EQ(types(), std::vector<std::string>{E::GESTURE_END});

  // A second touch after a pan begins a two-touch gesture.
  seen.clear();
  agent.handleTouch(E::TOUCH_BEGIN, m(100, 100), true, 0);
  agent.handleTouch(E::TOUCH_MOVE, m(150, 100), true, 0);
  agent.handleTouch(E::TOUCH_BEGIN, m(300, 100), false, 1);
  // GESTURE_BEGIN is sent here because a pan came first. The two touches at the top of this test
  // went straight to a pinch without it.
  EXPECT_EQ(types(), (std::vector<std::string>{E::GESTURE_PAN, E::GESTURE_BEGIN}));
  EXPECT_EQ(agent.state, VelGestureAgent::TWO_FINGER_MOVE);
  // Input that does not fit the state is refused.
  agent.setReady();
  EXPECT_FALSE(agent.handleTouch(E::TOUCH_END, m(1, 1), true, 0));
  EXPECT_FALSE(agent.handleTouch(E::TOUCH_BEGIN, m(1, 1), false, 1));
}

TEST_F(Gestures, TouchInputReachesTheTwoTouchPathAndAThirdTouchIsIgnored) {
  VelGestureAgent agent(owner);
  auto touch = [](const char* type, int id, double x, double y) {
    platform::TouchEvent t(type);
    t.touchPointID = id;
    t.stageX = x;
    t.stageY = y;
    return t;
  };
  agent.onTouch(touch("touchBegin", 7, 100, 100));
  agent.onTouch(touch("touchBegin", 9, 200, 100));
  agent.onTouch(touch("touchBegin", 11, 300, 300));  // third: ignored
  agent.onTouch(touch("touchMove", 9, 250, 100));
  EXPECT_EQ(types(), std::vector<std::string>{E::GESTURE_PINCH});
  // Lifting the first touch ends the gesture just as lifting the second does.
  agent.onTouch(touch("touchEnd", 7, 100, 100));
  EXPECT_EQ(types().back(), E::GESTURE_END);
  EXPECT_EQ(VelGestureAgent::touchToMouse(touch("touchTap", 1, 0, 0)).type(), "click");
  // A touch type without a mouse counterpart falls back to a move.
  EXPECT_EQ(VelGestureAgent::touchToMouse(touch("touchSomething", 1, 0, 0)).type(), "mouseMove");
  seen.clear();
  VelGestureAgent points(owner, VelGestureAgent::TOUCH_POINT);
  points.convertTouch(touch("touchMove", 5, 1, 2));
  ASSERT_EQ(seen.size(), 1u);
  // Cut at the colon instead of the parenthesis, to keep the touch id 5 in the compared text.
  EXPECT_EQ(seen[0].substr(0, seen[0].find(':')), "vel_touch_move(5)");
}

TEST_F(Gestures, TouchPointModeTranslatesMouseEvents) {
  VelGestureAgent agent(owner, VelGestureAgent::TOUCH_POINT);
  press(10, 10);
  drag(50, 10);
  // The button check applies to moves only: the click below is also sent with the button up and
  // still comes through.
  owner.dispatchEvent(mouse("mouseMove", 60, 10, false));  // not held: dropped
  release(50, 10);
  owner.dispatchEvent(mouse("click", 50, 10, false));
  owner.dispatchEvent(mouse("rollOut", 50, 10, true));
  EXPECT_EQ(types(), (std::vector<std::string>{E::TOUCH_BEGIN, E::TOUCH_MOVE, E::TOUCH_END, E::TOUCH_TAP,
                                               "vel_touch_roll_in"}));
}

TEST_F(Gestures, DetachStopsWatchingAndDropsTheLongPress) {
  auto agent = std::make_unique<VelGestureAgent>(owner);
  press(10, 10);
  agent->detach();
  // Twice the time a long press needs, so a tween left over from the press would have fired by
  // now.
  TweenManager::update(2000);
  press(10, 10);
  release(10, 10);
  EXPECT_TRUE(seen.empty());
  agent.reset();
}

TEST(GestureEventText, FormsOfExtra) {
  EXPECT_EQ(E(E::GESTURE_TAP, true, false, 10, 20, 110, 220).toString(),
            "vel_gesture_tap(0): local=(10,20), stage=(110,220), extra=null");
  EXPECT_EQ(E(E::GESTURE_SWIPE, true, false, 0, 0, 0, 0, 0, nullptr, platform::Point(3, -4)).toString(),
            "vel_gesture_swipe(0): local=(0,0), stage=(0,0), extra=Point(3,-4)");
  EXPECT_EQ(E(E::GESTURE_PINCH, true, false, 0.1, 12.0, 0, 0, -7, nullptr, 1.5).toString(),
            "vel_gesture_pinch(-7): local=(0.1,12), stage=(0,0), extra=1.5");
  E plain("x");
  EXPECT_TRUE(plain.bubbles());
  EXPECT_FALSE(plain.cancelable());
}

// --- The manipulation handler ---------------------------------------------------------------

class Manipulation : public Gestures {
 protected:
  // The owner is moved under `parent`, whose scale a test can change, while the agent still
  // watches the owner itself.
  void SetUp() override {
    Gestures::SetUp();
    stage.removeChild(&owner);
    stage.addChild(&parent);
    parent.addChild(&owner);
  }
  void TearDown() override {
    if (owner.parent()) parent.removeChild(&owner);
    if (parent.parent()) stage.removeChild(&parent);
    // Comes last, since the base would otherwise ask the stage to remove an owner that belongs to
    // `parent`.
    Gestures::TearDown();
  }
  // The handler is attached for a single dispatch; left in place, it would apply the next event a
  // second time, with the old flags.
  void send(VelGestureAgent& agent, int flags, const char* type, double sx, double sy, VelGestureEvent::Extra extra) {
    auto h = agent.getHandler(flags);
    owner.addEventListener(type, h);
    owner.dispatchEvent(E(type, true, false, 0, 0, sx, sy, 0, &agent, extra));
    owner.removeEventListener(type, h);
  }
  platform::Sprite parent;
};

TEST_F(Manipulation, PanPinchAndRotationMoveTheOwner) {
  VelGestureAgent agent(owner);
  send(agent, VelGestureAgent::PAN_X, E::GESTURE_PAN, 0, 0, platform::Point(10, 5));
  EXPECT_EQ(owner.x(), 10);
  EXPECT_EQ(owner.y(), 0);
  send(agent, VelGestureAgent::PAN_XY, E::GESTURE_PAN, 0, 0, platform::Point(10, 5));
  EXPECT_EQ(owner.x(), 20);
  EXPECT_EQ(owner.y(), 5);

  parent.setScaleX(2);
  parent.setScaleY(2);
  owner.setX(0);
  owner.setY(0);
  // The step is in stage pixels and is divided by the parent's scale: 10 / 2 = 5 and 5 / 2 = 2.5.
  send(agent, VelGestureAgent::PAN_XY, E::GESTURE_PAN, 0, 0, platform::Point(10, 5));
  EXPECT_DOUBLE_EQ(owner.x(), 5);
  EXPECT_DOUBLE_EQ(owner.y(), 2.5);

  parent.setScaleX(1);
  parent.setScaleY(1);
  owner.setX(150);
  owner.setY(100);
  // Scaling keeps the stage point (100,100) fixed: the owner's offset of 50 from it doubles to
  // 100, so x becomes 200.
  send(agent, VelGestureAgent::PAN_XY, E::GESTURE_PINCH, 100, 100, 2.0);
  EXPECT_DOUBLE_EQ(owner.scaleX(), 2);
  EXPECT_NEAR(owner.x(), 200, 1e-9);
  EXPECT_NEAR(owner.y(), 100, 1e-9);

  owner.setScaleX(1);
  owner.setScaleY(1);
  owner.setX(150);
  owner.setY(100);
  // The event gives radians and the sprite's rotation is in degrees. The offset (50,0) from the
  // fixed point turns into (0,50), which puts the owner at (100,150).
  send(agent, VelGestureAgent::PAN_XY, E::GESTURE_ROTATION, 100, 100, M_PI / 2);
  EXPECT_NEAR(owner.rotation(), 90, 1e-9);
  EXPECT_NEAR(owner.x(), 100, 1e-9);
  EXPECT_NEAR(owner.y(), 150, 1e-9);
}

TEST_F(Manipulation, SwipeSlidesForTwoSecondsAndAPressStopsIt) {
  VelGestureAgent agent(owner);
  // A speed of 100 px per second over two seconds ends at 200, with half of the way done after the
  // first second.
  send(agent, VelGestureAgent::PAN_XY, E::GESTURE_SWIPE, 0, 0, platform::Point(100, 0));
  TweenManager::update(1000);
  EXPECT_NEAR(owner.x(), 100, 1e-9);
  TweenManager::update(1000);
  EXPECT_NEAR(owner.x(), 200, 1e-9);

  // The duration is in seconds and 300 is a position, not a distance: from 200, half of the time
  // reaches 250.
  agent.startTweenXY(owner, 0.5, 300, 0);
  TweenManager::update(250);
  EXPECT_NEAR(owner.x(), 250, 1e-9);
  owner.dispatchEvent(mouse("mouseDown", 5, 5, true));  // a new press stops the slide
  EXPECT_EQ(agent.tweener, nullptr);
  TweenManager::update(250);
  EXPECT_NEAR(owner.x(), 250, 1e-9);
}

TEST_F(Manipulation, EventsOfOtherTargetsAreNotApplied) {
  VelGestureAgent agent(owner);
  platform::Sprite child;
  owner.addChild(&child);
  auto h = agent.getHandler();
  owner.addEventListener(E::GESTURE_PAN, h);
  // The event bubbles up to the owner's listener, but its target is the child, so the handler
  // leaves the owner where it is.
  child.dispatchEvent(E(E::GESTURE_PAN, true, false, 0, 0, 0, 0, 0, &agent, platform::Point(10, 10)));
  EXPECT_EQ(owner.x(), 0);
  // The child is a local and is destroyed before the owner, so it must leave the owner's list
  // first.
  owner.removeChild(&child);
}

TEST_F(Gestures, InputReadsSwipesThroughTheHooks) {
  VelGestureAgent::installInputHooks();
  double vx = 0, vy = 0;
  E swipe(E::GESTURE_SWIPE, true, false, 0, 0, 0, 0, 0, nullptr, platform::Point(3, -4));
  ASSERT_TRUE(kettrin::Input::gestureHooks.swipeVelocity(swipe, vx, vy));
  EXPECT_EQ(vx, 3);
  EXPECT_EQ(vy, -4);
  // An event that is not a swipe is refused through the return value.
  EXPECT_FALSE(kettrin::Input::gestureHooks.swipeVelocity(E(E::GESTURE_TAP), vx, vy));
  auto agent = kettrin::Input::gestureHooks.makeAgent(owner);
  ASSERT_NE(dynamic_cast<VelGestureAgent*>(agent.get()), nullptr);
  EXPECT_EQ(static_cast<VelGestureAgent*>(agent.get())->mode, VelGestureAgent::GESTURE);
  // The hooks are static and would otherwise stay installed for later tests.
  kettrin::Input::gestureHooks = {};
}

}  // namespace
