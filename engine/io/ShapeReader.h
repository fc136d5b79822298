#pragma once
// Turns the shape records of the data (points, circles, polygons, wireframes) into physics
// shapes in physics units, centred on their frame when given one, polygons wound the way the
// physics engine needs.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/math/KpVec2.h"
#include "platform/geom/Point.h"

namespace kettrin::io::mbs {
class MbsPoint;
template <class T>
class MbsRecordList;
}  // namespace kettrin::io::mbs

namespace kettrin::io {

// The closed edge chain of a wireframe. The edges point at `vertices`, which the chain owns.
struct EdgeChain {
  std::vector<std::unique_ptr<physics::KpVec2>> vertices;
  std::vector<std::unique_ptr<physics::KpEdgeShape>> edges;
  double width = 0;   // physics units
  double height = 0;  // physics units
};

// What createPolygon gives: a polygon, an edge chain, or nothing for another type name.
struct CreatedShape {
  std::unique_ptr<physics::KpPolygonShape> polygon;
  std::unique_ptr<EdgeChain> chain;
  bool empty() const { return !polygon && !chain; }
};

class ShapeReader {
 public:
  static platform::Point readPoint(mbs::MbsPoint& point);
  static std::vector<platform::Point> readPoints(mbs::MbsRecordList<mbs::MbsPoint>& list);

  // (x, y) is the top-left corner of the circle's bounding square, in frame pixels.
  static std::unique_ptr<physics::KpCircleShape> createCircle(double radius, double x, double y, double width = -1,
                                                              double height = -1);
  // typeName "MbsPolygon" or "MbsPolyRegion" gives a polygon, "MbsWireframe" an edge chain.
  static CreatedShape createPolygon(std::string_view typeName, const std::vector<platform::Point>& points,
                                    int32_t width = 0, int32_t height = 0);

  // Puts the vertices into positive winding order in place; true when they already were.
  static bool EnsureCorrectVertexDirection(std::vector<physics::KpVec2>& vertices);
  static bool CheckVertexDirection(const std::vector<physics::KpVec2>& vertices);
  static void ReverseVertices(std::vector<physics::KpVec2>& vertices);

  template <class P>
  static double getWidth(const std::vector<P>& points);
  template <class P>
  static double getHeight(const std::vector<P>& points);
};

// Extent along one axis: the largest value (from 0) minus the smallest (from 10000000).
template <class P>
double ShapeReader::getWidth(const std::vector<P>& points) {
  double lo = 10000000, hi = 0;
  for (const auto& p : points) {
    if (p.x < lo) lo = p.x;
    if (p.x > hi) hi = p.x;
  }
  return points.empty() ? -10000000.0 : hi - lo;
}

template <class P>
double ShapeReader::getHeight(const std::vector<P>& points) {
  double lo = 10000000, hi = 0;
  for (const auto& p : points) {
    if (p.y < lo) lo = p.y;
    if (p.y > hi) hi = p.y;
  }
  return points.empty() ? -10000000.0 : hi - lo;
}

}  // namespace kettrin::io
