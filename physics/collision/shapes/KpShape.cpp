/*
 * Supplies the neutral defaults that a bare shape falls back on, and an overlap test built on the
 * distance query. testOverlap loads both shapes into proxies, runs KpDistance with the radii
 * counted and checks whether any gap remains. Its working objects sit in one static scratch shared
 * by every call, so calls must not nest or run concurrently.
 */
#include "physics/collision/shapes/KpShape.h"

#include "physics/collision/KpDistance.h"
#include "physics/collision/KpDistanceInput.h"
#include "physics/collision/KpDistanceOutput.h"
#include "physics/collision/KpDistanceProxy.h"
#include "physics/collision/KpSimplexCache.h"
#include "physics/common/KpSettings.h"

namespace physics {

namespace {
// Working objects of the overlap test, reused by every call.
struct OverlapScratch {
  bool initialized = false;
  KpDistanceInput distanceInput;
  KpDistanceProxy proxyA;
  KpDistanceProxy proxyB;
  KpSimplexCache simplexCache;
  KpDistanceOutput distanceOutput;
};

OverlapScratch& scratch() {
  static OverlapScratch s;
  return s;
}
}  // namespace

KpShape::KpShape() : m_type(e_unknownShape), m_radius(KpSettings::kp_linearSlop) {}

std::unique_ptr<KpShape> KpShape::copy() const { return nullptr; }

void KpShape::set(const KpShape& other) { m_radius = other.m_radius; }

bool KpShape::testPoint(const KpTransform&, const KpVec2&) const { return false; }

bool KpShape::rayCast(KpRayCastOutput&, const KpRayCastInput&, const KpTransform&) const { return false; }

void KpShape::computeAABB(KpAABB&, const KpTransform&) const {}

void KpShape::computeMass(KpMassData&, double) const {}

double KpShape::computeSubmergedArea(const KpVec2&, double, const KpTransform&, KpVec2&) const { return 0.0; }

bool KpShape::testOverlap(const KpShape& shape1, const KpTransform& transform1, const KpShape& shape2,
                          const KpTransform& transform2) {
  OverlapScratch& s = scratch();
  // The proxy addresses and the radii flag never change, so they are wired once; shapes and
  // transforms are refilled on each call.
  if (!s.initialized) {
    s.distanceInput.proxyA = &s.proxyA;
    s.distanceInput.proxyB = &s.proxyB;
    s.distanceInput.useRadii = true;
    s.initialized = true;
  }
  s.proxyA.set(shape1);
  s.proxyB.set(shape2);
  s.distanceInput.transformA = &transform1;
  s.distanceInput.transformB = &transform2;
  // Empties the cache so the query does not start from the previous pair's simplex.
  s.simplexCache.count = 0;
  KpDistance::distance(s.distanceOutput, s.simplexCache, s.distanceInput);
  // The limit is about 2.2e-307, so in practice only a distance of zero counts as overlap.
  return s.distanceOutput.distance < 10.0 * 2.2250738585072014e-308;
}

}  // namespace physics
