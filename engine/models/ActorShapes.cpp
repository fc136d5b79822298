// Shapes of an actor: fixtures added at run time, shape scaling, the mask property and the
// placement by top-left corner.
#include <cmath>

#include "engine/Engine.h"
#include "engine/behavior/ValueForms.h"
#include "engine/models/Actor.h"
#include "engine/models/collision/Mask.h"
#include "engine/models/collision/MaskValues.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "platform/runtime/Log.h"

namespace kettrin::models {

collision::Mask* Actor::set_shape(std::shared_ptr<collision::Mask> value) {
  if (value == _mask) return _mask.get();
  if (_mask) _mask->assignTo(nullptr);
  _mask = std::move(value);
  if (_mask) _mask->assignTo(this);
  return _mask.get();
}

physics::KpFixture* Actor::createFixture(const physics::KpShape& shape) {
  if (body == nullptr) return nullptr;
  physics::KpFixtureDef fd;
  fd.shape = &shape;
  if (bodyDef) {
    fd.density = bodyDef->mass * 0.1;
    fd.friction = bodyDef->friction;
    fd.restitution = bodyDef->bounciness;
  }
  fd.isSensor = false;
  return body->createFixture(fd);
}

void Actor::addRectangularShape(double x, double y, double w, double h) {
  if (physicsMode != PhysicsMode::NORMAL_PHYSICS || body == nullptr) return;
  std::vector<physics::KpVec2> verts;
  addVertex(verts, x, y);
  const physics::KpVec2 p0 = verts[0];
  const double wp = Engine::toPhysicalUnits(w), hp = Engine::toPhysicalUnits(h);
  verts.emplace_back(p0.x + wp, p0.y);
  verts.emplace_back(p0.x + wp, p0.y + hp);
  verts.emplace_back(p0.x, p0.y + hp);
  physics::KpPolygonShape poly;
  poly.setAsVector(verts);
  if (physics::KpFixture* f = createFixture(poly)) f->SetUserData(this);
}

void Actor::addCircularShape(double x, double y, double r) {
  if (physicsMode != PhysicsMode::NORMAL_PHYSICS || body == nullptr) return;
  physics::KpCircleShape circle(Engine::toPhysicalUnits(r));
  circle.m_p = physics::KpVec2(Engine::toPhysicalUnits(x), Engine::toPhysicalUnits(y));
  if (physics::KpFixture* f = createFixture(circle)) f->SetUserData(this);
}

void Actor::addVertex(std::vector<physics::KpVec2>& vertices, double x, double y) const {
  vertices.emplace_back(Engine::toPhysicalUnits(x - std::floor(cacheWidth / 2) - currOffset.x),
                        Engine::toPhysicalUnits(y - std::floor(cacheHeight / 2) - currOffset.y));
}

void Actor::addPolygonalShape(const std::vector<physics::KpVec2>& vertices) {
  if (physicsMode != PhysicsMode::NORMAL_PHYSICS || body == nullptr) return;
  physics::KpPolygonShape poly;
  poly.setAsArray(vertices, static_cast<int32_t>(vertices.size()));
  if (physics::KpFixture* f = createFixture(poly)) f->SetUserData(this);
}

physics::KpFixture* Actor::getLastCreatedFixture() const {
  if (physicsMode != PhysicsMode::NORMAL_PHYSICS || body == nullptr) return nullptr;
  return body->getFixtureList();
}

void Actor::scaleShape(physics::KpShape* shape, const physics::KpVec2& center, double factor) {
  if (shape == nullptr) return;
  if (shape->getType() == physics::KpShape::e_circleShape) {
    auto* circle = static_cast<physics::KpCircleShape*>(shape);
    circle->setRadius(circle->getRadius() * factor);
  } else if (shape->getType() == physics::KpShape::e_polygonShape) {
    auto* poly = static_cast<physics::KpPolygonShape*>(shape);
    std::vector<physics::KpVec2> verts(poly->getVertices().begin(),
                                       poly->getVertices().begin() + poly->getVertexCount());
    for (auto& v : verts) {
      v.x = center.x + (v.x - center.x) * factor;
      v.y = center.y + (v.y - center.y) * factor;
    }
    poly->setAsArray(verts, static_cast<int32_t>(verts.size()));
  }
}

void Actor::setLocation(double x, double y) {
  realX = x;
  realY = y;
  setXY(x, y, false, true);
  // The move measures from (x, y): for a frame one pixel across it is no move at all, which
  // leaves the collision box where it was; a placed actor's box is where it is placed.
  if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) recomputeCorner();
}

namespace {

// A list of vector values as vectors; other elements are skipped.
std::vector<physics::KpVec2> vectorsOf(const platform::Value& v) {
  std::vector<physics::KpVec2> out;
  if (const platform::ListPtr& list = v.list()) {
    for (const platform::Value& item : *list) {
      physics::KpVec2 p;
      if (behavior::vectorFrom(item, p)) out.push_back(p);
    }
  }
  return out;
}

// The mask a value holds: one the value keeps alive (a mask made by name), or one it refers to
// (a mask read from an actor or a list), shared with its holder; anything else gives null.
std::shared_ptr<collision::Mask> shapeOf(const platform::Value& v) { return collision::sharedMask(v); }

// Runs a shape operation given by name; a shape that the physics engine refuses is logged.
template <class F>
void refused(F&& add) {
  try {
    add();
  } catch (const std::runtime_error& e) {
    KLOG_ERROR(std::string("Shape not added: ") + e.what());
  }
}

using platform::argAt;

}  // namespace

KETTRIN_REGISTER(Actor, "com.kettrin.models.Actor", ::platform::NoBase) {
  using platform::Value;
  c.field("ID", &Actor::ID);
  // The position through the actor's accessors, for the helpers that move objects by name.
  c.property(
      "x", [](const Actor& a) { return Value(a.getX()); }, [](Actor& a, const Value& v) { a.setX(platform::asNumber(v)); },
      "float");
  c.property(
      "y", [](const Actor& a) { return Value(a.getY()); }, [](Actor& a, const Value& v) { a.setY(platform::asNumber(v)); },
      "float");
  c.method("die", &Actor::die);
  c.method("isDying", &Actor::isDying);
  c.method("isAlive", &Actor::isAlive);
  c.method("cancelTweens", &Actor::cancelTweens);
  c.method("resetListeners", &Actor::resetListeners);
  // Shapes the physics engine refuses (no area, too few vertices) are logged and not added.
  c.method("addRectangularShape", [](Actor& a, std::span<const Value> args) {
    refused([&] {
      a.addRectangularShape(platform::asNumber(argAt(args, 0)), platform::asNumber(argAt(args, 1)),
                            platform::asNumber(argAt(args, 2)), platform::asNumber(argAt(args, 3)));
    });
    return Value();
  });
  c.method("addCircularShape", &Actor::addCircularShape);
  // Appends the converted point, as a vector value, to the list value given.
  c.method("addVertex", [](Actor& a, std::span<const Value> args) {
    const platform::ListPtr& list = argAt(args, 0).list();
    if (!list) return Value();
    std::vector<physics::KpVec2> vertices;
    a.addVertex(vertices, platform::asNumber(argAt(args, 1)), platform::asNumber(argAt(args, 2)));
    for (const physics::KpVec2& v : vertices) list->push_back(behavior::VectorValue::of(v));
    return Value();
  });
  c.method("addPolygonalShape", [](Actor& a, std::span<const Value> args) {
    refused([&] { a.addPolygonalShape(vectorsOf(argAt(args, 0))); });
    return Value();
  });
  c.method("createFixture", [](Actor& a, std::span<const Value> args) {
    auto* shape = argAt(args, 0).as<physics::KpShape>();
    return shape ? Value(a.createFixture(*shape)) : Value();
  });
  c.method("getLastCreatedFixture", &Actor::getLastCreatedFixture);
  c.property(
      "shape", [](const Actor& a) { return Value(a.get_shape()); },
      [](Actor& a, const Value& v) { a.set_shape(shapeOf(v)); }, "object");
  c.method("get_shape", &Actor::get_shape);
  c.method("set_shape", [](Actor& a, std::span<const Value> args) { return Value(a.set_shape(shapeOf(argAt(args, 0)))); });
  c.method("setLocation", &Actor::setLocation);
  // Scales the shape value in place, about the centre given as a vector value.
  c.staticMethod("scaleShape", +[](Value shape, Value center, double factor) {
    physics::KpVec2 about;
    behavior::vectorFrom(center, about);
    Actor::scaleShape(shape.as<physics::KpShape>(), about, factor);
  });
}

}  // namespace kettrin::models
