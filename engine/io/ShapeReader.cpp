/*
 * Converts shape data in pixels into physics shapes. readPoints copies the points out of their
 * records, and createCircle and createPolygon scale them through Engine::toPhysicalUnits. Circles
 * and polygons are also shifted by half the frame size, so that their origin is the frame's
 * centre; wireframes are scaled without a shift. Polygons pass through
 * EnsureCorrectVertexDirection before the physics engine gets them.
 */
#include "engine/io/ShapeReader.h"

#include <cmath>
#include <exception>

#include "engine/Engine.h"
#include "engine/io/mbs/shape/MbsPoint.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::io {

using physics::KpVec2;

namespace {

double units(double pixels) { return Engine::toPhysicalUnits(pixels); }

// Twice the signed area of the outline: positive for the winding the physics engine needs.
double signedArea2(const std::vector<KpVec2>& v) {
  double sum = 0;
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const KpVec2& a = v[i];
    const KpVec2& b = v[(i + 1) % n];
    // The unit square (0,0), (1,0), (1,1), (0,1) adds up 0 + 1 + 1 + 0 = 2; the same corners in
    // reverse give -2.
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

}  // namespace

platform::Point ShapeReader::readPoint(mbs::MbsPoint& point) { return platform::Point(point.getX(), point.getY()); }

std::vector<platform::Point> ShapeReader::readPoints(mbs::MbsRecordList<mbs::MbsPoint>& list) {
  std::vector<platform::Point> out;
  const int32_t n = list.length();
  out.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) out.push_back(readPoint(list.getNextObject()));
  return out;
}

std::unique_ptr<physics::KpCircleShape> ShapeReader::createCircle(double radius, double x, double y, double width,
                                                                  double height) {
  auto circle = std::make_unique<physics::KpCircleShape>();
  circle->m_radius = units(radius);
  // Equals corner plus radius minus half the frame: x 5, radius 10 and width 40 give 5 - (40 - 20)
  // / 2 = -5, which is 15 - 20.
  circle->m_p.set(units(x - (width - 2 * radius) / 2), units(y - (height - 2 * radius) / 2));
  return circle;
}

CreatedShape ShapeReader::createPolygon(std::string_view typeName, const std::vector<platform::Point>& points,
                                        int32_t width, int32_t height) {
  CreatedShape result;
  // The shift is a whole number of pixels, so a frame 33 wide is centred half a pixel off. The
  // default size 0 shifts nothing.
  const double xOffset = platform::toInt(-width * 0.5);
  const double yOffset = platform::toInt(-height * 0.5);
  if (typeName == "MbsPolygon" || typeName == "MbsPolyRegion") {
    std::vector<KpVec2> vertices;
    vertices.reserve(points.size());
    for (const auto& p : points) vertices.emplace_back(units(p.x + xOffset), units(p.y + yOffset));
    EnsureCorrectVertexDirection(vertices);
    try {
      result.polygon = physics::KpPolygonShape::asArray(vertices, static_cast<int32_t>(vertices.size()));
    } catch (const std::exception&) {
      // Too few or too many vertices, or an edge of no length: the physics cannot use it.
      KLOG_ERROR("Skipped a polygon of " + std::to_string(points.size()) + " points that the physics cannot use");
    }
  } else if (typeName == "MbsWireframe") {
    auto chain = std::make_unique<EdgeChain>();
    // Each vertex has its own allocation, so the pointers the edges keep stay valid when the chain
    // is moved into the result.
    for (const auto& p : points) chain->vertices.push_back(std::make_unique<KpVec2>(units(p.x), units(p.y)));
    std::vector<KpVec2> plain;
    plain.reserve(chain->vertices.size());
    for (const auto& v : chain->vertices) plain.push_back(*v);
    chain->width = getWidth(plain);
    chain->height = getHeight(plain);
    const std::size_t n = chain->vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
      auto edge = std::make_unique<physics::KpEdgeShape>(*chain->vertices[i], *chain->vertices[(i + 1) % n]);
      // Each edge also points at the vertices before and after it, wrapping round the outline.
      // With four vertices, edge 3 runs from 3 to 0 and has 2 and 1 as neighbours.
      edge->m_v0 = chain->vertices[(i + n - 1) % n].get();
      edge->m_v3 = chain->vertices[(i + 2) % n].get();
      edge->m_hasVertex0 = true;
      edge->m_hasVertex3 = true;
      chain->edges.push_back(std::move(edge));
    }
    result.chain = std::move(chain);
  }
  return result;
}

// Judged by the signed area of the whole outline, so that a concave outline whose first
// corner turns the other way is still wound right.
bool ShapeReader::CheckVertexDirection(const std::vector<KpVec2>& vertices) {
  // Fewer than three vertices enclose no area, so they count as right and stay untouched.
  if (vertices.size() < 3) return true;
  return signedArea2(vertices) >= 0;
}

bool ShapeReader::EnsureCorrectVertexDirection(std::vector<KpVec2>& vertices) {
  if (CheckVertexDirection(vertices)) return true;
  ReverseVertices(vertices);
  return false;
}

void ShapeReader::ReverseVertices(std::vector<KpVec2>& vertices) {
  const std::size_t n = vertices.size();
  // Swaps pairs from both ends inwards: with 5 vertices it stops at k = 2 and leaves the middle
  // one. Written without n - 1, the test also holds for an empty list.
  for (std::size_t k = 0; k + 1 < n - k; ++k) {
    KpVec2& a = vertices[k];
    KpVec2& b = vertices[n - 1 - k];
    const double x = a.x, y = a.y;
    a.set(b.x, b.y);
    b.set(x, y);
  }
}

}  // namespace kettrin::io
