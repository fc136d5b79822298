#pragma once
// Builds actor sprites with their animations, the animations' boxes for simple collision and
// their fixture definitions for the physics engine.
#include <cstdint>
#include <memory>

#include "engine/io/AbstractReader.h"
#include "engine/models/actor/FixtureDef.h"

namespace kettrin::models::actor {
class Animation;
class Sprite;
}  // namespace kettrin::models::actor
namespace kettrin::io::mbs {
class MbsAnimation;
}

namespace kettrin::io {

class SpriteReader : public AbstractReader {
 public:
  bool accepts(std::string_view type) const override;
  std::shared_ptr<models::Resource> read(const mbs::MbsDynamic& record) override;

  std::shared_ptr<models::actor::Animation> readAnimation(mbs::MbsAnimation& record, models::actor::Sprite* parent);
  // Only polygons of exactly four points give a box.
  std::shared_ptr<models::actor::HitboxMap> readSimpleShapes(mbs::MbsAnimation& record, int32_t frameWidth,
                                                             int32_t frameHeight);
  std::shared_ptr<models::actor::FixtureDefMap> readShapes(mbs::MbsAnimation& record, int32_t frameWidth,
                                                           int32_t frameHeight);
};

}  // namespace kettrin::io
