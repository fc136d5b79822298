/*
 * Holds the data actors are made from and passes graphics loading on to the sprite named by its
 * ID. The sprite is looked up in the resource registry on each call and not cached, so a changed
 * ID or registry entry takes effect at the next call.
 */
#include "engine/models/actor/ActorType.h"

#include "engine/Data.h"
#include "engine/models/actor/Sprite.h"
#include "platform/runtime/Log.h"

namespace kettrin::models::actor {

ActorType::ActorType(int32_t ID, int32_t atlasID, std::string name, int32_t groupID, int32_t spriteID,
                     std::shared_ptr<io::BehaviorMap> behaviorValues, std::shared_ptr<physics::KpBodyDef> bodyDef,
                     int32_t physicsMode, bool autoScale, bool pausable, bool ignoreGravity)
    : Resource(ID, std::move(name), atlasID),
      groupID(groupID),
      spriteID(spriteID),
      behaviorValues(std::move(behaviorValues)),
      bodyDef(std::move(bodyDef)),
      physicsMode(physicsMode),
      autoScale(autoScale),
      pausable(pausable),
      ignoreGravity(ignoreGravity) {}

Sprite* ActorType::getSprite() const {
  // A type that names itself would build itself again while being built.
  if (spriteID == ID) {
    KLOG_ERROR("Actor type " + name + " names itself as its sprite; it has no graphics");
    return nullptr;
  }
  Data::ResourcePtr resource = Data::get()->resources->get(spriteID);
  auto* sprite = dynamic_cast<Sprite*>(resource.get());
  // The cast also gives null for a missing resource, so both failures share this message.
  if (!sprite) {
    KLOG_ERROR("Actor type " + name + ": resource " + std::to_string(spriteID) +
               (resource ? " (" + resource->name + ") is not a sprite" : " does not exist") + "; it has no graphics");
  }
  return sprite;
}

void ActorType::loadGraphics() {
  // Without a usable sprite nothing is loaded; getSprite has already logged why.
  if (Sprite* sprite = getSprite()) sprite->loadGraphics();
}

void ActorType::unloadGraphics() {
  // Types with the same spriteID reach the same sprite, so this unloads it for all of them.
  if (Sprite* sprite = getSprite()) sprite->unloadGraphics();
}

KETTRIN_REGISTER(ActorType, "com.kettrin.models.actor.ActorType", Resource) {
  c.field("groupID", &ActorType::groupID);
  c.field("spriteID", &ActorType::spriteID);
  c.field("physicsMode", &ActorType::physicsMode);
  c.field("autoScale", &ActorType::autoScale);
  c.field("pausable", &ActorType::pausable);
  c.field("ignoreGravity", &ActorType::ignoreGravity);
}

}  // namespace kettrin::models::actor
