#pragma once
// Pixel comparison for the window suites: two packed 0xAARRGGBB colours agree when each channel
// differs by at most `tolerance` (rounding in the blend and the software renderer).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kettrin::testing {

inline ::testing::AssertionResult pixelNear(uint32_t actual, uint32_t expected, int tolerance, bool withAlpha = true) {
  for (int shift : {24, 16, 8, 0}) {
    if (shift == 24 && !withAlpha) continue;
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kettrin::testing
