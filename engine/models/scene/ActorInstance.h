#pragma once
// One actor to be created in a scene: a placement read from the scene file, or an actor made
// while the scene runs (element ID 100000000, replaced by the engine's next free actor ID).
#include <cstdint>

#include "engine/models/scene/BehaviorValues.h"

namespace kettrin::models::actor {
class ActorType;
}

namespace kettrin::models::scene {

class ActorInstance {
 public:
  // Looks actorID up among the game's resources: none gives a null actorType, an actor type is
  // stored, any other kind of resource throws "Invalid Cast".
  ActorInstance(std::int32_t elementID, std::int32_t x, std::int32_t y, double scaleX, double scaleY,
                std::int32_t layerID, std::int32_t angle, std::int32_t groupID, std::int32_t actorID,
                BehaviorValues behaviorValues, bool isCustomized);

  std::int32_t elementID;
  std::int32_t x;
  std::int32_t y;
  double scaleX;
  double scaleY;
  std::int32_t layerID;
  std::int32_t angle;
  std::int32_t groupID;
  std::int32_t actorID;
  bool isCustomized;
  // Null when the actor takes its type's behaviours and values.
  BehaviorValues behaviorValues;
  actor::ActorType* actorType = nullptr;
};

}  // namespace kettrin::models::scene
