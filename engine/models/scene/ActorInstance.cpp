/*
 * Stores the values of one placement and resolves its actor ID to an actor type.
 */
#include "engine/models/scene/ActorInstance.h"

#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ResourceLookup.h"
#include "platform/runtime/Log.h"

namespace kettrin::models::scene {

// Inside the body behaviorValues names the parameter, already moved from, and not the member.
ActorInstance::ActorInstance(std::int32_t elementID, std::int32_t x, std::int32_t y, double scaleX, double scaleY,
                             std::int32_t layerID, std::int32_t angle, std::int32_t groupID, std::int32_t actorID,
                             BehaviorValues behaviorValues, bool isCustomized)
    : elementID(elementID),
      x(x),
      y(y),
      scaleX(scaleX),
      scaleY(scaleY),
      layerID(layerID),
      angle(angle),
      groupID(groupID),
      actorID(actorID),
      isCustomized(isCustomized),
      behaviorValues(std::move(behaviorValues)) {
  Resource* r = findResource(actorID);
  // A cast of null gives null, so a missing resource and one of another kind both leave actorType
  // null. Only the second is logged and neither throws, so users of the placement must check
  // actorType.
  actorType = dynamic_cast<actor::ActorType*>(r);
  if (r != nullptr && actorType == nullptr) {
    // Damaged data naming another kind of resource: the placement has no type, like one whose
    // type does not exist.
    KLOG_ERROR("Actor " + std::to_string(elementID) + ": resource " + std::to_string(actorID) +
               " is not an actor type; ignoring it");
  }
}

}  // namespace kettrin::models::scene
