#pragma once
// A 2D point or vector in stage pixels (y down).

namespace platform {

struct Point {
  double x = 0;
  double y = 0;

  Point() = default;
  Point(double px, double py) : x(px), y(py) {}

  double length() const;
  Point add(const Point& p) const { return {x + p.x, y + p.y}; }
  Point subtract(const Point& p) const { return {x - p.x, y - p.y}; }
  void offset(double dx, double dy) { x += dx; y += dy; }
  // Scales the vector to the given length; a zero vector stays zero.
  void normalize(double thickness);
  bool equals(const Point& p) const { return x == p.x && y == p.y; }
  bool operator==(const Point& p) const { return equals(p); }

  static double distance(const Point& a, const Point& b);
  // p2 + f * (p1 - p2): f = 1 gives p1, f = 0 gives p2.
  static Point interpolate(const Point& p1, const Point& p2, double f);
  static Point polar(double len, double angleRad);
};

}  // namespace platform
