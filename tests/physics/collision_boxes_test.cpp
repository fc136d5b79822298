// The box collider takes short cuts (placements shared by a fixture's pairs, the deepest vertex
// of a centred box from two products, the normals of an axis box turned in pairs): each must
// give the manifold of the plain polygon collider bit for bit. The plain collider is put
// together here from the public steps (findMaxSeparation, findIncidentEdge,
// clipSegmentToLine), which take none of the short cuts.
#include <gtest/gtest.h>

#include "collision_support.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "physics/collision/KpCollision.h"
#include "physics/collision/KpPlacedBox.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"

namespace physics {
namespace {

using fixtures::at;

KpVec2 rotate(const KpMat22& R, const KpVec2& v) {
  return KpVec2(R.col1.x * v.x + R.col2.x * v.y, R.col1.y * v.x + R.col2.y * v.y);
}
KpVec2 place(const KpTransform& xf, const KpVec2& v) {
  return KpVec2(xf.R.col1.x * v.x + xf.R.col2.x * v.y + xf.position.x,
                xf.R.col1.y * v.x + xf.R.col2.y * v.y + xf.position.y);
}
double dot(const KpVec2& a, const KpVec2& b) { return a.x * b.x + a.y * b.y; }

// The polygon collider step by step, on the public helpers.
void plainCollide(KpManifold& m, const KpPolygonShape& polyA, const KpTransform& xfA, const KpPolygonShape& polyB,
                  const KpTransform& xfB) {
  m.m_pointCount = 0;
  const double totalRadius = polyA.m_radius + polyB.m_radius;
  int32_t edgeA = 0;
  const double separationA = KpCollision::findMaxSeparation(edgeA, polyA, xfA, polyB, xfB);
  if (separationA > totalRadius) return;
  int32_t edgeB = 0;
  const double separationB = KpCollision::findMaxSeparation(edgeB, polyB, xfB, polyA, xfA);
  if (separationB > totalRadius) return;

  const bool useB = separationB > 0.98 * separationA + 0.001;
  const KpPolygonShape& poly1 = useB ? polyB : polyA;
  const KpPolygonShape& poly2 = useB ? polyA : polyB;
  const KpTransform& xf1 = useB ? xfB : xfA;
  const KpTransform& xf2 = useB ? xfA : xfB;
  const int32_t edge1 = useB ? edgeB : edgeA;
  const int32_t flip = useB ? 1 : 0;
  m.m_type = useB ? KpManifold::e_faceB : KpManifold::e_faceA;

  ClipVertexPair incident;
  KpCollision::findIncidentEdge(incident, poly1, xf1, edge1, poly2, xf2);
  const KpVec2& v11 = poly1.m_vertices[edge1];
  const KpVec2& v12 = poly1.m_vertices[edge1 + 1 < poly1.m_vertexCount ? edge1 + 1 : 0];
  KpVec2 localTangent(v12.x - v11.x, v12.y - v11.y);
  localTangent.normalize();
  const KpVec2 localNormal(localTangent.y, -localTangent.x);
  const KpVec2 planePoint(0.5 * (v11.x + v12.x), 0.5 * (v11.y + v12.y));
  const KpVec2 tangent = rotate(xf1.R, localTangent);
  const KpVec2 tangent2(-tangent.x, -tangent.y);
  const KpVec2 normal(tangent.y, -tangent.x);
  const KpVec2 w11 = place(xf1, v11);
  const KpVec2 w12 = place(xf1, v12);
  const double frontOffset = dot(normal, w11);
  const double sideOffset1 = -dot(tangent, w11) + totalRadius;
  const double sideOffset2 = dot(tangent, w12) + totalRadius;

  ClipVertexPair clip1;
  ClipVertexPair clip2;
  if (KpCollision::clipSegmentToLine(clip1, incident, tangent2, sideOffset1) < 2) return;
  if (KpCollision::clipSegmentToLine(clip2, clip1, tangent, sideOffset2) < 2) return;
  m.m_localPlaneNormal.setV(localNormal);
  m.m_localPoint.setV(planePoint);
  int32_t count = 0;
  for (const auto& cv : clip2) {
    if (dot(normal, cv.v) - frontOffset > totalRadius) continue;
    const double dx = cv.v.x - xf2.position.x;
    const double dy = cv.v.y - xf2.position.y;
    KpManifoldPoint& cp = m.m_points[count++];
    cp.m_localPoint.set(xf2.R.col1.x * dx + xf2.R.col1.y * dy, xf2.R.col2.x * dx + xf2.R.col2.y * dy);
    cp.m_id.set(cv.id);
    cp.m_id.features.set_flip(flip);
  }
  m.m_pointCount = count;
}

// Equal bit for bit (a NaN matches any NaN: the colliders make no promise on NaN payloads).
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

std::string differences(const KpManifold& got, const KpManifold& want) {
  std::string out;
  const auto check = [&out](bool ok, const std::string& what) {
    if (!ok) out += what + " ";
  };
  check(got.m_pointCount == want.m_pointCount, "pointCount");
  check(got.m_type == want.m_type, "type");
  if (want.m_pointCount == 0) return out;
  check(same(got.m_localPlaneNormal.x, want.m_localPlaneNormal.x) &&
            same(got.m_localPlaneNormal.y, want.m_localPlaneNormal.y),
        "normal");
  check(same(got.m_localPoint.x, want.m_localPoint.x) && same(got.m_localPoint.y, want.m_localPoint.y), "point");
  for (int32_t i = 0; i < want.m_pointCount && i < got.m_pointCount; ++i) {
    const KpManifoldPoint& g = got.m_points[i];
    const KpManifoldPoint& w = want.m_points[i];
    check(same(g.m_localPoint.x, w.m_localPoint.x) && same(g.m_localPoint.y, w.m_localPoint.y),
          "point" + std::to_string(i));
    check(g.m_id.get_key() == w.m_id.get_key() && g.m_id.features.get_flip() == w.m_id.features.get_flip() &&
              g.m_id.features.get_incidentEdge() == w.m_id.features.get_incidentEdge(),
          "id" + std::to_string(i));
  }
  return out;
}

// Both ways into the box collider: collidePolygons and collideBoxes on placements.
void expectPlain(const KpPolygonShape& a, const KpTransform& xfA, const KpPolygonShape& b, const KpTransform& xfB,
                 const std::string& what) {
  KpManifold want;
  plainCollide(want, a, xfA, b, xfB);
  KpManifold got;
  KpCollision::collidePolygons(got, a, xfA, b, xfB);
  EXPECT_EQ(differences(got, want), "") << what << " (collidePolygons)";
  KpPlacedBox placedA;
  KpPlacedBox placedB;
  placedA.place(a, xfA);
  placedB.place(b, xfB);
  KpManifold fromPlacements;
  KpCollision::collideBoxes(fromPlacements, a, xfA, placedA, b, xfB, placedB);
  EXPECT_EQ(differences(fromPlacements, want), "") << what << " (collideBoxes)";
}

KpTransform exact(double x, double y, double c, double s) {
  KpTransform xf;
  xf.position.set(x, y);
  xf.R.col1.set(c, s);
  xf.R.col2.set(-s, c);
  return xf;
}

// Pairs where rounding decides: boxes side by side, stacked and corner to corner exactly as the
// wall scene sets them, quarter and half turns, signed zeros, unit and odd sizes.
TEST(KpBoxColliderTest, LaidOutPairsMatchThePlainCollider) {
  struct Row {
    const char* name;
    double hxA, hyA;
    KpTransform xfA;
    double hxB, hyB;
    KpTransform xfB;
  };
  const double tiny = 1e-17;
  const std::vector<Row> rows = {
      {"side by side", 0.5, 0.5, at(-50, 2), 0.5, 0.5, at(-49, 2)},
      {"stacked", 0.5, 0.5, at(3, 2), 0.5, 0.5, at(3, 3)},
      {"corner to corner", 0.5, 0.5, at(3, 2), 0.5, 0.5, at(4, 3)},
      {"sunk a little", 0.5, 0.5, at(0, 0.5), 0.5, 0.5, at(0.25, 1.4951)},
      {"hair turned", 0.5, 0.5, at(0, 0.5, tiny), 0.5, 0.5, at(1, 0.5, -tiny)},
      {"quarter turn", 0.5, 0.5, exact(0, 0, 0.0, 1.0), 0.5, 0.5, exact(1, 0.2, 0.0, -1.0)},
      {"half turn", 0.5, 0.5, exact(0, 0, -1.0, 0.0), 0.5, 0.5, exact(0.3, 0.99, 1.0, 0.0)},
      {"signed zeros", 0.5, 0.5, exact(-0.0, 0.0, 1.0, -0.0), 0.5, 0.5, exact(0.0, 1.0, 1.0, 0.0)},
      {"odd sizes", 0.3, 1.7, at(0.1, 0.2, 0.4), 1.1, 0.05, at(0.9, 1.6, -0.3)},
      {"big and small", 1, 1, at(0, 0), 0.5, 0.5, at(0, 1.4)},
      {"small on big turned", 0.5, 0.5, at(0.3, 1.4, 0.3), 1, 1, at(0, 0)},
      {"far apart", 0.5, 0.5, at(0, 0), 0.5, 0.5, at(5, 0)},
  };
  for (const Row& r : rows) {
    KpPolygonShape a;
    KpPolygonShape b;
    a.setAsBox(r.hxA, r.hyA);
    b.setAsBox(r.hxB, r.hyB);
    expectPlain(a, r.xfA, b, r.xfB, r.name);
    expectPlain(b, r.xfB, a, r.xfA, std::string(r.name) + ", roles exchanged");
  }
}

// Random box pairs near contact, with four-vertex polygons that take none or only some of the
// short cuts mixed in: boxes off their centre (setAsOrientedBox), boxes from a vertex list
// (their normals come from a division) and skewed quadrilaterals.
TEST(KpBoxColliderTest, RandomPairsMatchThePlainCollider) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<KpVec2> centres(2);
  const auto make = [&](KpPolygonShape& poly, int kind, KpVec2& centre) {
    const double hx = 0.1 + 1.5 * u(rng);
    const double hy = 0.1 + 1.5 * u(rng);
    switch (kind) {
      case 0:
        poly.setAsBox(hx, hy);
        break;
      case 1:
        centre.set(u(rng) - 0.5, u(rng) - 0.5);
        poly.setAsOrientedBox(hx, hy, centre, 3 * u(rng));
        break;
      case 2: {
        const std::vector<KpVec2> v = {KpVec2(-hx, -hy), KpVec2(hx, -hy), KpVec2(hx, hy), KpVec2(-hx, hy)};
        poly.setAsVector(v);
        break;
      }
      default: {
        const std::vector<KpVec2> v = {KpVec2(-hx, -hy), KpVec2(hx + 0.3, -hy), KpVec2(hx, hy),
                                       KpVec2(-hx - 0.2 * u(rng), hy)};
        poly.setAsVector(v);
        break;
      }
    }
  };
  int touching = 0;
  for (int k = 0; k < 20000; ++k) {
    KpPolygonShape a;
    KpPolygonShape b;
    const int kindA = k % 8 < 5 ? 0 : k % 4;
    const int kindB = k % 7 < 5 ? 0 : (k / 7) % 4;
    make(a, kindA, centres[0]);
    make(b, kindB, centres[1]);
    // Angles from none to a full turn, often none or a whole number of quarter turns.
    const auto angle = [&]() { return k % 3 == 0 ? 1.5707963267948966 * static_cast<int>(4 * u(rng)) : 7 * u(rng); };
    const KpTransform xfA = at(4 * u(rng) - 2, 4 * u(rng) - 2, angle());
    const KpTransform xfB = at(xfA.position.x + 3.2 * u(rng) - 1.6, xfA.position.y + 3.2 * u(rng) - 1.6, angle());
    KpManifold m;
    KpCollision::collidePolygons(m, a, xfA, b, xfB);
    if (m.m_pointCount > 0) ++touching;
    expectPlain(a, xfA, b, xfB, "pair " + std::to_string(k));
    if (HasFailure()) break;
  }
  EXPECT_GT(touching, 2000);
}

// Transforms that are not finite: the short cuts that assume finite values step aside, and the
// collider's decisions (type, points, ids) stay those of the plain one.
TEST(KpBoxColliderTest, NonFiniteTransformsMatchThePlainCollider) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  KpPolygonShape box;
  box.setAsBox(0.5, 0.5);
  const std::vector<std::pair<const char*, KpTransform>> rows = {
      {"infinite position", at(inf, 0)},
      {"infinite rotation", exact(0.5, 0.9, inf, 0.0)},
      {"rotation not a number", exact(0.5, 0.9, nan, nan)},
      {"huge position", at(1.7e308, -1.7e308)},
  };
  for (const auto& [name, xf] : rows) {
    expectPlain(box, at(0, 0), box, xf, name);
    expectPlain(box, xf, box, at(0, 0), std::string(name) + ", roles exchanged");
  }
}

// Which short cuts a placement allows: a centred box from setAsBox takes both; a box off its
// centre or turned in its own frame, a quadrilateral, or a rotation that is not finite does not.
TEST(KpBoxColliderTest, PlacementsTellWhichShortCutsHold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    std::vector<KpVec2> vertices;  // empty: setAsBox(0.5, 1.5)
    KpVec2 centre;
    double angle;
    KpTransform xf;
    bool centred, paired;
  };
  const std::vector<Row> rows = {
      {"box", {}, KpVec2(), 0, at(3, 2, 0.7), true, true},
      {"box, rotation not a number", {}, KpVec2(), 0, exact(0, 0, nan, nan), true, false},
      {"box off its centre", {}, KpVec2(0.25, 0), 0, at(3, 2), false, true},
      {"box turned in its frame", {}, KpVec2(), 0.5, at(3, 2), false, false},
      {"quadrilateral", {KpVec2(-1, -1), KpVec2(1, -1), KpVec2(1.5, 1), KpVec2(-1, 1)}, KpVec2(), 0, at(0, 0), false,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KpPolygonShape poly;
    // An oriented box keeps its centre vector itself, so it must outlive the shape's use.
    KpVec2 centre = r.centre;
    if (!r.vertices.empty()) {
      poly.setAsVector(r.vertices);
    } else if (r.centre.x != 0 || r.angle != 0) {
      poly.setAsOrientedBox(0.5, 1.5, centre, r.angle);
    } else {
      poly.setAsBox(0.5, 1.5);
    }
    KpPlacedBox placed;
    placed.place(poly, r.xf);
    EXPECT_EQ(placed.centredBox, r.centred);
    EXPECT_EQ(placed.pairedNormals, r.paired);
  }
}

// A world of two resting boxes whose contact manifold is checked against the plain collider
// at the transforms the contact pass saw.
class PlacedBoxWorldTest : public ::testing::Test {
 protected:
  PlacedBoxWorldTest() : gravity(0, -10), world(gravity, false) {
    map.assign(4, std::vector<bool>(4, true));
    KpContactFilter::setCollisionMap(&map);
    KpBodyDef groundDef;
    KpBody* ground = world.createBody(groundDef);
    KpEdgeShape edge(edgeStart, edgeEnd);
    KpFixtureDef edgeFixture;
    edgeFixture.shape = &edge;
    ground->createFixture(edgeFixture);
    lower = box(0, 0.5);
    upper = box(0.2, 1.5);
  }
  ~PlacedBoxWorldTest() override { KpContactFilter::setCollisionMap(nullptr); }

  KpBody* box(double x, double y) {
    KpBodyDef bd;
    bd.type = KpBody::kp_dynamicBody;
    bd.allowSleep = false;
    bd.position.set(x, y);
    KpBody* b = world.createBody(bd);
    KpPolygonShape shape;
    shape.setAsBox(0.5, 0.5);
    KpFixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    b->createFixture(fd);
    return b;
  }

  KpContact* boxContact() {
    for (KpContact* c = world.m_contactList; c != nullptr; c = c->getNext()) {
      if (c->getFixtureA()->getType() == KpShape::e_polygonShape &&
          c->getFixtureB()->getType() == KpShape::e_polygonShape) {
        return c;
      }
    }
    return nullptr;
  }

  // The box contact's manifold against the plain collider at transforms xfA and xfB (of its
  // fixture A's and B's bodies).
  void expectManifoldAt(const KpTransform& xfLower, const KpTransform& xfUpper, const std::string& what) {
    KpContact* c = boxContact();
    ASSERT_NE(c, nullptr) << what;
    const bool lowerIsA = c->getFixtureA()->getBody() == lower;
    const auto& shapeA = static_cast<const KpPolygonShape&>(*c->getFixtureA()->getShape());
    const auto& shapeB = static_cast<const KpPolygonShape&>(*c->getFixtureB()->getShape());
    KpManifold want;
    plainCollide(want, shapeA, lowerIsA ? xfLower : xfUpper, shapeB, lowerIsA ? xfUpper : xfLower);
    ASSERT_GT(want.m_pointCount, 0) << what;
    EXPECT_EQ(differences(*c->getManifold(), want), "") << what;
  }

  KpContactFilter::CollisionMap map;
  KpVec2 gravity;
  KpVec2 edgeStart{-20, 0};
  KpVec2 edgeEnd{20, 0};
  KpWorld world;
  KpBody* lower = nullptr;
  KpBody* upper = nullptr;
};

// The placements of one step's contact pass must not outlive it: a body moved or a shape
// changed between steps is collided where and as it is now.
TEST_F(PlacedBoxWorldTest, EachStepCollidesTheBoxesAsTheyAreThen) {
  for (int i = 0; i < 5; ++i) {
    const KpTransform xfLower = lower->getTransform();
    const KpTransform xfUpper = upper->getTransform();
    world.step(0.01, 3, 3);
    expectManifoldAt(xfLower, xfUpper, "step " + std::to_string(i));
  }

  upper->setPositionAndAngle(KpVec2(0.6, 1.45), 0.1);
  KpTransform xfLower = lower->getTransform();
  KpTransform xfUpper = upper->getTransform();
  world.step(0.01, 3, 3);
  expectManifoldAt(xfLower, xfUpper, "after a move");

  // A new size for the upper box's shape while neither body moves.
  xfLower = lower->getTransform();
  xfUpper = upper->getTransform();
  static_cast<KpPolygonShape*>(upper->getFixtureList()->getShape())->setAsBox(0.7, 0.45);
  world.step(0, 3, 3);
  expectManifoldAt(xfLower, xfUpper, "after a new shape");
}

// The contact pass called by hand (the world unlocked) collides at the present transforms too.
TEST_F(PlacedBoxWorldTest, ContactPassOutsideTheStepUsesThePresentTransforms) {
  world.step(0.01, 3, 3);
  upper->setPositionAndAngle(KpVec2(-0.3, 1.47), -0.2);
  world.m_contactManager.collide();
  expectManifoldAt(lower->getTransform(), upper->getTransform(), "first pass");
  upper->setPositionAndAngle(KpVec2(0.35, 1.46), 0.05);
  world.m_contactManager.collide();
  expectManifoldAt(lower->getTransform(), upper->getTransform(), "second pass");
}

}  // namespace
}  // namespace physics
