#pragma once
// The template actors are made from: collision group, sprite, attached behaviours with their
// attribute values, physics body definition, physics mode and flags. Its graphics are its sprite's.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/AttributeValues.h"
#include "engine/models/Resource.h"
#include "physics/dynamics/KpBodyDef.h"

namespace kettrin::models::actor {

class Sprite;

class ActorType : public Resource {
  KETTRIN_REFLECTED(ActorType)
 public:
  int32_t groupID = 0;
  int32_t spriteID = 0;
  // Behaviour ID in decimal to the attached behaviour with its values.
  std::shared_ptr<io::BehaviorMap> behaviorValues;
  // Shared by every actor made from the type.
  std::shared_ptr<physics::KpBodyDef> bodyDef;
  int32_t physicsMode = 0;
  bool autoScale = false;
  bool pausable = false;
  bool ignoreGravity = false;

  ActorType(int32_t ID, int32_t atlasID, std::string name, int32_t groupID, int32_t spriteID,
            std::shared_ptr<io::BehaviorMap> behaviorValues, std::shared_ptr<physics::KpBodyDef> bodyDef,
            int32_t physicsMode, bool autoScale, bool pausable, bool ignoreGravity);

  // The type's sprite from the registry, or null (logged) when spriteID names no sprite.
  Sprite* getSprite() const;

  void loadGraphics() override;
  void unloadGraphics() override;
  std::string toString() const override { return name; }
};

}  // namespace kettrin::models::actor
