// Place and motion of actors in the physics and the simple branch, mouse and screen states,
// smooth motion, the drawing transform and the origin point, at several asset scales.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actor_Fixture.h"
#include "engine/Config.h"
#include "engine/Input.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "physics/dynamics/KpBody.h"

using kettrin::Engine;
using kettrin::Input;
using kettrin::models::Actor;
using kettrin::models::PhysicsMode;
using kettrin::testing::ActorFixture;

namespace {

// Radians in one degree: getAngle answers in radians, so 90 degrees comes back as 90 x k, about
// 1.5708.
constexpr double k = 0.01745329251994278;

// The parameter is the asset scale. Positions and speeds of actors are expected to be the same at
// each scale, while camera, mouse and drawing values are multiplied by it.
class AtScale : public ::testing::TestWithParam<double> {};

TEST_P(AtScale, PositionsInBothBranches) {
  ActorFixture world(false, GetParam());
  for (int32_t mode : {PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS, PhysicsMode::MINIMAL_PHYSICS}) {
    SCOPED_TRACE(PhysicsMode::toString(mode));
    Actor* a = world.makeActor(mode, 100, 100, 20, 10);
    a->cacheWidth = 20;
    a->cacheHeight = 10;
    // setXY gives the top left corner. With a width of 20 and the origin at the centre, x 30 puts
    // realX at 30 + 10 = 40.
    a->setXY(30, 40);
    a->internalUpdate(0, false);
    EXPECT_DOUBLE_EQ(a->getX(false), 30);
    EXPECT_DOUBLE_EQ(a->getY(false), 40);
    EXPECT_DOUBLE_EQ(a->realX, 40) << "the origin is the frame centre";
    EXPECT_DOUBLE_EQ(a->colX, 30);
    a->setX(12.4);
    // The zero-time update carries the new position into the values read below; no motion is
    // added.
    a->internalUpdate(0, false);
    EXPECT_DOUBLE_EQ(a->getX(true), 12);
    EXPECT_DOUBLE_EQ(a->getX(false), 12.4);
    // From 12.4 the centre is 22.4, but the actor with a body reports the whole number 22.
    EXPECT_DOUBLE_EQ(a->getXCenter(), mode == PhysicsMode::NORMAL_PHYSICS ? 22 : 22.4);
    // The camera is kept in scaled pixels, the screen position in unscaled ones: 12 - 10 = 2 at
    // each scale.
    Engine::cameraX = 10 * Engine::SCALE;
    EXPECT_DOUBLE_EQ(a->getScreenX(), 2);
    Engine::cameraX = 0;

    a->setXVelocity(3);
    a->accelerateY(-2);
    EXPECT_DOUBLE_EQ(a->getXVelocity(), 3);
    EXPECT_DOUBLE_EQ(a->getYVelocity(), -2);
    a->setAngle(90, false);
    EXPECT_NEAR(a->getAngle(), 90 * k, 1e-12);
    EXPECT_NEAR(a->getAngleInDegrees(), 90, 1e-9);
  }
}

TEST_P(AtScale, SimpleMotionIntegratesSpeedAndGravity) {
  ActorFixture world(false, GetParam());
  world.engine().gravityY = 100;
  Actor* simple = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 100, 100, 10, 10);
  Actor* minimal = world.makeActor(PhysicsMode::MINIMAL_PHYSICS, 100, 100, 10, 10);
  simple->xSpeed = 10;  // 10 units a second: one pixel per 10 ms step
  minimal->xSpeed = 10;
  // Gravity is added to the speed before the speed moves the actor. The vertical speed becomes 100
  // x 10 x 0.001 = 1, and that new speed moves it 1 x 10 x 0.01 = 0.1, to 100.1. Were the order
  // reversed, realY would still be 100 after this step.
  simple->internalUpdate(10, false);
  minimal->internalUpdate(10, false);
  EXPECT_DOUBLE_EQ(simple->realX, 101);
  EXPECT_DOUBLE_EQ(simple->ySpeed, 1) << "gravity x elapsed x 0.001";
  EXPECT_DOUBLE_EQ(simple->realY, 100.1);
  EXPECT_DOUBLE_EQ(minimal->ySpeed, 0) << "minimal actors get no gravity";

  // 100 x 0.01 = 1 is added to the speed of 10.
  simple->push(1, 0, 100);
  EXPECT_DOUBLE_EQ(simple->xSpeed, 11) << "push adds a hundredth";
  simple->applyImpulse(0, -2, 3);
  EXPECT_DOUBLE_EQ(simple->ySpeed, -2);
  // Torque counts against the direction of rSpeed, so 5 takes it from 0 to -5.
  simple->applyTorque(5);
  EXPECT_DOUBLE_EQ(simple->rSpeed, -5);
  // From here torque is ignored. The old speed of -5 is not cleared, so the update itself must
  // leave the angle alone.
  simple->disableRotation();
  simple->applyTorque(5);
  EXPECT_DOUBLE_EQ(simple->rSpeed, -5);
  simple->internalUpdate(10, false);
  EXPECT_EQ(simple->realAngle, 0) << "fixed rotation keeps the angle at 0";
}

TEST_P(AtScale, DrawingTransformSnapsAndSmooths) {
  ActorFixture world(false, GetParam());
  const double S = Engine::SCALE;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 10.5, -10.5, 20, 20);
  a->currOrigin = platform::Point(10, 10);
  kettrin::Config::pixelsnap = true;
  a->updateDrawingMatrix();
  // Halves round upwards, not away from zero: 10.5 becomes 11 and -10.5 becomes -10. The snapping
  // comes before the scale, so the results are whole numbers times S.
  EXPECT_DOUBLE_EQ(a->transformMatrix.tx, 11 * S);
  EXPECT_DOUBLE_EQ(a->transformMatrix.ty, -10 * S);
  kettrin::Config::pixelsnap = false;
  a->updateDrawingMatrix();
  EXPECT_DOUBLE_EQ(a->transformMatrix.tx, 10.5 * S);
  EXPECT_DOUBLE_EQ(a->transform().matrix().tx, 10.5 * S);

  a->enableSmoothMotion();
  a->realX = 0;
  a->updateDrawingMatrix();  // first smooth redraw starts at the real position
  struct Case {
    double distance, moved;
  };
  // Each case puts the drawn position back to 0, so realX is the gap to close. A gap of 2 is
  // closed at once, 6 by half, 30 by 0.33 of the way, which is 9.9, and a very large one is a jump
  // that is not smoothed.
  for (Case c : {Case{2, 2}, Case{6, 3}, Case{30, 9.9}, Case{100000, 100000}}) {
    a->drawX = 0;
    a->realX = c.distance;
    a->updateDrawingMatrix();
    EXPECT_NEAR(a->drawX, c.moved, 1e-9) << "distance " << c.distance;
  }
}

TEST_P(AtScale, MouseStatesOverSteps) {
  ActorFixture world(false, GetParam());
  const double S = Engine::SCALE;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 50, 50, 20, 20);  // covers 40..60
  std::vector<int32_t> codes;
  // One step may report several codes, so they are collected in one flat row and compared in order
  // at the end.
  a->mouseOverListeners->add([&](int32_t code, kettrin::models::MouseOverListeners&) { codes.push_back(code); });
  auto at = [&](double x, double y, bool down, bool pressed, bool released) {
    // Mouse positions are in scaled pixels, so the same point of the actor is hit at each scale.
    Input::mouseX = x * S;
    Input::mouseY = y * S;
    Input::mouseDown = down;
    Input::mousePressed = pressed;
    Input::mouseReleased = released;
    a->innerUpdate(10, false);
  };
  at(45, 45, true, true, false);   // arrives as the button goes down: 1, 3
  at(45, 45, true, false, false);  // held: 4
  at(45, 45, false, false, true);  // released: 5
  at(45, 45, false, false, false); // hovering: silent
  at(100, 45, false, false, false);  // leaves: -1
  at(100, 45, false, false, false);  // outside: silent, state 0
  EXPECT_EQ(a->mouseState, 0);
  at(60, 45, false, false, false);   // right edge is outside
  at(40, 40, true, true, true);      // left/top edge inside; pressed and released in one step: 1, 3, 5
  EXPECT_EQ(codes, (std::vector<int32_t>{1, 3, 4, 5, -1, 1, 3, 5}));
  // The button flags are static and would otherwise reach the next test.
  Input::mouseDown = Input::mousePressed = Input::mouseReleased = false;
}

TEST_P(AtScale, ScreenAndSceneStates) {
  ActorFixture world(false, GetParam());
  Actor* a = world.makeActor(PhysicsMode::MINIMAL_PHYSICS, 100, 100, 20, 20);
  std::vector<std::vector<bool>> calls;
  a->positionListeners->add([&](bool es, bool xs, bool en, bool xn, kettrin::models::ActorPositionListeners&) {
    calls.push_back({es, xs, en, xn});
  });
  // The listener was put straight into the list, so the count is set by hand here.
  a->positionListenerCount = 1;
  a->innerUpdate(10, false);
  a->innerUpdate(10, false);
  a->setXY(Engine::screenWidth, 100);  // touching the right edge of the view: off screen
  a->innerUpdate(10, false);
  a->setXY(-20, 100);  // touching the left edge: on screen again
  a->innerUpdate(10, false);
  a->setXY(5000, 100);  // off the scene too
  a->innerUpdate(10, false);
  // The four flags are entering and leaving the screen, then entering and leaving the scene. Each
  // is true only in the step where the change happens, and the callback also runs when nothing
  // changed, as in the second row. At x 1136 the actor leaves the view but is still inside the
  // scene, which is 2000 wide; at 5000 it leaves both in one step.
  EXPECT_EQ(calls, (std::vector<std::vector<bool>>{{true, false, true, false},
                                                   {false, false, false, false},
                                                   {false, true, false, false},
                                                   {true, false, false, false},
                                                   {false, true, false, true}}));
}

INSTANTIATE_TEST_SUITE_P(Scales, AtScale, ::testing::Values(1.0, 1.5, 2.0));

TEST(ActorMotion, OriginPointKeepsTheCornerAndTheTurnedImage) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 100, 100, 20, 20);
  a->setOriginPoint(10, 10);  // the frame centre: nothing moves
  EXPECT_EQ(a->realX, 100);
  // The origin moves by 5 and 2, and the position moves with it to 105, 102. The corner stays at
  // 105 - 15 = 90, which is checked below after resetReal.
  a->setOriginPoint(15, 12);  // unrotated: the position follows, the corner stays
  EXPECT_EQ(a->realX, 105);
  EXPECT_EQ(a->realY, 102);
  a->resetReal(a->realX, a->realY);
  EXPECT_EQ(a->colX, 90);

  for (double angle : {90.0, -90.0}) {
    SCOPED_TRACE(angle);
    Actor* b = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 100, 100, 20, 20);
    b->setOriginPoint(12, 10);
    // setOriginPoint has just moved the position, so it is put back to 100 before the angle is set
    // and the second move is measured.
    b->realX = 100;
    b->realY = 100;
    b->realAngle = angle;
    b->setOriginPoint(10, 10);
    EXPECT_EQ(b->currOffset.x, 0);
    EXPECT_NEAR(b->realX, 100, 1e-9);
    // The origin moves by -2 along the image's own x axis. Turned by 90 degrees that axis points
    // down the scene, so y changes to 98; turned the other way it becomes 102. The position in x
    // does not change.
    EXPECT_NEAR(b->realY, angle > 0 ? 98 : 102, 1e-9);
  }
}

TEST(ActorMotion, LayerOrderAmongSiblings) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  Actor* b = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  Actor* c = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  // The container lives on the stack and is destroyed before the fixture, while the actors belong
  // to the engine.
  platform::Sprite box;
  box.addChild(a);
  box.addChild(b);
  box.addChild(c);
  // With three children the valid places are 0 to 2, and a value outside them is cut to the
  // nearest end.
  a->setZIndex(100);
  EXPECT_EQ(a->getZIndex(), 2);
  a->setZIndex(-5);
  EXPECT_EQ(a->getZIndex(), 0);
  a->moveDown();
  EXPECT_EQ(a->getZIndex(), 0);
  // The order is a, b, c again, so c is already on top and moving it up changes nothing.
  c->moveUp();
  EXPECT_EQ(c->getZIndex(), 2);
  a->moveToTop();
  EXPECT_EQ(a->getZIndex(), 2);
  // Lets go of the actors before the container is destroyed, while all three are still alive.
  box.removeChildren();
}

}  // namespace
