/*
 * Milliseconds come from an installed replacement function when there is one, otherwise from the
 * steady clock, counted from the moment this unit's statics were initialised.
 */
#include "platform/system/Clock.h"

#include <chrono>
#include <utility>

namespace platform {

namespace {
const auto kStart = std::chrono::steady_clock::now();
std::function<int32_t()>& source() {
  static std::function<int32_t()> fn;
  return fn;
}
}  // namespace

int32_t getTimer() {
  if (source()) return source()();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStart).count();
  return static_cast<int32_t>(ms);
}

void setTimeSource(std::function<int32_t()> fn) { source() = std::move(fn); }

}  // namespace platform
