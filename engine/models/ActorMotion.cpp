// Identity, layer, place and motion of an actor. Each operation has a physics branch (it acts
// on the body) and a simple branch (it acts on the actor's own fields).
#include <cmath>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorTweenProperties.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Layer.h"
#include "physics/collision/shapes/KpMassData.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"

namespace kettrin::models {

namespace {

constexpr double k = 0.01745329251994278;  // degrees to radians
constexpr double K = 57.29577951308402;    // radians to degrees

}  // namespace

// The switch between the two branches. It is false for a NORMAL_PHYSICS actor without a body, as
// after destroy(); many setters then do nothing, because their simple branch asks for another
// mode, while many getters fall back to the actor's own fields.
bool Actor::usesBody() const { return physicsMode == PhysicsMode::NORMAL_PHYSICS && body != nullptr; }

// The body's group has precedence over the actor's field, and getGroup looks up this same number.
int32_t Actor::getGroupID() const { return usesBody() ? body->groupID : groupID; }

actor::Group* Actor::getGroup() const {
  Engine* e = Engine::engine;
  if (e == nullptr || !e->groups) return nullptr;
  auto it = e->groups->find(getGroupID());
  return it != e->groups->end() ? it->second.get() : nullptr;
}

// -1 stands for having no layer, here and in getLayerOrder.
int32_t Actor::getLayerID() const { return layer != nullptr ? layer->ID : -1; }
std::string Actor::getLayerName() const { return layer != nullptr ? layer->layerName : std::string(); }
int32_t Actor::getLayerOrder() const { return layer != nullptr ? layer->order : -1; }

// An actor without a type (regions, terrain, the tile terrain actor) does not take part in pause.
bool Actor::isPausable() const { return type != nullptr && type->pausable; }

// Stops the actor's own tweens, those of each behaviour's script, and the body. unpause must
// reverse the same three, or a part would stay stopped.
void Actor::pause() {
  if (!isPausable()) return;
  if (tweenProps) tweenProps->pause();
  if (behaviors) {
    for (const auto& b : behaviors->behaviors) {
      if (b && b->script) b->script->pauseTweens();
    }
  }
  paused = true;
  if (usesBody()) body->setPaused(true);
}

void Actor::unpause() {
  if (!isPausable()) return;
  if (tweenProps) tweenProps->unpause();
  if (behaviors) {
    for (const auto& b : behaviors->behaviors) {
      if (b && b->script) b->script->unpauseTweens();
    }
  }
  paused = false;
  if (usesBody()) body->setPaused(false);
}

// HUD actors are refused, here and in the four order methods below; unanchorFromScreen is the way
// to take them off the screen layer.
void Actor::moveToLayer(scene::Layer* target) {
  if (isHUD || target == nullptr || Engine::engine == nullptr) return;
  Engine::engine->moveActorToLayer(this, target);
}

void Actor::bringToFront() {
  if (!isHUD && Engine::engine != nullptr) Engine::engine->bringToFront(this);
}
void Actor::bringForward() {
  if (!isHUD && Engine::engine != nullptr) Engine::engine->bringForward(this);
}
void Actor::sendToBack() {
  if (!isHUD && Engine::engine != nullptr) Engine::engine->sendToBack(this);
}
void Actor::sendBackward() {
  if (!isHUD && Engine::engine != nullptr) Engine::engine->sendBackward(this);
}

// Child index 0 is the bottom and numChildren() - 1 the top. The methods from here to setZIndex
// reorder the actor within its parent directly, without the engine, and so have no HUD test.
void Actor::moveToBottom() {
  if (parent() != nullptr) parent()->setChildIndex(this, 0);
}
void Actor::moveToTop() {
  if (parent() != nullptr) parent()->setChildIndex(this, parent()->numChildren() - 1);
}
void Actor::moveDown() {
  if (parent() == nullptr) return;
  const int32_t i = parent()->getChildIndex(this);
  // An actor already at the bottom stays there; moveUp has the same guard at the other end.
  if (i > 0) parent()->setChildIndex(this, i - 1);
}
void Actor::moveUp() {
  if (parent() == nullptr) return;
  const int32_t i = parent()->getChildIndex(this);
  if (i < parent()->numChildren() - 1) parent()->setChildIndex(this, i + 1);
}
int32_t Actor::getZIndex() const { return parent() != nullptr ? parent()->getChildIndex(this) : 0; }
void Actor::setZIndex(int32_t z) {
  if (parent() == nullptr) return;
  const int32_t last = parent()->numChildren() - 1;
  // Out-of-range values are clamped: among five children, 9 becomes 4 and -3 becomes 0.
  if (z >= last) z = last;
  if (z < 0) z = 0;
  parent()->setChildIndex(this, z);
}

// Gives the left edge, worked out from the centre. With realX 100, cacheWidth 33 and no offset,
// the half width is floored to 16 and the result is 84.
double Actor::getX(bool rounded) const {
  double x;
  if (Engine::NO_PHYSICS || physicsMode != PhysicsMode::NORMAL_PHYSICS || body == nullptr) {
    x = realX - std::floor(cacheWidth / 2) - currOffset.x;
  } else if (isRegion || isTerrainRegion) {
    // Regions subtract the exact half, 16.5 for a width of 33, and take no animation offset into
    // account.
    x = body->getPosition().x * Engine::physicsScale - cacheWidth / 2;
  } else {
    x = body->getPosition().x * Engine::physicsScale - std::floor(cacheWidth / 2) - currOffset.x;
  }
  // Rounds to the nearest whole number with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
  return rounded ? std::floor(x + 0.5) : x;
}

double Actor::getY(bool rounded) const {
  double y;
  if (Engine::NO_PHYSICS || physicsMode != PhysicsMode::NORMAL_PHYSICS || body == nullptr) {
    y = realY - std::floor(cacheHeight / 2) - currOffset.y;
  } else if (isRegion || isTerrainRegion) {
    y = body->getPosition().y * Engine::physicsScale - cacheHeight / 2;
  } else {
    y = body->getPosition().y * Engine::physicsScale - std::floor(cacheHeight / 2) - currOffset.y;
  }
  return rounded ? std::floor(y + 0.5) : y;
}

// With a body the centre is rounded to a whole pixel; in the simple branch it is returned
// unrounded.
double Actor::getXCenter() const {
  if (!usesBody()) return realX - currOffset.x;
  return std::floor(body->getWorldCenter().x * Engine::physicsScale - currOffset.x + 0.5);
}

double Actor::getYCenter() const {
  if (!usesBody()) return realY - currOffset.y;
  return std::floor(body->getWorldCenter().y * Engine::physicsScale - currOffset.y + 0.5);
}

// The camera position is divided by SCALE to bring it to the actor's units: getX() 300, cameraX
// 200 and SCALE 2 give 200. A HUD actor does not move with the camera, so its place is already a
// screen place.
double Actor::getScreenX() const {
  if (isHUD) return getX();
  return getX() - Engine::cameraX / Engine::SCALE;
}

double Actor::getScreenY() const {
  if (isHUD) return getY();
  return getY() - Engine::cameraY / Engine::SCALE;
}

// The last step of setX, setY and setXY. With snapOnSet the drawn place jumps to the real one at
// once; without it drawX and drawY are left as they are. The matrix is marked for an update either
// way.
void Actor::afterPlacement() {
  if (snapOnSet) {
    drawX = realX;
    drawY = realY;
  }
  updateMatrix = true;
}

// Turns a left edge into a centre, the reverse of getX for ordinary actors: x 84 with cacheWidth
// 33 and no offset gives 100. resetSpeed has an effect only in the body branch.
void Actor::setX(double x, bool resetSpeed, bool noCollision) {
  if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
    realX = std::floor(cacheWidth / 2) + x + currOffset.x;
    // realX was written directly, without moveActorBy, so the corner has to be worked out again
    // from it.
    recomputeCorner();
  } else if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
    // The move is relative, so the present realX is subtracted from the target. The last argument
    // is false in one case only: continuousCollision is on and the caller did not ask for
    // noCollision.
    moveActorBy(std::floor(cacheWidth / 2) + x + currOffset.x - realX, 0, !(continuousCollision && !noCollision));
  } else if (body != nullptr) {
    // For a region x is used as the body's position itself, with no half width or offset added.
    const double px = (isRegion || isTerrainRegion) ? x : std::floor(cacheWidth / 2) + x + currOffset.x;
    dummy.x = px / Engine::physicsScale;
    // setPosition takes both coordinates, so the present y is copied to leave it unchanged. dummy
    // is a reused member that holds nothing of value between calls.
    dummy.y = body->getPosition().y;
    body->setPosition(dummy);
    if (resetSpeed) body->setLinearVelocity(zero);
  }
  afterPlacement();
}

void Actor::setY(double y, bool resetSpeed, bool noCollision) {
  if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
    realY = std::floor(cacheHeight / 2) + y + currOffset.y;
    recomputeCorner();
  } else if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
    moveActorBy(0, std::floor(cacheHeight / 2) + y + currOffset.y - realY, !(continuousCollision && !noCollision));
  } else if (body != nullptr) {
    const double py = (isRegion || isTerrainRegion) ? y : std::floor(cacheHeight / 2) + y + currOffset.y;
    dummy.x = body->getPosition().x;
    dummy.y = py / Engine::physicsScale;
    body->setPosition(dummy);
    if (resetSpeed) body->setLinearVelocity(zero);
  }
  afterPlacement();
}

// Sets both axes in one step. In simple mode this makes a single diagonal move, where setX
// followed by setY would make two moves and pass through the corner between them.
void Actor::setXY(double x, double y, bool resetSpeed, bool noCollision) {
  if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
    realX = std::floor(cacheWidth / 2) + x + currOffset.x;
    realY = std::floor(cacheHeight / 2) + y + currOffset.y;
    recomputeCorner();
  } else if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
    moveActorBy(std::floor(cacheWidth / 2) + x + currOffset.x - realX,
                std::floor(cacheHeight / 2) + y + currOffset.y - realY, !(continuousCollision && !noCollision));
  } else if (body != nullptr) {
    const bool area = isRegion || isTerrainRegion;
    const double px = area ? x : std::floor(cacheWidth / 2) + x + currOffset.x;
    const double py = area ? y : std::floor(cacheHeight / 2) + y + currOffset.y;
    dummy.x = px / Engine::physicsScale;
    dummy.y = py / Engine::physicsScale;
    body->setPosition(dummy);
    if (resetSpeed) body->setLinearVelocity(zero);
  }
  afterPlacement();
}

// Goes through setX, which picks the branch for the physics mode and ends with afterPlacement.
void Actor::setXCenter(double x) { setX(x - getWidth() / 2); }
void Actor::setYCenter(double y) { setY(y - getHeight() / 2); }

// The reverse of getScreenX: the camera's share is added back, except for a HUD actor.
void Actor::setScreenX(double x) {
  if (isHUD) {
    setX(x);
  } else {
    setX(x + Engine::cameraX / Engine::SCALE);
  }
}

void Actor::setScreenY(double y) {
  if (isHUD) {
    setY(y);
  } else {
    setY(y + Engine::cameraY / Engine::SCALE);
  }
}

// Puts this actor on the other one's centre in a single jump. The two may be in different physics
// modes, so the target is first brought to the units of this actor's branch.
void Actor::follow(Actor* other) {
  if (other == nullptr) return;
  if (usesBody()) {
    // A simple-mode other has no body: go to its centre in pixels.
    if (other->usesBody()) {
      body->setPosition(other->body->getWorldCenter());
    } else {
      body->setPosition(physics::KpVec2(Engine::toPhysicalUnits(other->getXCenter()),
                                        Engine::toPhysicalUnits(other->getYCenter())));
    }
    return;
  }
  // The simple branch moves by a difference, so it subtracts the present realX and realY from the
  // target.
  moveActorBy(other->getXCenter() - realX, other->getYCenter() - realY, true, false);
}

void Actor::followWithOffset(Actor* other, int32_t dx, int32_t dy) {
  if (other == nullptr) return;
  if (usesBody()) {
    // target is a copy, so adding the offset does not shift the other body's centre.
    physics::KpVec2 target = other->usesBody()
                                 ? other->body->getWorldCenter()
                                 : physics::KpVec2(Engine::toPhysicalUnits(other->getXCenter()),
                                                   Engine::toPhysicalUnits(other->getYCenter()));
    // The offset is given in pixels and the body works in physical units: at a physicsScale of 10,
    // a dx of 20 adds 2.
    target.x += dx / Engine::physicsScale;
    target.y += dy / Engine::physicsScale;
    body->setPosition(target);
    return;
  }
  moveActorBy(other->getXCenter() + dx - realX, other->getYCenter() + dy - realY, true, false);
}

double Actor::getXVelocity() const { return usesBody() ? body->getLinearVelocity().x : xSpeed; }
double Actor::getYVelocity() const { return usesBody() ? body->getLinearVelocity().y : ySpeed; }

void Actor::setXVelocity(double v) {
  if (usesBody()) {
    // The body takes both components at once, so the other axis is read back and passed along
    // unchanged.
    body->setLinearVelocity(physics::KpVec2(v, body->getLinearVelocity().y));
    // A sleeping body is not simulated, so it is woken for the new speed to take effect.
    body->setAwake(true);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    xSpeed = v;
  }
}

void Actor::setYVelocity(double v) {
  if (usesBody()) {
    body->setLinearVelocity(physics::KpVec2(body->getLinearVelocity().x, v));
    body->setAwake(true);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    ySpeed = v;
  }
}

// The angle is in degrees: 90 with speed 5 gives about 0 across and 5 on the y axis. Both
// components are replaced, whereas accelerate adds to them.
void Actor::setVelocity(double angle, double speed) {
  setXVelocity(std::cos(angle * k) * speed);
  setYVelocity(std::sin(angle * k) * speed);
}

void Actor::accelerateX(double d) { setXVelocity(getXVelocity() + d); }
void Actor::accelerateY(double d) { setYVelocity(getYVelocity() + d); }

// A velocity of (3, 0) accelerated at 90 degrees by 4 becomes about (3, 4).
void Actor::accelerate(double angle, double speed) {
  setXVelocity(getXVelocity() + std::cos(angle * k) * speed);
  setYVelocity(getYVelocity() + std::sin(angle * k) * speed);
}

// The result is in radians. The body keeps radians itself, while realAngle is in degrees and has
// to be converted: 180 gives about 3.14159.
double Actor::getAngle() const { return usesBody() ? body->getAngle() : realAngle * k; }
double Actor::getAngleInDegrees() const { return usesBody() ? body->getAngle() * K : realAngle; }

// Each branch converts only when the caller's unit differs from its own: radians for the body,
// degrees for realAngle.
void Actor::setAngle(double angle, bool inRadians) {
  if (usesBody()) {
    body->setAngle(inRadians ? angle : angle * k);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    realAngle = inRadians ? angle * K : angle;
  }
  updateMatrix = true;
}

void Actor::rotate(double angle, bool inRadians) {
  if (usesBody()) {
    body->setAngle(body->getAngle() + (inRadians ? angle : angle * k));
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    realAngle += inRadians ? angle * K : angle;
  }
}

// rSpeed is in degrees like realAngle, so it is converted to radians here and back to degrees in
// the setters.
double Actor::getAngularVelocity() const { return usesBody() ? body->getAngularVelocity() : rSpeed * k; }

void Actor::setAngularVelocity(double w) {
  if (usesBody()) {
    body->setAngularVelocity(w);
    body->setAwake(true);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    rSpeed = w * K;
  }
}

void Actor::changeAngularVelocity(double dw) {
  if (usesBody()) {
    body->setAngularVelocity(body->getAngularVelocity() + dw);
    body->setAwake(true);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    rSpeed += dw * K;
  }
}

// Only the direction of the vector counts, since it is normalised first: (3, 4) with magnitude 10
// gives a force of (6, 8) at the body's centre.
void Actor::push(double dirX, double dirY, double magnitude) {
  physics::KpVec2 dir(dirX, dirY);
  dir.normalize();
  if (usesBody()) {
    // A zero vector has no direction, so no force is applied to the body.
    if (dirX == 0 && dirY == 0) return;
    dir.multiply(magnitude);
    body->applyForce(dir, body->getWorldCenter());
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    // Without a body, a push becomes a small change of speed: a component of 6 adds 0.06.
    // applyImpulse adds the full 6.
    xSpeed += dir.x * magnitude * 0.01;
    ySpeed += dir.y * magnitude * 0.01;
  }
}

// Cosine and sine already form a vector of length 1, so magnitude alone sets the strength.
void Actor::pushInDirection(double angle, double magnitude) {
  push(std::cos(angle * k), std::sin(angle * k), magnitude);
}

// Built like push, but it acts on the speed at once: in simple mode, (3, 4) with magnitude 10 adds
// 6 to xSpeed and 8 to ySpeed.
void Actor::applyImpulse(double dirX, double dirY, double magnitude) {
  physics::KpVec2 dir(dirX, dirY);
  dir.normalize();
  if (usesBody()) {
    if (dirX == 0 && dirY == 0) return;
    dir.multiply(magnitude);
    body->applyImpulse(dir, body->getWorldCenter());
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    xSpeed += dir.x * magnitude;
    ySpeed += dir.y * magnitude;
  }
}

void Actor::applyImpulseInDirection(double angle, double magnitude) {
  applyImpulse(std::cos(angle * k), std::sin(angle * k), magnitude);
}

// In simple mode fixedRotation makes the actor ignore torque. For a body no such test is made
// here, as disableRotation has passed the setting on to the body.
void Actor::applyTorque(double torque) {
  if (usesBody()) {
    body->applyTorque(torque);
    body->setAwake(true);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS && !fixedRotation) {
    rSpeed -= torque;
  }
}

double Actor::getWidth() { return cacheWidth; }
double Actor::getHeight() { return cacheHeight; }
double Actor::getPhysicsWidth() const { return cacheWidth / Engine::physicsScale; }
double Actor::getPhysicsHeight() const { return cacheHeight / Engine::physicsScale; }

// Null outside NORMAL_PHYSICS, even if the body field is set, so a caller can use the result as a
// test for the mode.
physics::KpBody* Actor::getBody() const { return physicsMode == PhysicsMode::NORMAL_PHYSICS ? body : nullptr; }

void Actor::enableRotation() {
  if (usesBody()) {
    body->setFixedRotation(false);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    fixedRotation = false;
  }
}

void Actor::disableRotation() {
  if (usesBody()) {
    body->setFixedRotation(true);
  } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
    fixedRotation = true;
  }
}

// The field is written in every mode, so it still holds the last choice when there is no body;
// ignoresGravity asks the body first.
void Actor::setIgnoreGravity(bool b) {
  ignoreGravity = b;
  if (usesBody()) body->setIgnoreGravity(b);
}

bool Actor::ignoresGravity() const { return usesBody() ? body->isIgnoringGravity() : ignoreGravity; }

// Reads the first fixture only, while setFriction hands the value to the body as a whole. Without
// a body or fixture the answer is 0, which looks the same as a real friction of 0.
double Actor::getFriction() const {
  if (!usesBody() || body->getFixtureList() == nullptr) return 0;
  return body->getFixtureList()->m_friction;
}

double Actor::getBounciness() const {
  if (!usesBody() || body->getFixtureList() == nullptr) return 0;
  return body->getFixtureList()->m_restitution;
}

void Actor::setFriction(double v) {
  if (usesBody()) body->setFriction(v);
}
void Actor::setBounciness(double v) {
  if (usesBody()) body->setBounciness(v);
}

// Mass and angular mass come from the actor's own md and are not asked of the body, so they are
// only as current as md is.
double Actor::getMass() const { return usesBody() && md ? md->mass : 0; }
double Actor::getAngularMass() const { return usesBody() && md ? md->I : 0; }

// Changes one value in md and passes the whole set to the body, so the angular mass goes along
// unchanged. setAngularMass does the same the other way round.
void Actor::setMass(double v) {
  if (!usesBody() || !md) return;
  md->mass = v;
  body->setMassData(*md);
}

void Actor::setAngularMass(double v) {
  if (!usesBody() || !md) return;
  md->I = v;
  body->setMassData(*md);
}

// Only a body has damping here: without one the getters answer 0 and the setters drop the value,
// so nothing is carried over to a body made later.
double Actor::getLinearDamping() const { return usesBody() ? body->getLinearDamping() : 0; }
double Actor::getAngularDamping() const { return usesBody() ? body->getAngularDamping() : 0; }
void Actor::setLinearDamping(double v) {
  if (usesBody()) body->setLinearDamping(v);
}
void Actor::setAngularDamping(double v) {
  if (usesBody()) body->setAngularDamping(v);
}

}  // namespace kettrin::models
