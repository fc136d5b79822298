/*
 * Drives on-screen sticks against a fake host, either by calling a stick's press, move and release
 * handlers directly or by sending mouse and touch events through the host's stage. The sticks live
 * in a static registry keyed by id, and the host is reached through a static pointer, so the
 * fixture resets both around every test. Most tests start from one fixed stick of known size and
 * check its distance, direction and image positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InputTestHost.h"
#include "engine/Input.h"
#include "engine/models/Joystick.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/events/TouchEvent.h"
#include "platform/runtime/Log.h"

using kettrin::Input;
using kettrin::models::Joystick;

namespace {

class OnScreenStick : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log::setSink([](const std::string&, bool) {});
    // Sticks are kept in statics, so any left by an earlier test are dropped before this host is
    // installed.
    Joystick::resetStatics();
    Input::host = &host;
  }
  void TearDown() override {
    // The sticks are cleared while the host is still installed and alive, as their images are
    // children of its root sprite. The pointer is then nulled because the host member dies with
    // the fixture.
    Joystick::resetStatics();
    Input::host = nullptr;
    platform::log::setSink({});
  }
  // A fixed stick centred at (100, 100) with a 100-pixel ring and a 50-pixel knob, so ring
  // radius 50 and knob radius 25 (the test assets have no images: they are given here).
  std::shared_ptr<Joystick> fixedStick(int id = 1) {
    Joystick::addJoystick(id, 100, 100);
    auto j = Joystick::find(id);
    // Bitmaps are sized in real pixels, so the logical 100 and 50 are multiplied by the asset
    // scale. At scale 2 the ring is 200 pixels wide.
    j->outerImage->setBitmapData(std::make_shared<platform::BitmapData>(100 * host.scale, 100 * host.scale));
    j->innerImage->setBitmapData(std::make_shared<platform::BitmapData>(50 * host.scale, 50 * host.scale));
    Joystick::setJoystickRadius(id, true, 50);
    Joystick::setJoystickRadius(id, false, 25);
    Joystick::setJoystickCenter(id, 100, 100);
    return j;
  }
  FakeInputHost host;
};

TEST_F(OnScreenStick, KnobGeometryOfPressesAndMoves) {
  auto j = fixedStick();
  struct Row { double x, y; bool captured; double dist, dir, knobX, knobY; };
  // The knob's travel is ring radius minus knob radius, 50 - 25 = 25, and the distance is a
  // fraction of it. A press at (130, 140) is 30 right and 40 down, exactly 50 away, so it is still
  // captured. The knob stops 25 along that line, at (100 + 15, 100 + 20), with distance 1. A press
  // 10 away gives 10 / 25 = 0.4. Angles grow clockwise on the screen, and straight right comes out
  // as about 360, not 0.
  const Row rows[] = {
      {130, 140, true, 1.0, 53.13010235052978, 115, 120},    // on the ring's edge: the knob stops at travel
      {151, 100, false, 0, 0, 100, 100},                     // outside the ring
      {110, 100, true, 0.4, 360.0000000051448, 110, 100},    // right of the centre
      {100, 110, true, 0.4, 89.99999999742762, 100, 110},    // below
      {90, 100, true, 0.4, 180, 90, 100},                    // left
      {100, 90, true, 0.4, 270.0000000025724, 100, 90},      // above
  };
  for (const auto& r : rows) {
    j->onBegin(0, r.x, r.y);
    EXPECT_EQ(j->isPressed, r.captured) << r.x << "," << r.y;
    EXPECT_DOUBLE_EQ(j->joystickDistance, r.dist) << r.x << "," << r.y;
    EXPECT_DOUBLE_EQ(j->joystickDirection, r.dir) << r.x << "," << r.y;
    // The knob image sits centred on the knob's centre.
    EXPECT_NEAR(j->innerImage->x() + 25, r.knobX, 1e-9) << r.x << "," << r.y;
    EXPECT_NEAR(j->innerImage->y() + 25, r.knobY, 1e-9) << r.x << "," << r.y;
    // Releasing after each row lets the next press be captured. The knob returns to the middle,
    // its left edge at 100 - 25 = 75.
    j->onEnd(0);
    EXPECT_EQ(j->center, platform::Point(100, 100));
    EXPECT_EQ(j->innerImage->x(), 75);
  }
}

TEST_F(OnScreenStick, OnePressIsTrackedAndTheReleaseRestoresTheDefaultDirection) {
  auto j = fixedStick();
  Joystick::setDefaultDirection(1, 90);
  // With false as second argument the call gives the direction; without it, the distance.
  EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 90);
  j->onBegin(3, 110, 100);
  j->onBegin(4, 90, 100);  // a second press is ignored
  EXPECT_EQ(j->joystickTouchID, 3);
  j->onMove(4, 90, 100);
  // The move of touch 4 changed nothing: the direction is still that of touch 3, straight right.
  EXPECT_DOUBLE_EQ(j->joystickDirection, 360.0000000051448);
  j->onMove(3, 300, 100);  // far away: the knob stays on the travel circle
  EXPECT_DOUBLE_EQ(j->joystickDistance, 1.0);
  // The release of a touch that does not own the stick must not let it go.
  j->onEnd(4);
  EXPECT_TRUE(Joystick::isJoystickPressed(1));
  j->onEnd(3);
  EXPECT_FALSE(Joystick::isJoystickPressed(1));
  EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
  EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 90);
}

TEST_F(OnScreenStick, TheMouseOnTheStageDrivesIt) {
  fixedStick();
  host.stageObj.handleMouseMove(110, 100);  // button up: ignored
  EXPECT_FALSE(Joystick::isJoystickPressed(1));
  // The events go through the stage, not the handlers, so this also covers the listeners that a
  // stick registers when it is added.
  host.stageObj.handleMouseButton(platform::MouseButton::Left, true, 110, 100);
  EXPECT_TRUE(Joystick::isJoystickPressed(1));
  host.stageObj.handleMouseMove(90, 100);
  EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1, false), 180);
  host.stageObj.handleMouseButton(platform::MouseButton::Left, false, 90, 100);
  EXPECT_FALSE(Joystick::isJoystickPressed(1));
}

TEST_F(OnScreenStick, TouchesDriveItWhereSupported) {
  const auto saved = Input::touchSupported;
  // The choice between touch and mouse is made while the stick is created, so the override is
  // needed only around fixedStick. The static is put back at once to keep it from reaching other
  // tests.
  Input::touchSupported = [] { return true; };
  auto j = fixedStick();
  Input::touchSupported = saved;
  // The mouse is ignored although touchSupported has been restored: the stick keeps the input kind
  // it was created with.
  host.stageObj.handleMouseButton(platform::MouseButton::Left, true, 110, 100);
  EXPECT_FALSE(j->isPressed);
  platform::TouchEvent begin("touchBegin");
  begin.touchPointID = 4;
  begin.stageX = 90;
  begin.stageY = 100;
  host.stageObj.dispatchEvent(begin);
  EXPECT_EQ(j->joystickTouchID, 4);
  EXPECT_DOUBLE_EQ(j->joystickDirection, 180);
  platform::TouchEvent end("touchEnd");
  // The end event gets no position: the touch id alone decides the release.
  end.touchPointID = 4;
  host.stageObj.dispatchEvent(end);
  EXPECT_FALSE(j->isPressed);
}

TEST_F(OnScreenStick, ScaledRadiiRegionsAndImagePaths) {
  host.scale = 2;
  fixedStick();
  // Radii are given and read in logical units but stored in pixels: 30 at scale 2 is held as 60
  // and read back as 30.
  Joystick::setJoystickRadius(1, true, 30);
  EXPECT_EQ(Joystick::find(1)->outerRadius, 60);
  EXPECT_EQ(Joystick::getJoystickRadius(1, false), 30);
  EXPECT_EQ(Joystick::getJoystickRadius(1), 25);  // the inner one
  EXPECT_EQ(Joystick::getJoystickCenter(1), 100);

  Joystick::addJoystick(2, 0, 0, Joystick::showWherePressed, 0, 0, 50, 50);
  Joystick::setTouchRegionForRJ(2, 10, 20, 30, 40);
  // The property numbers do not follow the argument order: 1 gives the 20 passed second, while 3
  // gives the 30 passed third.
  EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 1), 20);
  EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 2), 40);
  EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 3), 30);
  EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 4), 40);
  EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(1, 1), 0);  // a fixed stick has no region

  // Scale 1 has no suffix, and scale 3 uses the @4x image.
  const struct { double scale; const char* path; } rows[] = {
      {1, "assets/data/ring.png"}, {1.5, "assets/data/ring@1.5x.png"}, {2, "assets/data/ring@2x.png"},
      {3, "assets/data/ring@4x.png"}, {4, "assets/data/ring@4x.png"}};
  for (const auto& r : rows) EXPECT_EQ(Joystick::imagePath("ring", r.scale), r.path) << r.scale;
}

TEST_F(OnScreenStick, ShownWherePressedInsideItsRegionBoundsIncluded) {
  Joystick::addJoystick(1, 0, 0, Joystick::showWherePressed, 0, 0, 100, 100, true);
  auto j = Joystick::find(1);
  EXPECT_FALSE(j->outerImage->visible());
  // Half a pixel beyond the right edge misses, while the corner (100, 100) itself counts and
  // becomes the stick's centre.
  j->onBegin(0, 100.5, 50);
  EXPECT_FALSE(j->isPressed);
  j->onBegin(0, 100, 100);
  EXPECT_TRUE(j->isPressed);
  EXPECT_EQ(j->center, platform::Point(100, 100));
  EXPECT_TRUE(j->outerImage->visible());
  j->onEnd(0);
  EXPECT_FALSE(j->innerImage->visible());
}

TEST_F(OnScreenStick, ReplacingAndRemovingSticks) {
  // Holding the first stick keeps its ring alive after the replacement, so oldRing can still be
  // looked up and the new stick cannot have the same address.
  auto old = fixedStick();
  platform::Bitmap* oldRing = old->outerImage.get();
  EXPECT_TRUE(host.rootObj.contains(oldRing));
  fixedStick();
  EXPECT_FALSE(host.rootObj.contains(oldRing));
  EXPECT_NE(Joystick::find(1), old);
  EXPECT_TRUE(host.rootObj.contains(Joystick::find(1)->outerImage.get()));
  Joystick::removeJoystick(1);
  // Id 9 was never added. Removing it does nothing, and the setters below must likewise accept an
  // unknown id.
  Joystick::removeJoystick(9);
  EXPECT_EQ(host.rootObj.numChildren(), 0);
  EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
  EXPECT_FALSE(Joystick::isJoystickPressed(1));
  Joystick::setJoystickAlpha(9, true, 0.5);
  Joystick::setJoystickCenter(9, 1, 1);
}

TEST_F(OnScreenStick, AlphasFollowPressAndRelease) {
  auto j = fixedStick();
  // The last argument picks the state the alpha belongs to: true for idle, false for pressed. The
  // ring is therefore 0.25 at rest and 1 while held, the knob 1 at rest and 0.75 while held.
  Joystick::setJoystickAlpha(1, true, 0.25, true);
  Joystick::setJoystickAlpha(1, false, 0.75, false);
  EXPECT_DOUBLE_EQ(j->outerImage->alpha(), 0.25);
  j->onBegin(0, 100, 100);
  EXPECT_DOUBLE_EQ(j->outerImage->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(j->innerImage->alpha(), 0.75);
  j->onEnd(0);
  EXPECT_DOUBLE_EQ(j->outerImage->alpha(), 0.25);
  EXPECT_DOUBLE_EQ(j->innerImage->alpha(), 1.0);
}

}  // namespace
