// One engine step of an actor: mouse state, collisions, motion, listeners, screen state; and
// the drawing transform with smooth motion.
#include <cmath>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/models/Actor.h"
#include "engine/models/scene/Layer.h"
#include "physics/dynamics/KpBody.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308402;
constexpr double kRadiansPerDegree = 0.01745329251994278;

// NaN counts as different even from itself, so a pose holding NaN marks the matrix for update at
// every step.
bool differs(double a, double b) { return !(a == b); }

// One axis of the smooth motion: the drawn value moves toward the real one.
double smoothStep(double drawn, double real, double e, double m, double k, double maxMove) {
  // Gaps beyond k close by the fraction m, but by no less than k, so the drawn value can't creep
  // ever more slowly. With drawn 0, m 0.2, k 1 and maxMove 50, a real value of 10 gives 2, 3 gives
  // 1, and 60 jumps straight to 60.
  if (e > k) {
    if (m * e > k) return e > maxMove ? real : drawn + m * e;
    return drawn + k;
  }
  if (e < -k) {
    if (m * e < -k) return e < -maxMove ? real : drawn + m * e;
    return drawn - k;
  }
  // A gap of at most k ends here, landing exactly on the real value without overshooting it.
  return real;
}

}  // namespace

// HUD and alwaysSimulate actors return at once on this path; they are stepped only by a call of
// innerUpdate that passes false.
void Actor::update(double elapsedTime) { innerUpdate(elapsedTime, true); }

// Type IDs and group keys share one listener table, so both are looked up there once the actor's
// own count is zero. The answer decides whether a step does any collision handling.
bool Actor::someoneListensForCollisions() const {
  if (collisionListenerCount > 0) return true;
  Engine* e = Engine::engine;
  if (e == nullptr || !e->collisionListeners) return false;
  return e->collisionListeners->count(typeID) > 0 || e->collisionListeners->count(groupKey(groupID)) > 0;
}

// Runs the states 1 entered, 2 staying, 3 pressed, 4 held, 5 released, -1 left and 0 away. One
// step can report several: entering with the button just pressed calls the listeners with 1 and
// then 3.
void Actor::runMouseStateMachine() {
  const bool over = isMouseOver();
  const int32_t old = mouseState;
  if (over) {
    if (old < 1) {
      mouseState = 1;
      Engine::invokeListeners2(mouseOverListeners, mouseState);
    } else {
      // Staying over the actor is stored without a call; only a button state below reports
      // anything further.
      mouseState = 2;
    }
    if (Input::mousePressed) {
      mouseState = 3;
      Engine::invokeListeners2(mouseOverListeners, mouseState);
    } else if (Input::mouseDown) {
      mouseState = 4;
      Engine::invokeListeners2(mouseOverListeners, mouseState);
    }
    // Not chained to the press test, so a press and a release within one step report both 3 and 5.
    if (Input::mouseReleased) {
      mouseState = 5;
      Engine::invokeListeners2(mouseOverListeners, mouseState);
    }
  } else if (old >= 1) {
    mouseState = -1;
    Engine::invokeListeners2(mouseOverListeners, mouseState);
  } else if (old == -1) {
    // The left state lasts one step and falls back to 0 silently.
    mouseState = 0;
  }
}

void Actor::innerUpdate(double elapsedTime, bool hudCheck) {
  if (paused || isCamera || dying || dead || destroyed) return;
  if (hudCheck && (isHUD || alwaysSimulate)) return;

  if (mouseOverListeners && !mouseOverListeners->empty()) runMouseStateMachine();

  // Under normal physics collisions are handled before the body's position is copied; under simple
  // physics they wait until internalUpdate has moved the actor.
  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && someoneListensForCollisions()) handleCollisions();

  internalUpdate(elapsedTime, true);

  if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
    if (someoneListensForCollisions()) handleCollisionsSimple();
    // Runs even when nobody listens, so removed collision records don't pile up.
    disposeRemovedCollisionInfo();
  }

  if (physicsMode != PhysicsMode::MINIMAL_PHYSICS && whenUpdatedListeners) {
    Engine::invokeListeners2(whenUpdatedListeners, elapsedTime);
  }

  bool positionWatched = positionListenerCount > 0;
  if (!positionWatched && Engine::engine != nullptr && Engine::engine->typeGroupPositionListeners) {
    const auto& table = *Engine::engine->typeGroupPositionListeners;
    positionWatched = table.count(typeID) > 0 || table.count(groupKey(groupID)) > 0;
  }
  // While nobody watches, the stored screen and scene states stay as they were, and the next check
  // compares with those older values.
  if (positionWatched) checkScreenState();

  if (label != nullptr) label->setAlpha(alpha());
}

// Without a body the pose is integrated from the speeds here; with one it is read back from the
// physics, so speeds and gravity are not applied a second time.
void Actor::internalUpdate(double elapsedTime, bool advanceAnimation) {
  if (paused) return;

  if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS && !ignoreGravity && !isHUD && Engine::engine != nullptr) {
      xSpeed += elapsedTime * Engine::engine->gravityX * 0.001;
      ySpeed += elapsedTime * Engine::engine->gravityY * 0.001;
    }
    if (xSpeed != 0 || ySpeed != 0) {
      recomputeCorner();
      // Equals elapsedTime / (10 * STEP_SIZE): when elapsedTime is one STEP_SIZE the factor is
      // 0.1, and a speed of 30 moves the actor by 3.
      const double perStep = elapsedTime * (10.0 / Engine::STEP_SIZE) * 0.01;
      moveActorBy(xSpeed * perStep, ySpeed * perStep, false);
    }
    if (rSpeed != 0) realAngle += rSpeed * elapsedTime * 0.001;
    // Comes after the turn above, so a fixed rotation wins over any rSpeed set meanwhile.
    if (fixedRotation) {
      realAngle = 0;
      rSpeed = 0;
    }
  } else if (body != nullptr) {
    const physics::KpVec2& p = body->getPosition();
    realX = Engine::physicsScale * p.x;
    realY = Engine::physicsScale * p.y;
    recomputeCorner();
    realAngle = body->getAngle() * kDegreesPerRadian;
  }

  // Must compare before the last values are overwritten below. The flag is only raised here, never
  // lowered.
  if (differs(realX, lastX) || differs(realY, lastY) || differs(realAngle, lastAngle) ||
      differs(realScaleX, lastScale.x) || differs(realScaleY, lastScale.y)) {
    updateMatrix = true;
  }
  lastX = realX;
  lastY = realY;
  lastAngle = realAngle;
  lastScale.x = realScaleX;
  lastScale.y = realScaleY;

  if (advanceAnimation && currAnimation != nullptr) currAnimation->update(elapsedTime);
}

void Actor::checkScreenState() {
  const bool onScreen = isOnScreen();
  // Being on screen implies being in the scene, so an actor visible just outside the scene's
  // bounds has not left it.
  const bool inScene = onScreen || isInScene();
  const bool enteredScreen = onScreen && !lastScreenState;
  const bool exitedScreen = !onScreen && lastScreenState;
  const bool enteredScene = inScene && !lastSceneState;
  const bool exitedScene = !inScene && lastSceneState;

  Engine::invokeListeners5(positionListeners, enteredScreen, exitedScreen, enteredScene, exitedScene);

  // The shared pointers keep both lists alive during the calls, even if a listener removes their
  // entries from the table.
  std::shared_ptr<PositionListeners> groupList, typeList;
  if (Engine::engine != nullptr && Engine::engine->typeGroupPositionListeners) {
    auto& table = *Engine::engine->typeGroupPositionListeners;
    if (auto it = table.find(groupKey(groupID)); it != table.end()) groupList = it->second;
    if (auto it = table.find(typeID); it != table.end()) typeList = it->second;
  }
  Actor* self = this;
  if (groupList) Engine::invokeListeners6(groupList, self, enteredScreen, exitedScreen, enteredScene, exitedScene);
  if (typeList) Engine::invokeListeners6(typeList, self, enteredScreen, exitedScreen, enteredScene, exitedScene);

  // Stored after all calls, so listeners still find the previous states in these fields.
  lastScreenState = onScreen;
  lastSceneState = inScene;
}

bool Actor::isOnScreen() {
  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body != nullptr && !body->isActive()) return false;
  const double x = getX(true), y = getY(true);
  const double left = Engine::cameraX / Engine::SCALE;
  const double top = Engine::cameraY / Engine::SCALE;
  // Touching the left or top edge counts as on screen, touching the right or bottom doesn't. With
  // cameraX 640, SCALE 2, no padding and width 32, the left edge is 320: x 288 is on screen, 287
  // is not.
  return x + cacheWidth >= left - Engine::paddingLeft && y + cacheHeight >= top - Engine::paddingTop &&
         x < left + Engine::screenWidth + Engine::paddingRight && y < top + Engine::screenHeight + Engine::paddingBottom;
}

bool Actor::isInScene() {
  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body != nullptr && !body->isActive()) return false;
  const double x = getX(true), y = getY(true);
  return x + cacheWidth >= 0 && y + cacheHeight >= 0 && x < Engine::sceneWidth && y < Engine::sceneHeight;
}

// Brings the cursor into the actor's coordinates and tests it against the scaled box; a rotated
// actor is handled by turning the cursor instead of the box.
bool Actor::isMouseOver() {
  double px, py;
  Engine* e = Engine::engine;
  if (isHUD) {
    const double hx = e != nullptr && e->hudLayer ? e->hudLayer->x() : 0;
    const double hy = e != nullptr && e->hudLayer ? e->hudLayer->y() : 0;
    px = (Input::mouseX - hx) / Engine::SCALE;
    py = (Input::mouseY - hy) / Engine::SCALE;
  } else {
    const double sfx = layer != nullptr ? layer->scrollFactorX : 1;
    const double sfy = layer != nullptr ? layer->scrollFactorY : 1;
    px = (Input::mouseX + Engine::cameraX * sfx) / Engine::SCALE;
    py = (Input::mouseY + Engine::cameraY * sfy) / Engine::SCALE;
  }
  // Mirrored actors have negative scales; the absolute value keeps left below right.
  const double sx = std::fabs(scaleX()), sy = std::fabs(scaleY());
  const double ox = currOrigin.x, oy = currOrigin.y;
  const double w = cacheWidth, h = cacheHeight;
  if (physicsMode != PhysicsMode::NORMAL_PHYSICS && (ox != w * 0.5 || oy != h * 0.5)) recomputeCorner();

  // The box grows about the origin: with colX 100, origin 16, width 32 and scale 2 it runs from 84
  // to 148.
  double left = colX - (sx - 1) * ox;
  double top = colY - (sy - 1) * oy;
  double right = left + sx * w;
  double bottom = top + sy * h;

  if (rotation() != 0) {
    const double a = rotation() * kRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    const double Px = colX + ox, Py = colY + oy;
    const double dx = px - Px, dy = py - Py;
    // Turns the cursor back by the actor's angle about its origin: at 90 degrees, a cursor 10
    // below the origin is tested as 10 to its right.
    px = Px + dx * c + dy * s;
    py = Py - dx * s + dy * c;
  }
  if (isHUD && e != nullptr && !e->isHUDZoomable) {
    left /= e->zoomMultiplier;
    top /= e->zoomMultiplier;
    right /= e->zoomMultiplier;
    bottom /= e->zoomMultiplier;
  }
  return left <= px && top <= py && px < right && py < bottom;
}

// These four test the box anew on each call and don't depend on mouseState, so they work without
// mouse listeners.
bool Actor::isMouseHover() { return isMouseOver() && !Input::mouseDown; }
bool Actor::isMouseDown() { return isMouseOver() && Input::mouseDown; }
bool Actor::isMousePressed() { return isMouseOver() && Input::mousePressed; }
bool Actor::isMouseReleased() { return isMouseOver() && Input::mouseReleased; }

void Actor::updateDrawingMatrix(bool force) {
  if (paused && !force) return;

  if (smoothMove) {
    // The first call starts at the real position; otherwise the actor would glide in from wherever
    // drawX and drawY began.
    if (!firstMove) {
      drawX = realX;
      drawY = realY;
      firstMove = true;
    }
    moveXDistance = realX - drawX;
    moveYDistance = realY - drawY;
    drawX = smoothStep(drawX, realX, moveXDistance, moveMultiplier, minMove, maxMove);
    drawY = smoothStep(drawY, realY, moveYDistance, moveMultiplier, minMove, maxMove);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS || body == nullptr) {
    drawX = realX;
    drawY = realY;
  } else {
    drawX = Engine::physicsScale * body->getPosition().x;
    drawY = Engine::physicsScale * body->getPosition().y;
  }

  transformPoint.x = Engine::SCALE * (currOrigin.x - cacheWidth * 0.5);
  transformPoint.y = Engine::SCALE * (currOrigin.y - cacheHeight * 0.5);

  transformMatrix.identity();
  // The order matters: the origin is moved to zero first, so scaling and rotation act about it,
  // and the final translation then puts it at the drawn position.
  transformMatrix.translate(-transformPoint.x, -transformPoint.y);
  transformMatrix.scale(realScaleX, realScaleY);
  if (realAngle != 0) transformMatrix.rotate(realAngle * kRadiansPerDegree);
  if (Config::pixelsnap) {
    // Rounding precedes scaling, so positions snap to whole unscaled units: at SCALE 2, 10.4 is
    // drawn at 20 and 10.5 at 22.
    transformMatrix.translate(platform::roundHalfUp(drawX) * Engine::SCALE, platform::roundHalfUp(drawY) * Engine::SCALE);
  } else {
    transformMatrix.translate(drawX * Engine::SCALE, drawY * Engine::SCALE);
  }

  if (!transformObj) transformObj.emplace(transform());
  transformObj->setMatrix(transformMatrix);
}

// The last values stay untouched, so the next internalUpdate can notice the jump. A body is not
// moved: under normal physics its position replaces these values again.
void Actor::resetReal(double x, double y) {
  realX = x;
  realY = y;
  recomputeCorner();
}

}  // namespace kettrin::models
