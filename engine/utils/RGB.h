#pragma once
// A colour of three float channels (0..1 by convention, not enforced), and helpers on colours
// packed as 0xRRGGBB.
#include <cstdint>
#include <span>

#include "platform/runtime/Reflected.h"

namespace kettrin::utils {

// Reachable by name ("com.kettrin.utils.RGB"); a missing number counts as 0.
class RGB : public platform::Reflected {
  KETTRIN_REFLECTED(RGB)
 public:
  static constexpr int32_t BLACK = 0x000000;
  static constexpr int32_t WHITE = 0xFFFFFF;
  static constexpr int32_t RED = 0xFF0000;
  static constexpr int32_t GREEN = 0x00FF00;
  static constexpr int32_t BLUE = 0x0000FF;
  static constexpr int32_t CYAN = 0x00FFFF;
  static constexpr int32_t MAGENTA = 0xFF00FF;
  static constexpr int32_t YELLOW = 0xFFFF00;

  double r = 0;
  double g = 0;
  double b = 0;

  explicit RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}
  // Made by name from (r, g, b).
  explicit RGB(std::span<const platform::Value> args);
  RGB(const RGB& o) : platform::Reflected(o), r(o.r), g(o.g), b(o.b) {}
  RGB& operator=(const RGB& o) {
    set(o.r, o.g, o.b);
    return *this;
  }

  void set(double r, double g, double b);
  // result = this + (other - this) * t per channel; result may be this or other.
  void lerp(const RGB& other, RGB& result, double t) const;
  // Channels as bytes, rounded half away from zero and not clamped.
  int32_t getR8() const;
  int32_t getG8() const;
  int32_t getB8() const;
  int32_t get24() const;
  void set24(int32_t r, int32_t g, int32_t b);
  RGB& copy(RGB& target) const;

  static int32_t setRGBi(int32_t r, int32_t g, int32_t b);
  static int32_t setRGBf(double r, double g, double b);
  static int32_t getR(int32_t c);
  static int32_t getG(int32_t c);
  static int32_t getB(int32_t c);
  static double getRf(int32_t c);
  static double getGf(int32_t c);
  static double getBf(int32_t c);
  static int32_t setR(int32_t c, int32_t n);
  static int32_t setG(int32_t c, int32_t n);
  static int32_t setB(int32_t c, int32_t n);
  static int32_t setRf(int32_t c, double f);
  static int32_t setGf(int32_t c, double f);
  static int32_t setBf(int32_t c, double f);
};

}  // namespace kettrin::utils
