#pragma once
// Cuts a simple polygon into convex pieces by Bayazit's method: the first reflex vertex is cut
// to the nearest suitable vertex (or to a new point on the opposite edge) and both halves are
// split again, each convex piece going to a callback.
#include <functional>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/utils/DecompPoint.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace kettrin::utils {

class PolyDecompBayazit : public platform::Reflected {
  KETTRIN_REFLECTED(PolyDecompBayazit)
  // The vertices in order, the last joining the first: an array of point values, shared as it
  // is (with the caller that gave it, with the pieces cut from it, and by name), each point an
  // object of its own that every holder shares. After construction: no vertex equals its
  // successor, none lies on the line through its neighbours, and the order is
  // counter-clockwise with y pointing up. Null only after a write by name of a non-list; it
  // then counts as no points.
  platform::ListPtr points;

  // New point objects for the coordinates given.
  explicit PolyDecompBayazit(const std::vector<Point>& outline);
  // Keeps the array given; normalising builds new arrays, so the given one is not changed.
  explicit PolyDecompBayazit(platform::ListPtr outline);

  // Hands every convex piece to `callback`, depth first, smaller piece of each split first.
  // An outline on which a split makes no progress (not simple) loses that piece, with a log
  // line, instead of recursing without end.
  void decompose(const std::function<void(PolyDecompBayazit&)>& callback);

  std::size_t size() const { return points ? points->size() : 0; }
  // The coordinates of the points; an element that is no point reads as NaN coordinates.
  std::vector<Point> outline() const;
  // The point at index i modulo the number of points (any i); the list must not be empty.
  Point at(int i) const;
  // The same, as the shared point object.
  const platform::Value& pointAt(int i) const;
  bool isReflex(int i) const;
  // Points lower..upper, wrapping past the end when lower >= upper.
  PolyDecompBayazit polyFromRange(int lower, int upper) const;

  void combineClosePoints();
  void combineColinearPoints();
  void makeCCW();

  // Twice the signed area of the triangle a, b, c.
  static double area(const Point& a, const Point& b, const Point& c);
  static bool left(const Point& a, const Point& b, const Point& c);
  static bool leftOn(const Point& a, const Point& b, const Point& c);
  static bool right(const Point& a, const Point& b, const Point& c);
  static bool rightOn(const Point& a, const Point& b, const Point& c);
  static double sqdist(const Point& a, const Point& b);
  // The intersection of the infinite lines a1-a2 and b1-b2; nothing when they are parallel.
  static std::optional<Point> getIntersection(const Point& a1, const Point& a2, const Point& b1, const Point& b2);
};

}  // namespace kettrin::utils
