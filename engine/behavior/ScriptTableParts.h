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

using platform::argAt;

// The one box of Script::dummyVec: the same value on every read.
platform::Value dummyVecValue();

// The statics on scenes, transitions, layers, tiles, backgrounds, pictures and filters.
void describeObjectStatics(platform::ClassBuilder<Script>& c);

}  // namespace kettrin::behavior::table
