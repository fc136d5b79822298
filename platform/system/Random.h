#pragma once
// The process-wide random source: one std::mt19937_64, seeded from the clock unless
// setSeed is called. next() is (x >> 11) · 2^-53, in [0, 1).
#include <cstdint>

namespace platform {

class Random {
 public:
  static double next();
  static void setSeed(uint64_t seed);
};

}  // namespace platform
