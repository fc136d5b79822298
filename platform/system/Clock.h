#pragma once
// The platform clock: milliseconds since start, monotonic.
#include <cstdint>
#include <functional>

namespace platform {

int32_t getTimer();
// Replaces the clock (tests); an empty function restores the real one.
void setTimeSource(std::function<int32_t()> source);

}  // namespace platform
