#include "engine/models/collision/Mask.h"

#include <algorithm>

#include "engine/models/Actor.h"
#include "engine/behavior/ValueForms.h"
#include "engine/models/collision/CollisionInfo.h"
#include "engine/models/collision/Masklist.h"
#include "platform/runtime/Errors.h"

namespace kettrin::models::collision {

Mask::Mask() : Mask(kMaskClass) {}

Mask::Mask(const char* className) : _class(className) {
  _check[kMaskClass] = [this](Mask* m) { return collideMask(m); };
  _check[kMasklistClass] = [this](Mask* m) { return collideMasklist(static_cast<Masklist*>(m)); };
}

bool Mask::collide(Mask* mask) {
  if (parent == nullptr) throw platform::Error("Mask must be attached to a parent Entity");
  auto own = _check.find(mask->_class);
  if (own != _check.end()) return own->second(mask);
  auto theirs = mask->_check.find(_class);
  if (theirs != mask->_check.end()) return theirs->second(this);
  return false;
}

bool Mask::collideMask(Mask* other) {
  const Actor* p = parent;
  const Actor* o = other->parent;
  const double X = p->colX, Y = p->colY, W = p->cacheWidth, H = p->cacheHeight;
  if (!(o->colX < X + W)) return false;
  if (!(o->colY < Y + H)) return false;
  if (!(X < o->colX + o->cacheWidth)) return false;
  if (!(Y < o->colY + o->cacheHeight)) return false;
  lastBounds = platform::Rectangle(X, Y, W, H);
  lastCheckedMask = this;
  return true;
}

bool Mask::collideMasklist(Masklist* other) { return other->collide(this); }

void Mask::assignTo(Actor* p) {
  parent = p;
  if (p != nullptr) update();
}

void Mask::update() {}

void Mask::debugDraw(platform::Graphics* graphics, double scaleX, double scaleY) {
  (void)graphics;
  (void)scaleX;
  (void)scaleY;
}

void Mask::projectMask(const platform::Point& axis, CollisionInfo& info) {
  const double ox = parent->currOffset.x, oy = parent->currOffset.y;
  const double W = parent->cacheWidth, H = parent->cacheHeight;
  const double ax = axis.x, ay = axis.y;
  const double c[4] = {-ox * ax - oy * ay, (W - ox) * ax - oy * ay, -ox * ax + (H - oy) * ay,
                       (W - ox) * ax + (H - oy) * ay};
  double lo = 9999999999.0, hi = -9999999999.0;
  for (double v : c) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  info.min = lo;
  info.max = hi;
}

KETTRIN_REGISTER(Mask, "com.kettrin.models.collision.Mask", ::platform::NoBase) {
  c.property(
      "parent", [](const Mask& m) { return platform::Value(m.parent); },
      [](Mask& m, const platform::Value& v) { m.parent = v.as<Actor>(); }, "object");
  // The axis as a point value, the result written into a collision-info value; a mask without
  // a parent has no box to project and leaves the info as it is.
  c.method("projectMask", [](Mask& m, std::span<const platform::Value> args) {
    platform::Point axis;
    auto* info = args.size() > 1 ? args[1].as<CollisionInfo>() : nullptr;
    if (args.empty() || !behavior::pointFrom(args[0], axis) || info == nullptr || m.parent == nullptr) {
      return platform::Value();
    }
    m.projectMask(axis, *info);
    return platform::Value();
  });
  c.method("update", &Mask::update);
}

}  // namespace kettrin::models::collision
