// Groups, joints, regions, terrain regions, game attributes, scene values and unit conversion.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Region.h"
#include "engine/models/Terrain.h"
#include "engine/models/actor/Group.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/joints/KpDistanceJoint.h"
#include "physics/dynamics/joints/KpDistanceJointDef.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "physics/dynamics/joints/KpLineJoint.h"
#include "physics/dynamics/joints/KpLineJointDef.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"
#include "physics/dynamics/joints/KpRevoluteJointDef.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Log.h"

namespace kettrin {

using physics::KpBody;
using physics::KpVec2;

namespace {

// Gives null for a null body and also when the user data is something other than an Actor, since
// the dynamic_cast then fails. Callers rely on that to fall back to the centre of mass.
models::Actor* actorOf(KpBody* body) { return body ? dynamic_cast<models::Actor*>(body->getUserData()) : nullptr; }

// The anchor of a stick joint on one body, in world coordinates: its centre of mass, or for a
// static body the middle of its actor's box measured from the body's origin.
KpVec2 stickAnchor(KpBody* body) {
  if (body->getType() == 0) {
    if (models::Actor* a = actorOf(body)) {
      // The offset is half the box, measured from the origin: a box 4 wide and 2 high gives the
      // local point (2, 1), which is then turned into world coordinates.
      return body->getWorldPoint(KpVec2(a->getPhysicsWidth() / 2, a->getPhysicsHeight() / 2));
    }
  }
  return body->getWorldPoint(body->getLocalCenter());
}

// Finds the next free ID as the largest key plus one, so gaps are not refilled: keys 0, 1 and 5
// give 6. Null entries are passed over, and a null or empty map gives 0 because the search starts
// at -1.
template <class Map>
int32_t nextIdOf(const Map* map) {
  int32_t largest = -1;
  if (map != nullptr) {
    for (const auto& [id, entry] : *map) {
      if (entry != nullptr) largest = std::max(largest, id);
    }
  }
  return largest + 1;
}

}  // namespace

// Without a behavior manager the four methods from here to shout() do nothing, and those that
// return something give a default Value.
platform::Value Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
  return behaviors ? behaviors->getAttribute(behaviorName, attributeName) : platform::Value();
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName, const platform::Value& value) {
  if (behaviors) behaviors->setAttribute(behaviorName, attributeName, value);
}

// Addresses the one behavior that is named, through call2(), while shout() passes the message to
// call() with no behavior name.
platform::Value Engine::say(const std::string& behaviorName, const std::string& message,
                            const std::vector<platform::Value>& args) {
  return behaviors ? behaviors->call2(behaviorName, message, args) : platform::Value();
}

platform::Value Engine::shout(const std::string& message, const std::vector<platform::Value>& args) {
  return behaviors ? behaviors->call(message, args) : platform::Value();
}

// Sets the flag on the present world only. Without a world the request is dropped, not remembered
// for a later one.
void Engine::enableGlobalSleeping() {
  if (world) world->m_allowSleep = true;
}

void Engine::disableGlobalSleeping() {
  if (world) world->m_allowSleep = false;
}

// INHERIT_ID is replaced by the actor's own group ID before the lookup. With no actor it is looked
// up as it stands. An unknown ID gives null, so callers must check the result.
Engine::Group* Engine::getGroup(int32_t ID, Actor* actor) const {
  if (ID == models::GameModel::INHERIT_ID && actor != nullptr) ID = actor->getGroupID();
  if (!groups) return nullptr;
  auto it = groups->find(ID);
  return it == groups->end() ? nullptr : it->second.get();
}

// An unknown name, or one stored with a null group, falls back to the group under ACTOR_ID. The
// result can still be null when that group is absent too.
Engine::Group* Engine::getGroupByName(const std::string& name) const {
  if (reverseGroups) {
    auto it = reverseGroups->find(name);
    if (it != reverseGroups->end() && it->second) return it->second;
  }
  return getGroup(models::GameModel::ACTOR_ID);
}

// Works from the ID stored in each joint, not from the key of the map, so the two must be kept
// equal, as addJoint() and store() do. With no joints the first ID is 0.
int32_t Engine::nextJointID() const {
  int32_t largest = -1;
  if (joints) {
    for (const auto& [id, joint] : *joints) {
      if (joint != nullptr) largest = std::max(largest, joint->ID);
    }
  }
  return largest + 1;
}

// Whatever ID the joint carries is overwritten with a new one. To register a joint under a chosen
// ID, the create methods go through store() instead.
void Engine::addJoint(physics::KpJoint* joint) {
  if (joint == nullptr || !joints) return;
  joint->ID = nextJointID();
  (*joints)[joint->ID] = joint;
}

physics::KpJoint* Engine::getJoint(int32_t ID) const {
  if (!joints) return nullptr;
  auto it = joints->find(ID);
  return it == joints->end() ? nullptr : it->second;
}

void Engine::destroyJoint(physics::KpJoint* joint) {
  if (joint == nullptr) return;
  if (joints) {
    auto it = joints->find(joint->ID);
    // The entry is erased only if it holds this very joint. Another joint may have been registered
    // under the same ID since, and that one must stay findable.
    if (it != joints->end() && it->second == joint) joints->erase(it);
  }
  // While the world steps, the joint goes when the step ends.
  if (world) world->destroyJoint(joint);
}

namespace {

// Shared last step of the create methods: numbers the new joint, registers it and casts it to its
// real type. A jointID of -1 asks for the next free ID, and any other value is used as given and
// replaces the entry already under it. The static_cast is unchecked, so J must match the
// definition that was passed to createJoint().
template <class J>
J* store(Engine& e, physics::KpJoint* made, int32_t jointID) {
  if (made == nullptr) return nullptr;
  made->ID = jointID == -1 ? e.nextJointID() : jointID;
  if (e.joints) (*e.joints)[made->ID] = made;
  return static_cast<J*>(made);
}

}  // namespace

// Joins the two bodies at the anchors chosen by stickAnchor(). Both bodies are required here,
// whereas the hinge and sliding joints put the ground body in place of a missing second one.
physics::KpDistanceJoint* Engine::createStickJoint(KpBody* one, KpBody* two, int32_t jointID, bool collide,
                                                   double damping, double frequency) {
  if (!world || one == nullptr || two == nullptr) return nullptr;
  physics::KpDistanceJointDef def;
  def.initialize(one, two, stickAnchor(one), stickAnchor(two));
  def.collideConnected = collide;
  def.dampingRatio = damping;
  def.frequencyHz = frequency;
  return store<physics::KpDistanceJoint>(*this, world->createJoint(def), jointID);
}

physics::KpDistanceJoint* Engine::createCustomStickJoint(KpBody* one, double x1, double y1, KpBody* two, double x2,
                                                         double y2) {
  if (!world || one == nullptr || two == nullptr) return nullptr;
  physics::KpDistanceJointDef def;
  // Each point is given in pixels relative to its own body. It is scaled to physics units first
  // and only then turned into world coordinates, because the body's transform works in physics
  // units.
  def.initialize(one, two, one->getWorldPoint(KpVec2(x1 / physicsScale, y1 / physicsScale)),
                 two->getWorldPoint(KpVec2(x2 / physicsScale, y2 / physicsScale)));
  def.collideConnected = false;
  return store<physics::KpDistanceJoint>(*this, world->createJoint(def), -1);
}

// Pins one to two, or to the world's ground body when two is null. The angles, torque and speed go
// into the definition as given, without any pixel conversion.
physics::KpRevoluteJoint* Engine::createHingeJoint(KpBody* one, KpBody* two, const KpVec2* pt, int32_t jointID,
                                                   bool collide, bool limit, bool motor, double lower, double upper,
                                                   double torque, double speed) {
  if (!world || one == nullptr) return nullptr;
  if (two == nullptr) two = world->getGroundBody();
  // The anchor is local to the first body: pt is in pixels and gets scaled, while the default, the
  // centre of mass, is already in physics units.
  const KpVec2 anchor = pt ? KpVec2(pt->x / physicsScale, pt->y / physicsScale) : one->getLocalCenter().copy();
  physics::KpRevoluteJointDef def;
  def.bodyA = one;
  def.bodyB = two;
  def.localAnchorA = anchor;
  // Carries the same spot over to the second body by way of world coordinates, so that both local
  // anchors coincide at the moment the joint is made.
  def.localAnchorB = two->getLocalPoint(one->getWorldPoint(anchor)).copy();
  def.collideConnected = collide;
  def.enableLimit = limit;
  def.enableMotor = motor;
  def.lowerAngle = lower;
  def.upperAngle = upper;
  def.maxMotorTorque = torque;
  def.motorSpeed = speed;
  return store<physics::KpRevoluteJoint>(*this, world->createJoint(def), jointID);
}

// Lets the bodies slide along an axis, which defaults to (1, 0). The direction is copied before it
// is normalized, so the caller's vector keeps its length.
physics::KpLineJoint* Engine::createSlidingJoint(KpBody* one, KpBody* two, const KpVec2* dir, int32_t jointID,
                                                 bool collide, bool limit, bool motor, double lower, double upper,
                                                 double force, double speed) {
  if (!world || one == nullptr) return nullptr;
  if (two == nullptr) two = world->getGroundBody();
  KpVec2 axis = dir ? dir->copy() : KpVec2(1, 0);
  axis.normalize();
  KpVec2 anchor = one->getWorldCenter().copy();
  if (one->getType() == 0) {
    // Same choice of anchor as stickAnchor(): a static body that has an actor is held at the
    // middle of its box.
    if (Actor* a = actorOf(one)) anchor = one->getWorldPoint(KpVec2(a->getPhysicsWidth() / 2, a->getPhysicsHeight() / 2));
  }
  physics::KpLineJointDef def;
  def.initialize(one, two, anchor, axis);
  def.collideConnected = collide;
  def.enableLimit = limit;
  def.enableMotor = motor;
  // Limits and speed are lengths in pixels and are scaled down, so with a physicsScale of 10 an
  // upper limit of 50 becomes 5. The force below is passed on unscaled.
  def.lowerTranslation = lower / physicsScale;
  def.upperTranslation = upper / physicsScale;
  def.motorSpeed = speed / physicsScale;
  def.maxMotorForce = force;
  return store<physics::KpLineJoint>(*this, world->createJoint(def), jointID);
}

// The region is handed to adoptActor() first, and what is returned and registered is a plain
// pointer to it. A null shape gives a region with an empty shape list.
Engine::Region* Engine::createRegion(double x, double y, std::shared_ptr<physics::KpShape> shape, bool offset) {
  models::ShapeList shapes;
  if (shape) shapes.push_back(std::move(shape));
  auto* region =
      static_cast<Region*>(adoptActor(std::make_unique<Region>(this, x, y, shapes, platform::Rectangle())));
  // With offset set, x and y name the top left corner. The region is moved by half its size, which
  // can only be done now because the size is read from the finished region.
  if (offset) region->setXY(x + region->regionWidth / 2, y + region->regionHeight / 2);
  addRegion(region);
  return region;
}

Engine::Region* Engine::createBoxRegion(double x, double y, double w, double h) {
  // Without physics the region gets a plain rectangle in pixels in place of a shape, and stays at
  // x, y with no shift by half its size.
  if (NO_PHYSICS) {
    auto* region = static_cast<Region*>(
        adoptActor(std::make_unique<Region>(this, x, y, models::ShapeList(), platform::Rectangle(0, 0, w, h))));
    addRegion(region);
    return region;
  }
  auto box = std::make_shared<physics::KpPolygonShape>();
  // setAsBox() takes half extents: with a physicsScale of 10, a width of 100 pixels becomes 10
  // units and is passed as 5.
  box->setAsBox(w / physicsScale / 2, h / physicsScale / 2);
  return createRegion(x, y, box, true);
}

Engine::Region* Engine::createCircularRegion(double x, double y, double r) {
  if (NO_PHYSICS) {
    auto* region = static_cast<Region*>(
        adoptActor(std::make_unique<Region>(this, x, y, models::ShapeList(), platform::Rectangle(0, 0, 2 * r, 2 * r))));
    addRegion(region);
    return region;
  }
  auto circle = std::make_shared<physics::KpCircleShape>();
  circle->m_radius = r / physicsScale;
  return createRegion(x, y, circle, true);
}

void Engine::addRegion(Region* region) {
  if (region == nullptr || !regions) return;
  // Only a region still marked -1 gets a number. One that already has an ID keeps it and takes
  // over that entry in the map.
  if (region->ID == -1) region->ID = nextRegionID();
  (*regions)[region->ID] = region;
  if (NO_PHYSICS) {
    // Without physics the region is also made a child of the region group. removeRegion() undoes
    // this, so the two must change together.
    if (Group* group = getGroup(models::GameModel::REGION_ID)) group->addChild(region);
  }
}

int32_t Engine::nextRegionID() const { return nextIdOf(regions.get()); }

// An unknown ID is ignored. The map entry goes before destroy() runs, so that a lookup made during
// the destruction no longer finds the region.
void Engine::removeRegion(int32_t ID) {
  Region* region = getRegion(ID);
  if (region == nullptr) return;
  regions->erase(ID);
  region->destroy();
  if (NO_PHYSICS) {
    if (Group* group = getGroup(models::GameModel::REGION_ID)) group->removeChild(region);
  }
}

Engine::Region* Engine::getRegion(int32_t ID) const {
  if (!regions) return nullptr;
  auto it = regions->find(ID);
  return it == regions->end() ? nullptr : it->second;
}

bool Engine::isInRegion(Actor* actor, Region* region) const {
  // The region must be registered under its ID and be the same object. count() is asked before the
  // [] access, which would otherwise insert an empty entry for an unknown ID.
  if (region != nullptr && regions && regions->count(region->ID) && (*regions)[region->ID] == region) {
    return region->containsActor(actor);
  }
  KLOG("Region does not exist.");
  return false;
}

// Follows the same steps as createRegion(), but the terrain takes a group ID and is numbered in
// its own map, so a region and a terrain may share an ID.
Engine::Terrain* Engine::createTerrainRegion(double x, double y, std::shared_ptr<physics::KpShape> shape, bool offset,
                                             int32_t groupID) {
  models::ShapeList shapes;
  if (shape) shapes.push_back(std::move(shape));
  auto* t = static_cast<Terrain*>(adoptActor(std::make_unique<Terrain>(this, x, y, shapes, groupID, 0)));
  if (offset) t->setXY(x + t->regionWidth / 2, y + t->regionHeight / 2);
  addTerrainRegion(t);
  return t;
}

Engine::Terrain* Engine::createBoxTerrainRegion(double x, double y, double w, double h, int32_t groupID) {
  auto box = std::make_shared<physics::KpPolygonShape>();
  box->setAsBox(w / physicsScale / 2, h / physicsScale / 2);
  return createTerrainRegion(x, y, box, true, groupID);
}

Engine::Terrain* Engine::createCircularTerrainRegion(double x, double y, double r, int32_t groupID) {
  auto circle = std::make_shared<physics::KpCircleShape>();
  circle->m_radius = r / physicsScale;
  return createTerrainRegion(x, y, circle, true, groupID);
}

void Engine::addTerrainRegion(Terrain* terrain) {
  if (terrain == nullptr || !terrainRegions) return;
  if (terrain->ID == -1) terrain->ID = nextTerrainRegionID();
  (*terrainRegions)[terrain->ID] = terrain;
}

int32_t Engine::nextTerrainRegionID() const { return nextIdOf(terrainRegions.get()); }

void Engine::removeTerrainRegion(int32_t ID) {
  Terrain* t = getTerrainRegion(ID);
  if (t == nullptr) return;
  terrainRegions->erase(ID);
  t->destroy();
}

Engine::Terrain* Engine::getTerrainRegion(int32_t ID) const {
  if (!terrainRegions) return nullptr;
  auto it = terrainRegions->find(ID);
  return it == terrainRegions->end() ? nullptr : it->second;
}

void Engine::setGameAttribute(const std::string& name, const platform::Value& value) { gameAttributes.set(name, value); }

// Returns a copy, and a default Value for a name that was not set. The caller cannot tell that
// apart from an attribute that was set to a default Value.
platform::Value Engine::getGameAttribute(const std::string& name) const {
  const platform::Value* v = gameAttributes.find(name);
  return v ? *v : platform::Value();
}

// Changes the vector it is given and returns the same one, so pass a copy if the pixel values are
// still needed. With a physicsScale of 10, (50, 20) becomes (5, 2), and vToPixelUnits() reverses
// it.
KpVec2& Engine::vToPhysicalUnits(KpVec2& v) {
  v.x /= physicsScale;
  v.y /= physicsScale;
  return v;
}

KpVec2& Engine::vToPixelUnits(KpVec2& v) {
  v.x *= physicsScale;
  v.y *= physicsScale;
  return v;
}

}  // namespace kettrin
