/*
 * Gives a picture a hitbox of the picture's size and answers false in each of its own collision
 * tests. The constructor and set_data take width and height from the picture, while the position
 * comes from the caller. The table of checks still lists the pixel mask tests, so that a lookup by
 * class name finds an entry and ends in one of these methods.
 */
#include "engine/models/collision/Pixelmask.h"

#include "engine/models/collision/MaskValues.h"
#include "engine/utils/Utils.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Errors.h"

namespace kettrin::models::collision {

namespace {

// The cast of self holds because this test stands only in kPixelmaskChecks, which the Pixelmask
// constructor installs.
bool checkPixelmask(Mask& self, Mask* other) {
  Pixelmask* p = other->asPixelmask();
  return p != nullptr && static_cast<Pixelmask&>(self).collidePixelmask(p);
}

// In the order of the names.
const Mask::Check kPixelmaskChecks[] = {
    {Mask::kHitboxClass, &Hitbox::checkHitbox},
    {Mask::kMaskClass, &Mask::checkMask},
    {Mask::kMasklistClass, &Mask::checkMasklist},
    {Mask::kPixelmaskClass, &checkPixelmask},
};

}  // namespace

Pixelmask::Pixelmask(std::shared_ptr<platform::BitmapData> source, int32_t x, int32_t y)
    : Hitbox(kPixelmaskClass, 1, 1, 0, 0, true, 0) {
  _data = std::move(source);
  // Has to come before the size is read from the picture below.
  if (!_data) throw platform::Error("Invalid Pixelmask source image.");
  threshold = 1;
  // These point at static objects of Utils, so all pixel masks share them and none owns them.
  _rect = &utils::Utils::rect;
  _point = &utils::Utils::point;
  _point2 = &utils::Utils::point2;
  _width = _data->width();
  _height = _data->height();
  _x = x;
  _y = y;
  // Replaces the table set by the base constructors, which run first.
  _check = kPixelmaskChecks;
}

// Unlike the constructor this accepts null, which makes the box 0 by 0; the position is kept.
std::shared_ptr<platform::BitmapData> Pixelmask::set_data(std::shared_ptr<platform::BitmapData> value) {
  _data = std::move(value);
  _width = _data ? _data->width() : 0;
  _height = _data ? _data->height() : 0;
  update();
  return _data;
}

// The platform offers no pixel hit test: a pixel mask collides with nothing.
bool Pixelmask::collideMask(Mask* other) {
  (void)other;
  // A plain Mask tested against a pixel mask also ends here: its table has no entry for this
  // class, so Mask::collide falls back to this mask's checkMask entry.
  return false;
}

bool Pixelmask::collideHitbox(Hitbox* other) {
  (void)other;
  return false;
}

bool Pixelmask::collidePixelmask(Pixelmask* other) {
  (void)other;
  return false;
}

// By name: made as new(source, x = 0, y = 0) from a picture value; `data` over the picture
// (a write takes its size), the scratch objects those of Utils.
KETTRIN_REGISTER(Pixelmask, "com.kettrin.models.collision.Pixelmask", Hitbox) {
  using platform::Value;
  using Picture = std::shared_ptr<platform::BitmapData>;
  c.factory([](std::span<const Value> args) {
    return std::make_unique<Pixelmask>(platform::ValueConvert<Picture>::from(platform::argAt(args, 0)), intArg(args, 1, 0),
                                       intArg(args, 2, 0));
  });
  c.field("threshold", &Pixelmask::threshold);
  c.property(
      "data", [](const Pixelmask& p) { return Value(p.get_data()); },
      [](Pixelmask& p, const Value& v) { p.set_data(platform::ValueConvert<Picture>::from(v)); }, "object");
  c.method("get_data", [](Pixelmask& p, std::span<const Value>) { return Value(p.get_data()); });
  c.method("set_data", [](Pixelmask& p, std::span<const Value> args) {
    return Value(p.set_data(platform::ValueConvert<Picture>::from(platform::argAt(args, 0))));
  });
  // Writes the pointer alone, so width and height keep their values; a write to data goes through
  // set_data and updates them.
  c.field("_data", &Pixelmask::_data);
  c.readOnly("_rect", [](const Pixelmask& p) { return scratchBox(p._rect); }, "object");
  c.readOnly("_point", [](const Pixelmask& p) { return scratchBox(p._point); }, "object");
  c.readOnly("_point2", [](const Pixelmask& p) { return scratchBox(p._point2); }, "object");
  // The tests by name need no bothPlaced here, since they read neither mask's box.
  c.method("collideMask", [](Pixelmask& p, std::span<const Value> args) {
    Mask* other = maskArg(args, 0);
    return Value(other != nullptr && p.collideMask(other));
  });
  c.method("collideHitbox", [](Pixelmask& p, std::span<const Value> args) {
    auto* other = maskArg<Hitbox>(args, 0);
    return Value(other != nullptr && p.collideHitbox(other));
  });
  c.method("collidePixelmask", [](Pixelmask& p, std::span<const Value> args) {
    auto* other = maskArg<Pixelmask>(args, 0);
    return Value(other != nullptr && p.collidePixelmask(other));
  });
}

}  // namespace kettrin::models::collision
