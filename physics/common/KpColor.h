#pragma once
// Colour of the debug drawing: three components stored as whole numbers 0-255.
#include <cstdint>

namespace physics {

class KpColor {
 public:
  KpColor(double rr, double gg, double bb) { set(rr, gg, bb); }

  void set(double rr, double gg, double bb) {
    _r = convert(rr);
    _g = convert(gg);
    _b = convert(bb);
  }
  // Each setter converts the fraction and returns the stored whole number.
  double set_r(double rr) { return _r = convert(rr); }
  double set_g(double gg) { return _g = convert(gg); }
  double set_b(double bb) { return _b = convert(bb); }
  // Packed 0xRRGGBB.
  int32_t get_color() const { return (_r << 16) | (_g << 8) | _b; }

  int32_t _r = 0;
  int32_t _g = 0;
  int32_t _b = 0;

 private:
  static int32_t convert(double v);
};

}  // namespace physics
