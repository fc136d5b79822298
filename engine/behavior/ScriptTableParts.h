#pragma once
// The parts of Script's table of members and statics by name, and the argument helpers they
// share.
#include <cstddef>
#include <span>
#include <string>

#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace kettrin::behavior {
class Script;
}

namespace kettrin::behavior::table {

// The i-th argument, null when it was left out.
inline const platform::Value& arg(std::span<const platform::Value> args, std::size_t i) {
  static const platform::Value none;
  return i < args.size() ? args[i] : none;
}

// The statics on scenes, transitions, layers, tiles, backgrounds, pictures and filters.
void describeObjectStatics(platform::ClassBuilder<Script>& c);

}  // namespace kettrin::behavior::table
