#include "engine/models/collision/Hitbox.h"

#include "engine/models/Actor.h"
#include "engine/models/collision/Masklist.h"

namespace kettrin::models::collision {

Hitbox::Hitbox(int32_t width, int32_t height, int32_t x, int32_t y, bool solid, int32_t groupID)
    : Hitbox(kHitboxClass, width, height, x, y, solid, groupID) {}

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
  _check[kHitboxClass] = [this](Mask* m) { return collideHitbox(static_cast<Hitbox*>(m)); };
}

std::shared_ptr<Hitbox> Hitbox::clone() const {
  return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID);
}

void Hitbox::changed() {
  if (list != nullptr) {
    list->update();
  } else if (parent != nullptr) {
    update();
  }
}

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

bool Hitbox::collideMask(Mask* other) {
  const Actor* o = other->parent;
  const double X = parent->colX + _x, Y = parent->colY + _y, W = _width, H = _height;
  const double x = o->colX, y = o->colY, w = o->cacheWidth, h = o->cacheHeight;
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
  lastBounds = platform::Rectangle(X, Y, W, H);
  lastCheckedMask = this;
  return true;
}

void Hitbox::update() {
  if (parent != nullptr && list != nullptr) list->update();
}

}  // namespace kettrin::models::collision
