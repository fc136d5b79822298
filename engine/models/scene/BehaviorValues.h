#pragma once
// The behaviour values of a scene or an actor placement: behaviour ID in decimal text ->
// its placement with attribute values, in the order the data lists them. Shared, because the
// engine hands the same map on to the behaviours it builds; null stands for "none".
#include <memory>

#include "platform/runtime/OrderedMap.h"

namespace kettrin::behavior {
class BehaviorInstance;
}

namespace kettrin::models::scene {

using BehaviorValueMap = platform::OrderedMap<std::shared_ptr<behavior::BehaviorInstance>>;
using BehaviorValues = std::shared_ptr<BehaviorValueMap>;

}  // namespace kettrin::models::scene
