/*
 * Holds a mutable colour as four doubles and declares its conversions to and from packed integers.
 * The instance methods work on the four fields; the static ones take their input by value, so the
 * result of a static setter must be used or the change is lost. lerp and copy write into an object
 * supplied by the caller, while toARGB returns a new one.
 */
#pragma once
// A colour of four float channels, and helpers on colours packed as 0xAARRGGBB (alpha is
// always read with an unsigned shift).
#include <cstdint>
#include <span>

#include "platform/runtime/Reflected.h"

namespace kettrin::utils {

// Reachable by name ("com.kettrin.utils.ARGB"); a missing number counts as 0.
class ARGB : public platform::Reflected {
  KETTRIN_REFLECTED(ARGB)
 public:
  // An opaque alpha sets the sign bit, so these are negative as int32_t: BLACK is -16777216 and
  // WHITE is -1.
  static constexpr int32_t BLACK = static_cast<int32_t>(0xFF000000u);
  static constexpr int32_t WHITE = static_cast<int32_t>(0xFFFFFFFFu);
  static constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);
  static constexpr int32_t GREEN = static_cast<int32_t>(0xFF00FF00u);
  static constexpr int32_t BLUE = static_cast<int32_t>(0xFF0000FFu);
  static constexpr int32_t CYAN = static_cast<int32_t>(0xFF00FFFFu);
  static constexpr int32_t MAGENTA = static_cast<int32_t>(0xFFFF00FFu);
  static constexpr int32_t YELLOW = static_cast<int32_t>(0xFFFFFF00u);

  // The byte getters expect fractions in 0..1, but nothing here enforces that range.
  double a = 0;
  double r = 0;
  double g = 0;
  double b = 0;

  // Without arguments this is the default constructor and gives transparent black; explicit keeps
  // a bare number from turning into a colour.
  explicit ARGB(double a = 0, double r = 0, double g = 0, double b = 0) : a(a), r(r), g(g), b(b) {}
  // Made by name from (a, r, g, b).
  explicit ARGB(std::span<const platform::Value> args);
  ARGB(const ARGB& o) : platform::Reflected(o), a(o.a), r(o.r), g(o.g), b(o.b) {}
  // Copies just the channels, through set; the Reflected part of the assigned object stays as it
  // was.
  ARGB& operator=(const ARGB& o) {
    set(o.a, o.r, o.g, o.b);
    return *this;
  }

  void set(double a, double r, double g, double b);
  // Note the order: the fraction comes before the result.
  void lerp(const ARGB& other, double t, ARGB& result) const;
  int32_t getA8() const;
  int32_t getR8() const;
  int32_t getG8() const;
  int32_t getB8() const;
  int32_t get24() const;
  void set24(int32_t r, int32_t g, int32_t b);
  int32_t get32() const;
  void set32(int32_t a, int32_t r, int32_t g, int32_t b);
  ARGB& copy(ARGB& target) const;

  static int32_t setARGBi(int32_t a, int32_t r, int32_t g, int32_t b);
  static int32_t setARGBf(double a, double r, double g, double b);
  static ARGB toARGB(int32_t c);
  static int32_t getRGB(int32_t c);
  static int32_t setRGB(int32_t c, int32_t r, int32_t g, int32_t b);
  static int32_t getA(int32_t c);
  static double getAf(int32_t c);
  static int32_t getR(int32_t c);
  static int32_t getG(int32_t c);
  static int32_t getB(int32_t c);
  static double getRf(int32_t c);
  static double getGf(int32_t c);
  static double getBf(int32_t c);
  static int32_t setA(int32_t c, int32_t n);
  static int32_t setAf(int32_t c, double f);
  static int32_t setR(int32_t c, int32_t n);
  static int32_t setRf(int32_t c, double f);
  static int32_t setG(int32_t c, int32_t n);
  static int32_t setGf(int32_t c, double f);
  static int32_t setB(int32_t c, int32_t n);
  static int32_t setBf(int32_t c, double f);
};

}  // namespace kettrin::utils
