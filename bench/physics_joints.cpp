// Joint benchmark: 100 hanging chains of 10 hinged links (1,000 revolute joints) swinging
// under gravity; reports the time per world step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "physics/collision/KpAABB.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"

namespace {

using namespace physics;

struct Chains {
  Chains() : gravity(0, -10), world(gravity, false) {
    bounds.lowerBound.set(-10000, -10000);
    bounds.upperBound.set(10000, 10000);
    world.setScreenBounds(&bounds);
    map.assign(10, std::vector<bool>(10, true));
    KpContactFilter::setCollisionMap(&map);
    // Chains start level, ten unit-long links to the right of their anchor. With anchors 15 apart,
    // chain 1 spans x 15 to 25 and the next starts at 30.
    for (int c = 0; c < 100; ++c) {
      const double x0 = c * 15.0;
      KpBody* previous = world.getGroundBody();
      for (int i = 0; i < 10; ++i) {
        KpBodyDef bd;
        bd.type = KpBody::kp_dynamicBody;
        bd.position.set(x0 + 0.5 + i, 20);
        KpBody* link = world.createBody(bd);
        link->origin.set(-0.5, -0.5);
        link->size.set(1, 1);
        KpPolygonShape shape;
        shape.setAsBox(0.5, 0.125);
        KpFixtureDef fd;
        fd.shape = &shape;
        fd.density = 20;
        fd.groupID = i % 2;
        link->createFixture(fd);
        KpRevoluteJointDef def;
        // The hinge sits at the link's left end, where the previous link ends: link 3 of chain 0
        // is centred at 3.5 and hinged at 3. Link 0 hinges on the ground body, which holds the
        // chain up.
        def.initialize(previous, link, KpVec2(x0 + i, 20));
        world.createJoint(def);
        previous = link;
      }
    }
  }
  // The filter's map pointer is static and would otherwise outlast the map member it points to.
  ~Chains() { KpContactFilter::setCollisionMap(nullptr); }

  KpVec2 gravity;
  KpAABB bounds;
  KpContactFilter::CollisionMap map;
  // Declared last, so it is built after the gravity it takes and destroyed before the bounds and
  // map.
  KpWorld world;
};

void BM_HangingChains(benchmark::State& state) {
  auto scene = std::make_unique<Chains>();
  // Half a second of untimed swinging, so timing starts with the chains already in motion.
  for (int i = 0; i < 50; ++i) scene->world.step(0.01, 3, 3);
  for (auto _ : state) {
    scene->world.step(0.01, 3, 3);
    scene->world.clearForces();
  }
  // One item is one joint stepped once: 100 chains of 10.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HangingChains)->Unit(benchmark::kMicrosecond);

}  // namespace
