#pragma once
// A rectangle in the parent's collision box, at whole-pixel offsets from its corner.
#include <cstdint>
#include <memory>

#include "engine/models/collision/Mask.h"

namespace kettrin::models::collision {

class Hitbox : public Mask {
  KETTRIN_REFLECTED(Hitbox)

 public:
  int32_t _width = 1;
  int32_t _height = 1;
  int32_t _x = 0;
  int32_t _y = 0;

  explicit Hitbox(int32_t width = 1, int32_t height = 1, int32_t x = 0, int32_t y = 0, bool solid = true,
                  int32_t groupID = 0);

  // Same box, solidity and group; no parent, no list.
  std::shared_ptr<Hitbox> clone() const;

  int32_t get_x() const { return _x; }
  int32_t get_y() const { return _y; }
  int32_t get_width() const { return _width; }
  int32_t get_height() const { return _height; }
  int32_t set_x(int32_t value);
  int32_t set_y(int32_t value);
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);

  bool collideMask(Mask* other) override;
  virtual bool collideHitbox(Hitbox* other);
  void update() override;
  bool isHitbox() const override { return true; }
  // The entry of the tables of hitbox-like masks for another hitbox.
  static bool checkHitbox(Mask& self, Mask* other);

 protected:
  Hitbox(const char* className, int32_t width, int32_t height, int32_t x, int32_t y, bool solid, int32_t groupID);

 private:
  void changed();
};

}  // namespace kettrin::models::collision
