#pragma once
// Colliders for circle-circle, polygon-circle and polygon-polygon pairs. Static scratch values:
// not re-entrant.
#include <array>
#include <cstdint>

#include "physics/collision/ClipVertex.h"
#include "physics/collision/KpAABB.h"
#include "physics/collision/KpManifold.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/common/math/KpTransform.h"

namespace physics {

struct KpPlacedBox;

using ClipVertexPair = std::array<collision::ClipVertex, 2>;

class KpCollision {
 public:
  static void collideCircles(KpManifold& manifold, const KpCircleShape& circle1, const KpTransform& xf1,
                             const KpCircleShape& circle2, const KpTransform& xf2);
  static void collidePolygonAndCircle(KpManifold& manifold, const KpPolygonShape& polygon, const KpTransform& xf1,
                                      const KpCircleShape& circle, const KpTransform& xf2);
  static void collidePolygons(KpManifold& manifold, const KpPolygonShape& polyA, const KpTransform& xfA,
                              const KpPolygonShape& polyB, const KpTransform& xfB);
  // collidePolygons for two four-vertex polygons already placed at xfA and xfB.
  static void collideBoxes(KpManifold& manifold, const KpPolygonShape& polyA, const KpTransform& xfA,
                           const KpPlacedBox& placedA, const KpPolygonShape& polyB, const KpTransform& xfB,
                           const KpPlacedBox& placedB);
  // Separation of the edge of poly1 the search settles on; its index goes into edgeIndex.
  static double findMaxSeparation(int32_t& edgeIndex, const KpPolygonShape& poly1, const KpTransform& xf1,
                                  const KpPolygonShape& poly2, const KpTransform& xf2);
  static double edgeSeparation(const KpPolygonShape& poly1, const KpTransform& xf1, int32_t edge1,
                               const KpPolygonShape& poly2, const KpTransform& xf2);
  static void findIncidentEdge(ClipVertexPair& c, const KpPolygonShape& poly1, const KpTransform& xf1,
                               int32_t edge1, const KpPolygonShape& poly2, const KpTransform& xf2);
  // Clips the segment vIn to normal . p <= offset; returns the vertices written to vOut.
  static int32_t clipSegmentToLine(ClipVertexPair& vOut, const ClipVertexPair& vIn, const KpVec2& normal,
                                   double offset);
  static ClipVertexPair makeClipPointVector() { return ClipVertexPair{}; }
  static bool testOverlap(const KpAABB& a, const KpAABB& b);

  static ClipVertexPair s_incidentEdge;
  static ClipVertexPair s_clipPoints1;
  static ClipVertexPair s_clipPoints2;
  static int32_t s_edgeAO;
  static int32_t s_edgeBO;
  static KpVec2 s_localTangent;
  static KpVec2 s_localNormal;
  static KpVec2 s_planePoint;
  static KpVec2 s_normal;
  static KpVec2 s_tangent;
  static KpVec2 s_tangent2;
  static KpVec2 s_v11;
  static KpVec2 s_v12;
};

}  // namespace physics
