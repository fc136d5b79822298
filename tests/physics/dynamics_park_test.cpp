// Parking bodies for reuse: out of the world's list and count without being destroyed, back at
// the head when unparked, destroyed exactly once either way.
#include <gtest/gtest.h>

#include <vector>

#include "dynamics_support.h"

namespace physics {
namespace {

using testing::TestWorld;

std::vector<KpBody*> bodyList(const KpWorld& w) {
  std::vector<KpBody*> out;
  for (KpBody* b = w.getBodyList(); b != nullptr; b = b->getNext()) out.push_back(b);
  return out;
}

TEST(KpWorldParkTest, ParkTakesBodyOutOfListAndUnparkPutsItFirst) {
  TestWorld t;
  const int32_t ground = t.world.getBodyCount();
  KpBody* a = t.world.createBody(KpBodyDef());
  KpBody* b = t.world.createBody(KpBodyDef());
  KpBody* c = t.world.createBody(KpBodyDef());
  t.world.parkBody(b);
  t.world.parkBody(b);  // a second park changes nothing
  EXPECT_EQ(t.world.getBodyCount(), ground + 2);
  std::vector<KpBody*> listed = bodyList(t.world);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), b), 0);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), a), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), c), 1);

  EXPECT_TRUE(b->isParked());
  t.world.unparkBody(b);
  t.world.unparkBody(b);
  EXPECT_EQ(t.world.getBodyCount(), ground + 3);
  EXPECT_EQ(t.world.getBodyList(), b);
  EXPECT_EQ(bodyList(t.world).size(), static_cast<std::size_t>(ground + 3));
}

TEST(KpWorldParkTest, DestroyingParkedBodyKeepsCountAndHappensOnce) {
  TestWorld t;
  const int32_t ground = t.world.getBodyCount();
  KpBody* a = t.world.createBody(KpBodyDef());
  KpBody* b = t.world.createBody(KpBodyDef());
  t.world.parkBody(b);
  t.world.destroyBody(b);
  EXPECT_TRUE(b->isDestroyed());
  EXPECT_FALSE(b->isParked());
  EXPECT_EQ(t.world.getBodyCount(), ground + 1);
  t.world.destroyBody(b);
  t.world.unparkBody(b);  // a destroyed body never comes back
  EXPECT_EQ(t.world.getBodyCount(), ground + 1);
  EXPECT_EQ(bodyList(t.world).front(), a);
  t.world.parkBody(a);
  EXPECT_EQ(t.world.getBodyCount(), ground);
}

}  // namespace
}  // namespace physics
