#pragma once
// One placement of a behaviour as the data gives it: which behaviour definition, with which
// stored attribute values.
#include <cstdint>
#include <memory>

#include "platform/runtime/OrderedMap.h"
#include "platform/runtime/Value.h"

namespace kettrin::behavior {

class BehaviorInstance {
 public:
  // `values`: attribute ID in decimal -> stored value (number, Bool, text, list or map).
  BehaviorInstance(int32_t behaviorID, platform::ValueMap values)
      : behaviorID(behaviorID), values(std::move(values)) {}

  int32_t behaviorID;
  platform::ValueMap values;
  // The readers make instances only for enabled placements; initBehaviors skips the others.
  bool enabled = true;
};

// The placements of one owner (a scene or an actor type / actor), by placement ID in decimal.
using BehaviorInstanceMap = platform::OrderedMap<std::shared_ptr<BehaviorInstance>>;

}  // namespace kettrin::behavior
