#pragma once
// The point type of polygon outlines.
namespace kettrin::utils {

struct Point {
  double x = 0;
  double y = 0;
  Point() = default;
  Point(double px, double py) : x(px), y(py) {}
};

}  // namespace kettrin::utils
