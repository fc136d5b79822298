/*
 * Turns a stored actor type record into an ActorType resource. The physical properties go into a
 * shared body definition, the snippets become behaviours through AttributeValues, and both are
 * handed to the new resource together with the record's plain settings.
 */
#include "engine/io/ActorTypeReader.h"

#include <string>

#include "engine/io/AttributeValues.h"
#include "engine/io/mbs/actortype/MbsActorType.h"
#include "engine/models/actor/ActorType.h"
#include "physics/dynamics/KpBody.h"

namespace kettrin::io {

using namespace kettrin::io::mbs;
using physics::KpBody;

bool ActorTypeReader::accepts(std::string_view type) const { return type == MbsActorType::descriptor()->getName(); }

std::shared_ptr<models::Resource> ActorTypeReader::read(const MbsDynamic& value) {
  auto record = value.as<MbsActorType>();
  // A value that holds no actor type record gives null instead of a resource.
  if (!record) return nullptr;
  const int32_t id = record->getId();
  const int32_t atlasID = record->getAtlasID();
  std::string name(record->getName());

  auto bodyDef = std::make_shared<physics::KpBodyDef>();
  bodyDef->fixedRotation = record->getFixedRotation();
  const int32_t bodyType = record->getBodyType();
  // 0 is static and 1 is kinematic; every other number, such as 2 or -1, becomes dynamic.
  bodyDef->type = bodyType == 0   ? KpBody::kp_staticBody
                  : bodyType == 1 ? KpBody::kp_kinematicBody
                                  : KpBody::kp_dynamicBody;
  bodyDef->linearDamping = record->getLinearDamping();
  bodyDef->angularDamping = record->getAngularDamping();
  bodyDef->friction = record->getFriction();
  bodyDef->bounciness = record->getRestitution();
  bodyDef->mass = record->getMass();
  bodyDef->aMass = record->getInertia();
  bodyDef->allowSleep = false;
  bodyDef->awake = true;
  bodyDef->active = true;
  bodyDef->ignoreGravity = record->getIgnoreGravity();
  bodyDef->bullet = record->getContinuous();

  const int32_t spriteID = record->getSprite();
  const int32_t groupID = record->getGroupID();
  // Physics modes are stored as their integer values.
  const int32_t physicsMode = record->getPhysicsMode();
  const bool autoScale = record->getAutoScale();
  const bool pausable = record->getPausable();
  // Static and kinematic types ignore gravity whatever the record says. This affects only the flag
  // given to ActorType: for a static type stored with false, the body definition keeps false while
  // the actor type gets true.
  const bool ignoreGravity = record->getIgnoreGravity() || bodyDef->type == KpBody::kp_staticBody ||
                             bodyDef->type == KpBody::kp_kinematicBody;

  auto behaviorValues = AttributeValues::readBehaviors(record->getSnippets());
  const int32_t eventID = record->getEventSnippetID();
  // A negative id means there is no event snippet; 0 is a usable id. The behaviour gets an empty
  // property map and is keyed by its decimal id, as readBehaviors keys the others.
  if (eventID >= 0) {
    behaviorValues->set(std::to_string(eventID),
                        std::make_shared<behavior::BehaviorInstance>(eventID, platform::ValueMap()));
  }
  return std::make_shared<models::actor::ActorType>(id, atlasID, std::move(name), groupID, spriteID,
                                                    std::move(behaviorValues), std::move(bodyDef), physicsMode,
                                                    autoScale, pausable, ignoreGravity);
}

}  // namespace kettrin::io
