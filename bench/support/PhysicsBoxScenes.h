#pragma once
// The two box scenes by which the physics step is measured and compared with other engines:
// 1 x 1 boxes of density 1 on one static edge from (-200, 0) to (200, 0), gravity (0, -10),
// friction 0.36 on every fixture, no sleeping, steps of 0.01 s at 3 velocity and 3 position
// iterations, each step followed by clearing the forces.
//   pyramid: row r of 20 holds 20 - r boxes at x = -10 + 0.5 r + i + 0.5, y = 0.5 + r
//   wall:    box i of 1,000 at x = -50 + i mod 100, y = 2 + 1.5 floor(i / 100)
// The golden test and the benchmarks build them from here, so both see the same scenes.
#include <cstdint>
#include <vector>

#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"

namespace physics::scenes {

class BoxScene {
 public:
  enum class Kind { Pyramid, Wall };

  explicit BoxScene(Kind kind) : gravity(0, -10), world(gravity, false) {
    bounds.lowerBound.set(-1000, -1000);
    bounds.upperBound.set(1000, 1000);
    world.setScreenBounds(&bounds);
    map.assign(4, std::vector<bool>(4, true));
    KpContactFilter::setCollisionMap(&map);

    KpBodyDef groundDef;
    KpBody* ground = world.createBody(groundDef);
    KpEdgeShape edge(edgeStart, edgeEnd);
    KpFixtureDef edgeFixture;
    edgeFixture.shape = &edge;
    edgeFixture.friction = 0.36;
    ground->createFixture(edgeFixture);

    if (kind == Kind::Pyramid) {
      for (int r = 0; r < 20; ++r)
        for (int i = 0; i < 20 - r; ++i) box(-10 + 0.5 * r + i + 0.5, 0.5 + r);
    } else {
      for (int i = 0; i < 1000; ++i) box(-50 + i % 100, 2 + 1.5 * (i / 100));
    }
  }
  ~BoxScene() { KpContactFilter::setCollisionMap(nullptr); }
  BoxScene(const BoxScene&) = delete;
  BoxScene& operator=(const BoxScene&) = delete;

  void step() {
    world.step(0.01, 3, 3);
    world.clearForces();
  }

  KpVec2 gravity;
  // The edge shape keeps references to its end points, so they live as long as the scene.
  KpVec2 edgeStart{-200, 0};
  KpVec2 edgeEnd{200, 0};
  KpAABB bounds;
  KpContactFilter::CollisionMap map;
  KpWorld world;
  std::vector<KpBody*> boxes;

 private:
  void box(double x, double y) {
    KpBodyDef bd;
    bd.type = KpBody::kp_dynamicBody;
    bd.allowSleep = false;
    bd.position.set(x, y);
    KpBody* b = world.createBody(bd);
    b->origin.set(-0.5, -0.5);
    b->size.set(1, 1);
    KpPolygonShape shape;
    shape.setAsBox(0.5, 0.5);
    KpFixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = 0.36;
    b->createFixture(fd);
    boxes.push_back(b);
  }
};

}  // namespace physics::scenes
