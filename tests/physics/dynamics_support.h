#pragma once
// Shared fixtures of the physics world tests: a fake actor that records what the contact
// listener does to it, and builders of worlds, boxes and edge chains.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpActor.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpDestructionListener.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"

namespace physics::testing {

class FakeActor : public KpActor {
 public:
  explicit FakeActor(Kind kind = Kind::Ordinary) : kind(kind) {}

  Kind physicsKind() const override { return kind; }
  bool isRecycled() const override { return recycled; }
  bool hasContactTables() const override { return tables; }
  void setContact(int32_t key, KpContact* c) override { contacts[key] = c; }
  bool removeContact(int32_t key) override { return contacts.erase(key) > 0; }
  void addContactCount(int32_t delta) override { contactCount += delta; }
  void setRegionContact(int32_t key, KpContact* c) override { regionContacts[key] = c; }
  void removeRegionContact(int32_t key) override { regionContacts.erase(key); }
  bool anyRegionContact(const std::function<bool(KpContact*)>& visit) const override {
    for (const auto& [key, c] : regionContacts) {
      if (visit(c)) return true;
    }
    return false;
  }
  bool removeCollision(int32_t key) override {
    if (collisions.erase(key) == 0) return false;
    --collisionsCount;
    return true;
  }
  void regionAddActor(KpActor* a) override {
    if (std::find(inside.begin(), inside.end(), a) != inside.end()) return;
    inside.push_back(a);
    entered.push_back(a);
  }
  void regionRemoveActor(KpActor* a) override {
    inside.erase(std::remove(inside.begin(), inside.end(), a), inside.end());
    left.push_back(a);
  }

  Kind kind;
  bool recycled = false;
  bool tables = true;
  std::map<int32_t, KpContact*> contacts;
  std::map<int32_t, KpContact*> regionContacts;
  std::map<int32_t, int> collisions;  // key -> a stand-in record
  int32_t contactCount = 0;
  int32_t collisionsCount = 0;
  // Region side.
  std::vector<KpActor*> inside;
  std::vector<KpActor*> entered;
  std::vector<KpActor*> left;
};

// A world with gravity and generous screen bounds, with the collision map letting every
// group from 0 to 9 collide with every other.
class TestWorld {
 public:
  explicit TestWorld(double gx = 0, double gy = -10) : gravity(gx, gy), world(gravity, false) {
    bounds.lowerBound.set(-1000, -1000);
    bounds.upperBound.set(1000, 1000);
    world.setScreenBounds(&bounds);
    map.assign(10, std::vector<bool>(10, true));
    KpContactFilter::setCollisionMap(&map);
  }
  // Worlds may nest in a test: the map of the enclosing one comes back.
  ~TestWorld() { KpContactFilter::setCollisionMap(previousMap); }

  KpBody* body(int32_t type, double x, double y, double angle = 0) {
    KpBodyDef bd;
    bd.type = type;
    bd.position.set(x, y);
    bd.angle = angle;
    KpBody* b = world.createBody(bd);
    // A screen box around the body so that the screen-bounds test sees it.
    b->origin.set(-0.5, -0.5);
    b->size.set(1, 1);
    return b;
  }

  KpFixture* box(KpBody* b, double hx, double hy, double density = 1, double friction = 0.2, KpActor* actor = nullptr,
                 int32_t group = 3) {
    KpPolygonShape shape;
    shape.setAsBox(hx, hy);
    KpFixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = friction;
    fd.userData = actor;
    fd.groupID = group;
    return b->createFixture(fd);
  }

  KpFixture* circle(KpBody* b, double r, double density = 1, KpActor* actor = nullptr) {
    KpCircleShape shape(r);
    KpFixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.userData = actor;
    return b->createFixture(fd);
  }

  // Edges between consecutive points, each knowing its neighbours' vertices as ghosts.
  std::vector<KpFixture*> chain(KpBody* b, const std::vector<std::pair<double, double>>& points, double friction = 0.2,
                                bool ghosts = true) {
    const size_t first = vertices.size();
    for (const auto& [x, y] : points) vertices.emplace_back(x, y);
    std::vector<KpFixture*> out;
    for (size_t i = first; i + 1 < vertices.size(); ++i) {
      KpEdgeShape edge(vertices[i], vertices[i + 1]);
      if (ghosts && i > first) {
        edge.m_v0->setV(vertices[i - 1]);
        edge.m_hasVertex0 = true;
      }
      if (ghosts && i + 2 < vertices.size()) {
        edge.m_v3->setV(vertices[i + 2]);
        edge.m_hasVertex3 = true;
      }
      KpFixtureDef fd;
      fd.shape = &edge;
      fd.friction = friction;
      out.push_back(b->createFixture(fd));
    }
    return out;
  }

  void run(int steps) {
    for (int i = 0; i < steps; ++i) {
      world.step(0.01, 3, 3);
      world.clearForces();
    }
  }

  const KpContactFilter::CollisionMap* previousMap = KpContactFilter::collisionMap();
  KpVec2 gravity;
  KpAABB bounds;
  KpContactFilter::CollisionMap map;
  std::deque<KpVec2> vertices;  // stable: edges keep pointers to their end points
  KpWorld world;
};

// Records the joints and fixtures the world says goodbye to.
struct GoodbyeRecorder : KpDestructionListener {
  void sayGoodbyeJoint(KpJoint* j) override { joints.push_back(j); }
  void sayGoodbyeFixture(KpFixture* f) override { fixtures.push_back(f); }
  std::vector<KpJoint*> joints;
  std::vector<KpFixture*> fixtures;
};

}  // namespace physics::testing
