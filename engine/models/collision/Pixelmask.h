#pragma once
// A mask over an image. The platform has no pixel hit test, so a pixel mask never collides.
#include <cstdint>
#include <memory>

#include "engine/models/collision/Hitbox.h"
#include "platform/runtime/Value.h"

namespace platform {
class BitmapData;
}

namespace kettrin::models::collision {

class Pixelmask : public Hitbox {
  KETTRIN_REFLECTED(Pixelmask)

 public:
  int32_t threshold = 1;
  std::shared_ptr<platform::BitmapData> _data;
  platform::Rectangle* _rect;
  platform::Point* _point;
  platform::Point* _point2;

  // Throws "Invalid Pixelmask source image." unless source is an image.
  explicit Pixelmask(std::shared_ptr<platform::BitmapData> source, int32_t x = 0, int32_t y = 0);

  const std::shared_ptr<platform::BitmapData>& get_data() const { return _data; }
  std::shared_ptr<platform::BitmapData> set_data(std::shared_ptr<platform::BitmapData> value);

  bool collideMask(Mask* other) override;
  bool collideHitbox(Hitbox* other) override;
  bool collidePixelmask(Pixelmask* other);
  Pixelmask* asPixelmask() override { return this; }
};

}  // namespace kettrin::models::collision
