/*
 * Draws all numbers from one engine, built on first use.
 */
#include "platform/system/Random.h"

#include <chrono>
#include <random>

namespace platform {

namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 gen(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return gen;
}
}  // namespace

// The 53 bits kept fit a double exactly, so the largest result is 1 - 2^-53.
double Random::next() { return static_cast<double>(engine()() >> 11) * 0x1.0p-53; }

void Random::setSeed(uint64_t seed) { engine().seed(seed); }

}  // namespace platform
