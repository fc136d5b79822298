/*
 * Works out lengths, distances, blends and polar conversions, with distance and normalize both
 * built on length.
 */
#include "platform/geom/Point.h"

#include <cmath>

namespace platform {

double Point::length() const { return std::sqrt(x * x + y * y); }

void Point::normalize(double thickness) {
  // Read once before x changes, since both divisions need the original length: (3, 4) scaled to 10
  // becomes (6, 8).
  double len = length();
  if (len == 0) return;
  x = x / len * thickness;
  y = y / len * thickness;
}

double Point::distance(const Point& a, const Point& b) { return a.subtract(b).length(); }

Point Point::interpolate(const Point& p1, const Point& p2, double f) {
  return {p2.x + f * (p1.x - p2.x), p2.y + f * (p1.y - p2.y)};
}

Point Point::polar(double len, double angleRad) { return {len * std::cos(angleRad), len * std::sin(angleRad)}; }

}  // namespace platform
