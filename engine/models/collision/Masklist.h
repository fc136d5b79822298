/*
 * Declares a Hitbox whose position and size are derived from its shared members, so update
 * overwrites values set on the list itself.
 */
#pragma once
// Several hitboxes treated as one mask; its box is the bounds of its members.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/models/collision/Hitbox.h"

namespace kettrin::models::collision {

class Masklist : public Hitbox {
  KETTRIN_REFLECTED(Masklist)

 public:
  std::vector<std::shared_ptr<Mask>> _masks;
  // remove builds the new member list here, swaps it in and leaves this empty.
  std::vector<std::shared_ptr<Mask>> _temp;
  // Has to match _masks.size(); code that edits _masks directly must adjust it too.
  int32_t _count = 0;

  Masklist(const std::vector<std::shared_ptr<Mask>>& masks, Actor* parent);

  int32_t get_count() const { return _count; }

  Mask* add(std::shared_ptr<Mask> mask);
  Mask* remove(Mask* mask);
  void removeAt(int32_t index = 0);
  void removeAll();
  Mask* getMask(int32_t index = 0) const;

  bool collide(Mask* mask) override;
  bool collideMasklist(Masklist* other) override;
  Masklist* asMasklist() override { return this; }
  void assignTo(Actor* parent) override;
  void update() override;
};

}  // namespace kettrin::models::collision
