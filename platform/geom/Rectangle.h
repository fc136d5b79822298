#pragma once
// An axis-aligned rectangle. Empty when width <= 0 or height <= 0; contains() excludes the
// right and bottom edges.
#include "platform/geom/Point.h"

namespace platform {

struct Rectangle {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Rectangle() = default;
  Rectangle(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  Point topLeft() const { return {x, y}; }
  Point bottomRight() const { return {x + width, y + height}; }

  bool isEmpty() const { return !(width > 0) || !(height > 0); }
  void setEmpty() { x = y = width = height = 0; }
  bool contains(double px, double py) const;
  bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
  // True when r lies inside; an empty r is contained by nothing.
  bool containsRect(const Rectangle& r) const;
  bool intersects(const Rectangle& r) const;
  // The overlap, or (0, 0, 0, 0) when there is none.
  Rectangle intersection(const Rectangle& r) const;
  // The smallest rectangle holding both; an empty operand is ignored.
  Rectangle unite(const Rectangle& r) const;
  void inflate(double dx, double dy);
  void offset(double dx, double dy) { x += dx; y += dy; }
  bool equals(const Rectangle& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
  bool operator==(const Rectangle& r) const { return equals(r); }
};

}  // namespace platform
