/*
 * Makes a group of hitboxes act as a single mask in collision tests. Joining links a member to the
 * list and to the list's parent, and each change of membership recomputes the combined box. A test
 * walks the members in order, fills in inherited group IDs and stops at the first hit, leaving its
 * bounds, mask and group ID in the last* fields. The registration at the end offers the same
 * operations by name and adds argument checks that the C++ methods leave to their callers.
 */
#include "engine/models/collision/Masklist.h"

#include "engine/models/collision/MaskValues.h"

#include <algorithm>

#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::collision {

namespace {

// The inherited ID is overwritten for good, so a later change of the parent's group does not reach
// this member. Without a parent the ID stays as it is and is tried again at the next collision
// test.
void resolveGroup(Mask* m) {
  if (m->groupID == GameModel::INHERIT_ID && m->parent != nullptr) m->groupID = m->parent->groupID;
}

}  // namespace

Masklist::Masklist(const std::vector<std::shared_ptr<Mask>>& masks, Actor* owner)
    : Hitbox(kMasklistClass, 1, 1, 0, 0, true, 0) {
  _count = 0;
  // The base constructor was given solid = true; clearing it first lets add turn it on only when a
  // member is solid.
  solid = false;
  // Must be set before the loop, because add copies it into each member.
  parent = owner;
  for (const auto& m : masks) add(m);
  update();
}

// The mask must be non-null, a hitbox and in no other list: nothing here checks this, and update
// casts each member to Hitbox.
Mask* Masklist::add(std::shared_ptr<Mask> mask) {
  Mask* m = mask.get();
  _masks.push_back(std::move(mask));
  ++_count;
  m->list = this;
  m->parent = parent;
  solid = solid || m->solid;
  update();
  // Needs the parent set above, and must come before the lookup below, which goes by the resolved
  // group ID.
  resolveGroup(m);
  if (GameModel* model = GameModel::instance.get()) {
    auto it = model->groupsCollidesWith.find(m->groupID);
    if (it != model->groupsCollidesWith.end()) {
      for (int32_t g : it->second) {
        if (std::find(collideTypes.begin(), collideTypes.end(), g) == collideTypes.end()) collideTypes.push_back(g);
      }
    }
  }
  return m;
}

Mask* Masklist::remove(Mask* mask) {
  auto it = std::find_if(_masks.begin(), _masks.end(), [mask](const auto& p) { return p.get() == mask; });
  if (it == _masks.end()) return mask;
  _temp.clear();
  std::shared_ptr<Mask> keep;
  for (auto& m : _masks) {
    if (m.get() == mask) {
      // Clearing _temp after the swap drops the old list's pointer, so this one keeps the mask
      // alive while its list and parent are reset.
      keep = m;
    } else {
      _temp.push_back(m);
    }
  }
  std::swap(_masks, _temp);
  _temp.clear();
  mask->list = nullptr;
  mask->parent = nullptr;
  --_count;
  update();
  return mask;
}

void Masklist::removeAt(int32_t index) {
  if (_masks.empty()) return;
  const auto n = static_cast<int32_t>(_masks.size());
  // Positions past the end wrap around: with 3 members, 4 becomes 1. The empty check above keeps
  // the divisor from being zero.
  index %= n;
  if (index < 0) return;  // the remainder keeps the sign: nothing sits at a negative position
  auto keep = _masks[static_cast<std::size_t>(index)];
  _masks.erase(_masks.begin() + index);
  keep->list = nullptr;
  --_count;
  update();
}

void Masklist::removeAll() {
  for (auto& m : _masks) m->list = nullptr;
  _count = 0;
  _masks.clear();
  _temp.clear();
  update();
}

Mask* Masklist::getMask(int32_t index) const {
  if (_masks.empty()) return nullptr;
  const auto n = static_cast<int32_t>(_masks.size());
  index %= n;
  if (index < 0) return nullptr;
  return _masks[static_cast<std::size_t>(index)].get();
}

void Masklist::assignTo(Actor* p) {
  // Members are set first and directly, without their own assignTo; the base call then recomputes
  // the box unless p is null.
  for (auto& m : _masks) m->parent = p;
  Mask::assignTo(p);
}

void Masklist::update() {
  // Members at x -5 with width 10 and at x 10 with width 20 give left -5, right 30 and width 35.
  // With no members the start values remain: x and y are 100000, width and height -100000.
  int32_t left = 100000, top = 100000, right = 0, bottom = 0;
  for (auto it = _masks.rbegin(); it != _masks.rend(); ++it) {
    auto* h = static_cast<Hitbox*>(it->get());
    left = std::min(left, h->_x);
    top = std::min(top, h->_y);
    // Sizes written by name may be anywhere: Int arithmetic wraps.
    right = std::max(right, platform::wrap32(int64_t{h->_x} + h->_width));
    bottom = std::max(bottom, platform::wrap32(int64_t{h->_y} + h->_height));
  }
  _x = left;
  _y = top;
  _width = platform::wrap32(int64_t{right} - left);
  _height = platform::wrap32(int64_t{bottom} - top);
  Hitbox::update();
}

bool Masklist::collide(Mask* mask) {
  for (std::size_t i = 0; i < _masks.size(); ++i) {
    Mask* m = _masks[i].get();
    resolveGroup(m);
    // Another list skips the group filter here, because checkMasklist hands the member to that
    // list's collide, which filters each of its own members against it. Regions skip it too.
    if (mask->_class != kMasklistClass && mask->groupID != GameModel::REGION_ID &&
        !GameModel::collides(m->groupID, mask->groupID)) {
      continue;
    }
    if (m->collide(mask)) {
      lastBounds = m->lastBounds;
      lastCheckedMask = m;
      lastColID = mask->groupID;
      return true;
    }
  }
  return false;
}

bool Masklist::collideMasklist(Masklist* other) {
  for (std::size_t i = 0; i < _masks.size(); ++i) {
    Mask* a = _masks[i].get();
    resolveGroup(a);
    for (std::size_t j = 0; j < other->_masks.size(); ++j) {
      Mask* b = other->_masks[j].get();
      resolveGroup(b);
      // Pairs are tried without asking GameModel::collides, and the first hit ends both loops.
      if (a->collide(b)) {
        other->lastBounds = b->lastBounds;
        other->lastCheckedMask = b;
        other->lastColID = a->groupID;
        return true;
      }
    }
  }
  return false;
}

// By name: made as new(masks, parent) from a list of mask values (hitboxes in no other list,
// as add takes them); the members read as the
// list's own masks. The member lists and the count are read only: members join and leave
// through add, remove, removeAt and removeAll, which keep them, their list and their parent
// in step.
KETTRIN_REGISTER(Masklist, "com.kettrin.models.collision.Masklist", Hitbox) {
  using platform::Value;
  c.factory([](std::span<const Value> args) {
    std::vector<std::shared_ptr<Mask>> masks;
    if (const platform::ListPtr& l = platform::argAt(args, 0).list()) {
      for (const Value& v : *l) {
        if (auto m = sharedMask(v); m && m->isHitbox() && m->list == nullptr) masks.push_back(std::move(m));
      }
    }
    return std::make_unique<Masklist>(masks, platform::argAt(args, 1).as<Actor>());
  });
  // Builds a new list value on each read, so changing the result leaves the mask's own vector
  // untouched.
  auto members = [](const std::vector<std::shared_ptr<Mask>>& list) {
    Value out = Value::newList();
    for (const auto& m : list) out.list()->push_back(Value(m.get()));
    return out;
  };
  c.readOnly("count", [](const Masklist& l) { return Value(l.get_count()); }, "int");
  c.method("get_count", &Masklist::get_count);
  c.readOnly("_masks", [members](const Masklist& l) { return members(l._masks); }, "list");
  c.readOnly("_temp", [members](const Masklist& l) { return members(l._temp); }, "list");
  c.readOnly("_count", [](const Masklist& l) { return Value(l._count); }, "int");
  // Members are hitboxes (the list's box is made from theirs), each in one list at most: any
  // other mask, or one already in a list, is answered and not taken.
  c.method("add", [](Masklist& l, std::span<const Value> args) {
    std::shared_ptr<Mask> m = sharedMask(platform::argAt(args, 0));
    if (!m || m.get() == &l || !m->isHitbox() || m->list != nullptr) return Value(m.get());
    return Value(l.add(std::move(m)));
  });
  c.method("remove", [](Masklist& l, std::span<const Value> args) {
    Mask* m = maskArg(args, 0);
    return m ? Value(l.remove(m)) : Value();
  });
  c.method("removeAt", [](Masklist& l, std::span<const Value> args) {
    l.removeAt(intArg(args, 0, 0));
    return Value();
  });
  c.method("removeAll", &Masklist::removeAll);
  c.method("getMask", [](Masklist& l, std::span<const Value> args) { return Value(l.getMask(intArg(args, 0, 0))); });
  c.method("collide", [](Masklist& l, std::span<const Value> args) {
    Mask* other = maskArg(args, 0);
    // A member's collide throws without a parent, so an unplaced mask on either side is answered
    // with false before it gets there.
    return Value(bothPlaced(l, other) && l.collide(other));
  });
  c.method("collideMasklist", [](Masklist& l, std::span<const Value> args) {
    auto* other = maskArg<Masklist>(args, 0);
    return Value(bothPlaced(l, other) && l.collideMasklist(other));
  });
}

}  // namespace kettrin::models::collision
