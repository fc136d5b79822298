#pragma once
// What the masks' tables by name share: masks from values, and the one box of each scratch
// object of Utils that grids and pixel masks use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/ValueConvert.h"
#include "engine/models/collision/Mask.h"

namespace kettrin::models::collision {

// The mask a value holds, shared with whoever keeps it (a value that keeps it alive, or the
// actor or list that holds a mask met as a handle); null for anything else.
std::shared_ptr<Mask> sharedMask(const platform::Value& v);

// A mask argument by name: a mask, or null for anything else.
template <class M = Mask>
M* maskArg(std::span<const platform::Value> args, std::size_t i) {
  return i < args.size() ? args[i].as<M>() : nullptr;
}

// An integer or Boolean argument by name; a left-out one (or null) takes the default.
inline int32_t intArg(std::span<const platform::Value> args, std::size_t i, int32_t otherwise) {
  return i < args.size() && !args[i].isNull() ? platform::ValueConvert<int32_t>::from(args[i]) : otherwise;
}
inline bool boolArg(std::span<const platform::Value> args, std::size_t i, bool otherwise) {
  return i < args.size() && !args[i].isNull() ? platform::ValueConvert<bool>::from(args[i]) : otherwise;
}

// Both masks have a parent, so that a test between them has two boxes to compare.
bool bothPlaced(const Mask& a, const Mask* b);

// The box of a scratch rectangle or point: the same value for the same variable. The variables
// live for the whole run.
platform::Value scratchBox(platform::Rectangle* variable);
platform::Value scratchBox(platform::Point* variable);

}  // namespace kettrin::models::collision
