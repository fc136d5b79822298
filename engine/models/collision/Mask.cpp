#include "engine/models/collision/Mask.h"

#include <algorithm>
#include <map>

#include "engine/models/Actor.h"
#include "engine/behavior/ValueForms.h"
#include "engine/models/collision/CollisionInfo.h"
#include "engine/models/collision/MaskValues.h"
#include "engine/models/collision/Masklist.h"
#include "platform/runtime/Errors.h"

namespace kettrin::models::collision {

namespace {

const Mask::Check kMaskChecks[] = {
    {Mask::kMaskClass, &Mask::checkMask},
    {Mask::kMasklistClass, &Mask::checkMasklist},
};

}  // namespace

Mask::Mask() : Mask(kMaskClass) {}

Mask::Mask(const char* className) : _class(className) { _check = kMaskChecks; }

bool Mask::checkMask(Mask& self, Mask* other) { return self.collideMask(other); }

// `_class` is written by name, so the name a test is found by says nothing of the other mask's
// real class: each test runs only on a mask of its class (the others do not collide).
bool Mask::checkMasklist(Mask& self, Mask* other) {
  Masklist* l = other->asMasklist();
  return l != nullptr && self.collideMasklist(l);
}

const Mask::Check* Mask::findCheck(std::string_view className) const {
  for (const Check& check : _check) {
    if (className == check.className) return &check;
  }
  return nullptr;
}

bool Mask::collide(Mask* mask) {
  if (parent == nullptr) throw platform::Error("Mask must be attached to a parent Entity");
  if (const Check* own = findCheck(mask->_class)) return own->test(*this, mask);
  if (const Check* theirs = mask->findCheck(_class)) return theirs->test(*mask, this);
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

std::shared_ptr<Mask> sharedMask(const platform::Value& v) {
  if (auto kept = platform::ValueConvert<std::shared_ptr<Mask>>::from(v)) return kept;
  Mask* mask = v.as<Mask>();
  if (mask == nullptr) return nullptr;
  if (auto shared = mask->weak_from_this().lock()) return shared;
  // A mask made by name and handed on keeps its first holder's pointer there.
  if (mask->parent != nullptr && mask->parent->_mask.get() == mask) return mask->parent->_mask;
  if (mask->list != nullptr) {
    for (const auto& member : mask->list->_masks) {
      if (member.get() == mask) return member;
    }
  }
  return nullptr;
}

namespace {

template <class Box, class T>
platform::Value boxOf(T* variable) {
  static std::map<const T*, platform::Value> boxes;
  platform::Value& box = boxes[variable];
  if (box.isNull()) box = platform::Value(std::make_shared<Box>(variable));
  return box;
}

}  // namespace

bool bothPlaced(const Mask& a, const Mask* b) { return a.parent != nullptr && b != nullptr && b->parent != nullptr; }

platform::Value scratchBox(platform::Rectangle* variable) { return boxOf<behavior::RectangleValue>(variable); }
platform::Value scratchBox(platform::Point* variable) { return boxOf<behavior::PointValue>(variable); }

KETTRIN_REGISTER(Mask, "com.kettrin.models.collision.Mask", ::platform::NoBase) {
  using platform::Value;
  c.field("parent", &Mask::parent);
  c.field("groupID", &Mask::groupID);
  // Read only: a mask joins and leaves a list through the list's own operations.
  c.readOnly("list", [](const Mask& m) { return Value(m.list); }, "object");
  // The mask's own rectangle, read while the mask is there; a write copies into it.
  c.property(
      "lastBounds",
      [](const Mask& m) {
        auto& self = const_cast<Mask&>(m);
        return Value(std::make_shared<behavior::RectangleValue>(&self.lastBounds, self.handle()));
      },
      [](Mask& m, const Value& v) {
        if (!behavior::rectangleFrom(v, m.lastBounds)) m.lastBounds = platform::Rectangle();
      },
      "object");
  // Read only: the collision tests keep here this mask or one of its own members, which the
  // simple collision reads afterwards; another mask written by name could be gone by then.
  c.readOnly("lastCheckedMask", [](const Mask& m) { return Value(m.lastCheckedMask); }, "object");
  c.field("lastColID", &Mask::lastColID);
  c.field("solid", &Mask::solid);
  c.property(
      "collideTypes",
      [](const Mask& m) {
        Value out = Value::newList();
        for (int32_t group : m.collideTypes) out.list()->push_back(Value(group));
        return out;
      },
      [](Mask& m, const Value& v) {
        m.collideTypes.clear();
        if (const platform::ListPtr& l = v.list()) {
          for (const Value& group : *l) m.collideTypes.push_back(platform::ValueConvert<int32_t>::from(group));
        }
      },
      "list");
  c.field("_class", &Mask::_class);
  // Each test as a function value of the other mask. Read only: the tests are bound to this mask.
  c.readOnly(
      "_check",
      [](const Mask& m) {
        Value out = Value::newMap();
        platform::ObjectHandle self = m.handle();
        for (const Mask::Check& check : m._check) {
          std::string key = check.className;
          out.map()->set(key, Value::function([self, key](std::span<const Value> args) {
            auto* mask = static_cast<Mask*>(self.get());
            Mask* other = maskArg(args, 0);
            // A test runs on a mask of its own class, both with a parent.
            if (mask == nullptr || other == nullptr || other->_class != key || !bothPlaced(*mask, other)) {
              return Value(false);
            }
            const Mask::Check* found = mask->findCheck(key);
            return Value(found != nullptr && found->test(*mask, other));
          }));
        }
        return out;
      },
      "map");
  // The tests by name answer false for a mask without a parent on the other side, which has no
  // box; collide keeps its own error for this mask without one.
  c.method("collide", [](Mask& m, std::span<const Value> args) {
    Mask* other = maskArg(args, 0);
    if (other == nullptr || (m.parent != nullptr && other->parent == nullptr)) return Value(false);
    return Value(m.collide(other));
  });
  c.method("collideMask", [](Mask& m, std::span<const Value> args) {
    Mask* other = maskArg(args, 0);
    return Value(other != nullptr && bothPlaced(m, other) && m.collideMask(other));
  });
  c.method("collideMasklist", [](Mask& m, std::span<const Value> args) {
    auto* other = platform::argAt(args, 0).as<Masklist>();
    return Value(other != nullptr && bothPlaced(m, other) && m.collideMasklist(other));
  });
  c.method("assignTo", [](Mask& m, std::span<const Value> args) {
    m.assignTo(platform::argAt(args, 0).as<Actor>());
    return Value();
  });
  c.method("update", &Mask::update);
  c.method("debugDraw", [](Mask&, std::span<const Value>) { return Value(); });
  // The axis as a point value, the result written into a collision-info value; a mask without
  // a parent has no box to project and leaves the info as it is.
  c.method("projectMask", [](Mask& m, std::span<const Value> args) {
    platform::Point axis;
    auto* info = args.size() > 1 ? args[1].as<CollisionInfo>() : nullptr;
    if (args.empty() || !behavior::pointFrom(args[0], axis) || info == nullptr || m.parent == nullptr) {
      return Value();
    }
    m.projectMask(axis, *info);
    return Value();
  });
}

}  // namespace kettrin::models::collision
