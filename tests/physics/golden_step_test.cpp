// The physics step is fixed down to the order of its floating-point operations: any change to
// the solver, the colliders or the world's bookkeeping must leave every body where it was. These
// scenes were recorded after 300 settling and 1,000 further steps; each body's position, angle
// and velocities must match bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "bench/support/PhysicsBoxScenes.h"

namespace {

using physics::scenes::BoxScene;

// FNV-1a over the bit patterns of each box's state, in creation order.
struct Fingerprint {
  std::uint64_t hash = 1469598103934665603ull;
  void add(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
      hash ^= (bits >> (8 * i)) & 0xff;
      hash *= 1099511628211ull;
    }
  }
};

std::uint64_t run(BoxScene::Kind kind, double* firstX, double* lastY) {
  BoxScene scene(kind);
  for (int i = 0; i < 1300; ++i) scene.step();
  Fingerprint f;
  for (physics::KpBody* b : scene.boxes) {
    f.add(b->getPosition().x);
    f.add(b->getPosition().y);
    f.add(b->getAngle());
    f.add(b->getLinearVelocity().x);
    f.add(b->getLinearVelocity().y);
    f.add(b->getAngularVelocity());
  }
  *firstX = scene.boxes.front()->getPosition().x;
  *lastY = scene.boxes.back()->getPosition().y;
  return f.hash;
}

struct Golden {
  const char* name;
  BoxScene::Kind kind;
  std::uint64_t hash;
  double firstX;
  double lastY;
};

TEST(GoldenStep, BoxScenesEndBitForBitWhereTheyWereRecorded) {
  const Golden cases[] = {
      {"pyramid", BoxScene::Kind::Pyramid, 0xe74c8cd3073ae95bull, -0x1.317b62cbe0bf2p+3, 0x1.398a582f8d9d8p+4},
      {"wall", BoxScene::Kind::Wall, 0x6d91b299bcefe205ull, -0x1.94b3d64aa3b2ap+5, 0x1.044f5f53149c3p-1},
  };
  for (const Golden& g : cases) {
    SCOPED_TRACE(g.name);
    double firstX = 0, lastY = 0;
    const std::uint64_t hash = run(g.kind, &firstX, &lastY);
    EXPECT_EQ(firstX, g.firstX);
    EXPECT_EQ(lastY, g.lastY);
    EXPECT_EQ(hash, g.hash);
  }
}

}  // namespace
