/*
 * Settles whether two fixtures may touch by reducing each to a group number, taken from its body
 * where the fixture defers to it, and testing the pair. Special groups are decided first, and only
 * the remaining pairs reach the collision map. The map pointer is shared by all filter objects,
 * and rayCollide rests on the same decision.
 */
#include "physics/dynamics/KpContactFilter.h"

#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"

namespace physics {

KpContactFilter KpContactFilter::kp_defaultFilter;

namespace {
const KpContactFilter::CollisionMap* s_collisionMap = nullptr;

int32_t effectiveGroup(const KpFixture* f) {
  int32_t g = f->groupID;
  if (g == KpContactFilter::kBodyGroup && f->m_body != nullptr) g = f->m_body->groupID;
  return g;
}
}  // namespace

void KpContactFilter::setCollisionMap(const CollisionMap* map) { s_collisionMap = map; }
const KpContactFilter::CollisionMap* KpContactFilter::collisionMap() { return s_collisionMap; }

bool KpContactFilter::shouldCollide(const KpFixture* fixtureA, const KpFixture* fixtureB) const {
  const int32_t gA = effectiveGroup(fixtureA);
  const int32_t gB = effectiveGroup(fixtureB);
  if (gA == kNoGroup || gB == kNoGroup) return false;
  // Settled before the map lookup, whose range check would refuse the negative region group:
  // groups -2 and 3 collide, -2 and 1 do not.
  if (gA == kRegionGroup || gB == kRegionGroup) return !(gA == kTerrainGroup || gB == kTerrainGroup);
  const CollisionMap* map = s_collisionMap;
  if (map == nullptr || gA < 0 || static_cast<size_t>(gA) >= map->size()) return false;
  const std::vector<bool>& row = (*map)[static_cast<size_t>(gA)];
  if (gB < 0 || static_cast<size_t>(gB) >= row.size()) return false;
  return row[static_cast<size_t>(gB)];
}

bool KpContactFilter::rayCollide(const KpFixture* userData, const KpFixture* fixture) const {
  if (userData == nullptr) return true;
  return shouldCollide(userData, fixture);
}

}  // namespace physics
