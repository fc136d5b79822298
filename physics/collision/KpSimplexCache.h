#pragma once
// Support indices of the last simplex, carried between distance calls on one pair.
#include <array>
#include <cstdint>

namespace physics {

struct KpSimplexCache {
  double metric = 0.0;
  int32_t count = 0;
  std::array<int32_t, 3> indexA{};
  std::array<int32_t, 3> indexB{};
  // When false the cache is neither read nor written.
  bool useCache = false;
};

}  // namespace physics
