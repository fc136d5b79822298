#pragma once
// Throws the platform's misuse error, recording where it was thrown.
#include <string>

#include "platform/runtime/SourceLoc.h"

namespace platform {

[[noreturn]] void throwMisuse(const std::string& text, SourceLoc loc = SourceLoc::current());

}  // namespace platform
