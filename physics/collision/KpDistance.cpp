/*
 * Runs GJK to find the closest points of two convex proxies on a simplex of support-point
 * differences. The simplex starts from the caller's cache, then alternates solving with adding a
 * support vertex until it encloses the origin, repeats a pair or reaches kMaxIterations. Radii are
 * applied last, after the cache is written. The working simplex and saved indices are static, so
 * calls must not overlap.
 */
#include "physics/collision/KpDistance.h"

#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"

namespace physics {

KpSimplex KpDistance::s_simplex;
std::array<int32_t, 3> KpDistance::s_saveA{};
std::array<int32_t, 3> KpDistance::s_saveB{};

void KpDistance::distance(KpDistanceOutput& output, KpSimplexCache& cache, const KpDistanceInput& input) {
  ++kp_gjkCalls;
  const KpDistanceProxy& proxyA = *input.proxyA;
  const KpDistanceProxy& proxyB = *input.proxyB;
  const KpTransform& transformA = *input.transformA;
  const KpTransform& transformB = *input.transformB;

  KpSimplex& simplex = s_simplex;
  simplex.readCache(cache, proxyA, transformA, proxyB, transformB);

  int32_t iter = 0;
  do {
    // Indices are saved before solving because the solver may drop vertices, and the duplicate
    // test needs the full earlier set.
    const int32_t saveCount = simplex.m_count;
    for (int32_t i = 0; i < saveCount; ++i) {
      s_saveA[i] = simplex.m_vertices[i]->indexA;
      s_saveB[i] = simplex.m_vertices[i]->indexB;
    }

    switch (simplex.m_count) {
      case 1:
        break;
      case 2:
        simplex.solve2();
        break;
      case 3:
        simplex.solve3();
        break;
      default:
        KpSettings::kpAssert(false);
    }
    // The origin lies inside the triangle: the shapes overlap.
    if (simplex.m_count == 3) break;

    const KpVec2 d = simplex.getSearchDirection();

    KpSimplexVertex& vertex = *simplex.m_vertices[simplex.m_count];
    // As w is wB - wA, its farthest point along d pairs A's support along -d with B's along d,
    // both directions rotated into local frames.
    vertex.indexA = proxyA.getSupport(KpMath::mulTMV(transformA.R, d.getNegative()));
    vertex.wA = KpMath::mulX(transformA, proxyA.getVertex(vertex.indexA));
    vertex.indexB = proxyB.getSupport(KpMath::mulTMV(transformB.R, d));
    vertex.wB = KpMath::mulX(transformB, proxyB.getVertex(vertex.indexB));
    vertex.w = KpMath::subtractVV(vertex.wB, vertex.wA);

    ++iter;
    ++kp_gjkIters;

    // A support pair seen before: no further progress is possible.
    bool duplicate = false;
    for (int32_t i = 0; i < saveCount; ++i) {
      if (vertex.indexA == s_saveA[i] && vertex.indexB == s_saveB[i]) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) break;

    // Only here does the new vertex join the simplex; a duplicate stays outside it.
    ++simplex.m_count;
  } while (iter < kMaxIterations);

  if (iter > kp_gjkMaxIters) kp_gjkMaxIters = iter;

  simplex.getWitnessPoints(output.pointA, output.pointB);
  output.distance = KpMath::distance(output.pointA, output.pointB);
  output.iterations = iter;

  simplex.writeCache(cache);

  if (input.useRadii) {
    const double rA = proxyA.m_radius;
    const double rB = proxyB.m_radius;
    // With distance 5 and radii 1 and 2, the result is 2. The tiny lower bound keeps a zero-length
    // vector out of normalize.
    if (output.distance > rA + rB && output.distance > 2.2250738585072014e-308) {
      output.distance -= rA + rB;
      KpVec2 normal = KpMath::subtractVV(output.pointB, output.pointA);
      normal.normalize();
      output.pointA.x += rA * normal.x;
      output.pointA.y += rA * normal.y;
      output.pointB.x -= rB * normal.x;
      output.pointB.y -= rB * normal.y;
    } else {
      const double px = (output.pointA.x + output.pointB.x) / 2.0;
      const double py = (output.pointA.y + output.pointB.y) / 2.0;
      output.pointA.set(px, py);
      output.pointB.set(px, py);
      output.distance = 0.0;
    }
  }
}

}  // namespace physics
