#include "engine/models/collision/Pixelmask.h"

#include "engine/utils/Utils.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Errors.h"

namespace kettrin::models::collision {

Pixelmask::Pixelmask(std::shared_ptr<platform::BitmapData> source, int32_t x, int32_t y)
    : Hitbox(kPixelmaskClass, 1, 1, 0, 0, true, 0) {
  _data = std::move(source);
  if (!_data) throw platform::Error("Invalid Pixelmask source image.");
  threshold = 1;
  _rect = &utils::Utils::rect;
  _point = &utils::Utils::point;
  _point2 = &utils::Utils::point2;
  _width = _data->width();
  _height = _data->height();
  _x = x;
  _y = y;
  _check[kPixelmaskClass] = [this](Mask* m) { return collidePixelmask(static_cast<Pixelmask*>(m)); };
}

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

}  // namespace kettrin::models::collision
