#pragma once
// Decides whether two fixtures may touch, by their collision groups and the game's
// collision map (row = group of fixture A, column = group of fixture B).
#include <cstdint>
#include <vector>

namespace physics {

class KpFixture;

class KpContactFilter {
 public:
  using CollisionMap = std::vector<std::vector<bool>>;

  // A fixture group that stands for its body's group.
  static constexpr int32_t kBodyGroup = -1000;
  // Collides with nothing.
  static constexpr int32_t kNoGroup = -1;
  // The regions' group: collides with everything except the terrain group.
  static constexpr int32_t kRegionGroup = -2;
  static constexpr int32_t kTerrainGroup = 1;

  static KpContactFilter kp_defaultFilter;

  bool shouldCollide(const KpFixture* fixtureA, const KpFixture* fixtureB) const;
  // True for no user data; otherwise the group decision against that fixture.
  bool rayCollide(const KpFixture* userData, const KpFixture* fixture) const;

  // The map the decision reads, owned by the game model; null means no group pair collides.
  static void setCollisionMap(const CollisionMap* map);
  static const CollisionMap* collisionMap();
};

}  // namespace physics
