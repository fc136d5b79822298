/*
 * Tests an offset box on an actor against whole actors and against other boxes, and tells the list
 * that holds it when its shape changes. The constructor puts in _check a table that pairs mask
 * classes with test functions, while the setters reach the list through changed. Both collision
 * tests read parent without a null test, so the two masks must be on actors first.
 */
#include "engine/models/collision/Hitbox.h"

#include "engine/models/Actor.h"
#include "engine/models/collision/MaskValues.h"
#include "engine/models/collision/Masklist.h"

namespace kettrin::models::collision {

namespace {

// In the order of the names.
const Mask::Check kHitboxChecks[] = {
    {Mask::kHitboxClass, &Hitbox::checkHitbox},
    {Mask::kMaskClass, &Mask::checkMask},
    {Mask::kMasklistClass, &Mask::checkMasklist},
};

}  // namespace

Hitbox::Hitbox(int32_t width, int32_t height, int32_t x, int32_t y, bool solid, int32_t groupID)
    : Hitbox(kHitboxClass, width, height, x, y, solid, groupID) {}

// Fields are written directly, so no list is updated while the box is being built. A derived class
// passes its own class name and may replace _check afterwards, as Grid does.
Hitbox::Hitbox(const char* className, int32_t width, int32_t height, int32_t x, int32_t y, bool solid,
               int32_t groupID)
    : Mask(className) {
  _width = width;
  lastBounds.width = width;
  _height = height;
  lastBounds.height = height;
  _x = x;
  _y = y;
  this->solid = solid;
  this->groupID = groupID;
  _check = kHitboxChecks;
}

// A mask's `_class` is written by name: each test runs only on a mask of its class (the others
// do not collide).
bool Hitbox::checkHitbox(Mask& self, Mask* other) {
  return other->isHitbox() && static_cast<Hitbox&>(self).collideHitbox(static_cast<Hitbox*>(other));
}

// Copies size, offset, solid and groupID; parent, list and lastBounds are not carried over. The
// result is a plain Hitbox even when made from a Grid.
std::shared_ptr<Hitbox> Hitbox::clone() const {
  return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID);
}

// A box in a list reports to that list whether or not it has a parent.
void Hitbox::changed() {
  if (list != nullptr) {
    list->update();
  } else if (parent != nullptr) {
    update();
  }
}

// An unchanged value returns early, which spares the list an update.
int32_t Hitbox::set_x(int32_t value) {
  if (value == _x) return value;
  _x = value;
  changed();
  return _x;
}

int32_t Hitbox::set_y(int32_t value) {
  if (value == _y) return value;
  _y = value;
  changed();
  return _y;
}

int32_t Hitbox::set_width(int32_t value) {
  if (value == _width) return value;
  _width = value;
  changed();
  return _width;
}

int32_t Hitbox::set_height(int32_t value) {
  if (value == _height) return value;
  _height = value;
  changed();
  return _height;
}

// The other side is its actor's whole cached size at its position, without a mask offset. Strict
// comparisons mean that boxes which only touch do not collide: a box 10 wide at 0 against one at
// 10 fails 10 > 10.
bool Hitbox::collideMask(Mask* other) {
  const Actor* o = other->parent;
  const double X = parent->colX + _x, Y = parent->colY + _y, W = _width, H = _height;
  const double x = o->colX, y = o->colY, w = o->cacheWidth, h = o->cacheHeight;
  // Written as a negated > so that a NaN coordinate ends in no collision.
  if (!(X + W > x)) return false;
  if (!(Y + H > y)) return false;
  if (!(x + w > X)) return false;
  if (!(y + h > Y)) return false;
  // What the box records here is read by no move; keep the parent's far corner.
  lastBounds.width = parent->cacheWidth;
  lastBounds.height = parent->cacheHeight;
  lastCheckedMask = this;
  return true;
}

bool Hitbox::collideHitbox(Hitbox* other) {
  const double X = parent->colX + _x, Y = parent->colY + _y, W = _width, H = _height;
  const Actor* o = other->parent;
  const double x = o->colX + other->_x, y = o->colY + other->_y, w = other->_width, h = other->_height;
  if (!(X + W > x)) return false;
  if (!(Y + H > y)) return false;
  if (!(X < x + w)) return false;
  if (!(Y < y + h)) return false;
  // Records this box, not the one it met, with the actor's position added: colX 100 and _x 4 give
  // x 104.
  lastBounds = platform::Rectangle(X, Y, W, H);
  lastCheckedMask = this;
  return true;
}

void Hitbox::update() {
  if (parent != nullptr && list != nullptr) list->update();
}

// By name: made as new(width = 1, height = 1, x = 0, y = 0, solid = true, groupID = 0); the box
// through its properties (a change updates the lists it is in) and its storage.
KETTRIN_REGISTER(Hitbox, "com.kettrin.models.collision.Hitbox", Mask) {
  using platform::Value;
  c.factory([](std::span<const Value> args) {
    return std::make_unique<Hitbox>(intArg(args, 0, 1), intArg(args, 1, 1), intArg(args, 2, 0), intArg(args, 3, 0),
                                    boolArg(args, 4, true), intArg(args, 5, 0));
  });
// Writes through these properties go by way of the setters, so changed runs.
#define KETTRIN_HITBOX_PROPERTY(name)                                                                   \
  c.property(                                                                                         \
      #name, [](const Hitbox& h) { return Value(h.get_##name()); },                                   \
      [](Hitbox& h, const Value& v) { h.set_##name(platform::ValueConvert<int32_t>::from(v)); }, "int"); \
  c.method("get_" #name, &Hitbox::get_##name);                                                        \
  c.method("set_" #name, &Hitbox::set_##name)
  KETTRIN_HITBOX_PROPERTY(x);
  KETTRIN_HITBOX_PROPERTY(y);
  KETTRIN_HITBOX_PROPERTY(width);
  KETTRIN_HITBOX_PROPERTY(height);
#undef KETTRIN_HITBOX_PROPERTY
  // Writes to these four go straight to storage, with no comparison and no call to changed.
  c.field("_width", &Hitbox::_width);
  c.field("_height", &Hitbox::_height);
  c.field("_x", &Hitbox::_x);
  c.field("_y", &Hitbox::_y);
  c.method("clone", [](Hitbox& h, std::span<const Value>) { return Value(h.clone()); });
  c.method("collideMask", [](Hitbox& h, std::span<const Value> args) {
    Mask* other = maskArg(args, 0);
    return Value(bothPlaced(h, other) && h.collideMask(other));
  });
  c.method("collideHitbox", [](Hitbox& h, std::span<const Value> args) {
    auto* other = maskArg<Hitbox>(args, 0);
    return Value(bothPlaced(h, other) && h.collideHitbox(other));
  });
}

}  // namespace kettrin::models::collision
