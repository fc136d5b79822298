#pragma once
// Scanning texts eight bytes at a time for the bytes a JSON text treats specially, so that the
// long plain runs of a store file are passed over in words rather than byte by byte.
#include <cstdint>
#include <cstring>

namespace platform::textscan {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

inline uint64_t load8(const char* p) {
  uint64_t x = 0;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// Non-zero when a byte of x is below n (n at most 0x80).
constexpr uint64_t anyBelow(uint64_t x, uint64_t n) { return (x - kOnes * n) & ~x & kHighs; }
// Non-zero when a byte of x is zero.
constexpr uint64_t anyZero(uint64_t x) { return anyBelow(x, 1); }

// Non-zero when a byte of x is outside ASCII.
constexpr uint64_t anyHigh(uint64_t x) { return x & kHighs; }
// Non-zero when a byte of x needs an escape in a JSON string: a control character, '"' or '\'.
constexpr uint64_t anyEscaped(uint64_t x) {
  return anyBelow(x, 0x20) | anyZero(x ^ (kOnes * '"')) | anyZero(x ^ (kOnes * '\\'));
}

}  // namespace platform::textscan
