// The debug renderer and the world's debug walk, as the exact calls on a recording surface.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dynamics_support.h"
#include "physics/common/KpColor.h"
#include "physics/dynamics/KpDebugDraw.h"
#include "physics/dynamics/KpDebugGraphics.h"
#include "physics/dynamics/joints/KpJoint.h"

namespace physics {
namespace {

using testing::TestWorld;

// Replaces the drawing surface with one that turns each call into a line of text, so the tests
// compare the exact order and values of what is drawn. The fixture points one renderer at one
// recording surface. Some tests call the renderer's primitives directly; others hand it to a
// world, pick what to draw with the flags and let drawDebugData walk the bodies, joints or
// contacts. The recorded calls pile up in one list, so it has to be emptied before each further
// check in the same test.
class RecordingGraphics : public KpDebugGraphics {
 public:
  void clear() override { calls.push_back("clear"); }
  void lineStyle(double thickness, uint32_t color, double alpha) override {
    calls.push_back("lineStyle " + num(thickness) + " " + hex(color) + " " + num(alpha));
  }
  void moveTo(double x, double y) override { calls.push_back("moveTo " + num(x) + " " + num(y)); }
  void lineTo(double x, double y) override { calls.push_back("lineTo " + num(x) + " " + num(y)); }
  void beginFill(uint32_t color, double alpha) override { calls.push_back("beginFill " + hex(color) + " " + num(alpha)); }
  void endFill() override { calls.push_back("endFill"); }
  void drawCircle(double x, double y, double r) override {
    calls.push_back("drawCircle " + num(x) + " " + num(y) + " " + num(r));
  }

  // Stream formatting drops trailing zeros and keeps six significant digits, so 20.0 becomes "20"
  // and tiny rounding noise does not show. It is static so that a test can format its own expected
  // values the same way.
  static std::string num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  // There is no prefix and no padding: pure green 0x00ff00 reads "ff00" and black reads "0".
  static std::string hex(uint32_t c) {
    std::ostringstream s;
    s << std::hex << c;
    return s.str();
  }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class DebugDrawTest : public ::testing::Test {
 protected:
  // The renderer keeps working on g through this pointer; g is declared before draw and therefore
  // outlives it.
  DebugDrawTest() { draw.setSprite(&g); }
  RecordingGraphics g;
  KpDebugDraw draw;
  KpColor red{1, 0, 0};
};

TEST_F(DebugDrawTest, DefaultsAndFlags) {
  // A fresh renderer is needed for the defaults, since the fixture's own already has a surface.
  KpDebugDraw d;
  EXPECT_EQ(d.getFlags(), 0);
  EXPECT_EQ(d.getSprite(), nullptr);
  EXPECT_EQ(d.getDrawScale(), 1.0);
  EXPECT_EQ(d.getLineThickness(), 1.0);
  EXPECT_EQ(d.getAlpha(), 1.0);
  EXPECT_EQ(d.getFillAlpha(), 1.0);
  EXPECT_EQ(d.getXFormScale(), 1.0);
  d.setFlags(3);
  // Appending ORs the bits in: 3 | 16 = 19.
  d.appendFlags(16);
  EXPECT_EQ(d.getFlags(), 19);
  d.clearFlags(1);
  EXPECT_EQ(d.getFlags(), 18);
  // Clearing a bit that is already clear leaves 18, which a subtraction or a toggle would not.
  d.clearFlags(1);
  EXPECT_EQ(d.getFlags(), 18);
}

TEST_F(DebugDrawTest, Primitives) {
  draw.setDrawScale(20);
  draw.setLineThickness(3);
  // Coordinates are multiplied by the draw scale, (3, 0.5) becoming (60, 10), while the line
  // thickness of 3 is not scaled.
  draw.drawSegment(KpVec2(1, 2), KpVec2(3, 0.5), red);
  EXPECT_EQ(g.calls, (Calls{"lineStyle 3 ff0000 1", "moveTo 20 40", "lineTo 60 10"}));

  g.calls.clear();
  draw.setDrawScale(10);
  const KpVec2 square[] = {KpVec2(0, 0), KpVec2(1, 0), KpVec2(1, 1), KpVec2(0, 1)};
  // The outline starts with a move to the first corner, then draws to every corner including that
  // one and back again, so four corners give five lineTo calls.
  draw.drawPolygon(square, 4, red);
  EXPECT_EQ(g.calls, (Calls{"lineStyle 3 ff0000 1", "moveTo 0 0", "lineTo 0 0", "lineTo 10 0", "lineTo 10 10",
                            "lineTo 0 10", "lineTo 0 0"}));

  g.calls.clear();
  // A fill alpha of 0 still produces the beginFill and endFill pair, and the outline keeps its own
  // alpha of 1.
  draw.setFillAlpha(0);
  draw.drawSolidPolygon(square, 4, red);
  EXPECT_EQ(g.calls, (Calls{"lineStyle 3 ff0000 1", "moveTo 0 0", "beginFill ff0000 0", "lineTo 0 0", "lineTo 10 0",
                            "lineTo 10 10", "lineTo 0 10", "lineTo 0 0", "endFill"}));

  g.calls.clear();
  // The radius is scaled too, 0.5 * 10 = 5. The extra line runs from the centre along the given
  // axis to the rim: (2, 3) + 0.5 * (0, 1) = (2, 3.5), drawn at (20, 35).
  draw.drawSolidCircle(KpVec2(2, 3), 0.5, KpVec2(0, 1), red);
  EXPECT_EQ(g.calls, (Calls{"lineStyle 3 ff0000 1", "moveTo 0 0", "beginFill ff0000 0", "drawCircle 20 30 5", "endFill",
                            "moveTo 20 30", "lineTo 20 35"}));

  g.calls.clear();
  draw.drawCircle(KpVec2(1, 1), 2, red);
  EXPECT_EQ(g.calls, (Calls{"lineStyle 3 ff0000 1", "drawCircle 10 10 20"}));

  g.calls.clear();
  KpTransform xf;
  xf.position.set(1, 1);
  // The two columns are a quarter turn, so the axes are easy to tell apart. With an axis length of
  // 2 and a draw scale of 10, the red one ends at (1, 1) + 2 * (0, 1) = (1, 3), drawn at (10, 30),
  // and the green one at (-1, 1), drawn at (-10, 10).
  xf.R.col1.set(0, 1);
  xf.R.col2.set(-1, 0);
  draw.setXFormScale(2);
  draw.drawTransform(xf);
  EXPECT_EQ(g.calls, (Calls{"lineStyle 3 ff0000 1", "moveTo 10 10", "lineTo 10 30", "lineStyle 3 ff00 1", "moveTo 10 10",
                            "lineTo -10 10"}));
}

// Its anchors are constants that ignore the bodies, so the expected joint lines do not depend on
// any solving.
class AnchorJoint : public KpJoint {
 public:
  using KpJoint::KpJoint;
  KpVec2 getAnchorA() const override { return KpVec2(1, 0); }
  KpVec2 getAnchorB() const override { return KpVec2(2, 0); }
  void initVelocityConstraints(const KpTimeStep&) override {}
  void solveVelocityConstraints(const KpTimeStep&) override {}
  bool solvePositionConstraints(double) override { return true; }
};

class AnchorJointDef : public KpJointDef {
 public:
  std::unique_ptr<KpJoint> createJoint() const override { return std::make_unique<AnchorJoint>(*this); }
};

TEST_F(DebugDrawTest, WorldWalkColoursShapesByBodyState) {
  TestWorld t(0, 0);
  t.world.setDebugDraw(&draw);
  draw.setFlags(KpDebugDraw::e_shapeBit);
  KpBody* ground = t.body(KpBody::kp_staticBody, 0, 0);
  t.chain(ground, {{0, 0}, {1, 0}});
  KpBody* sleeping = t.body(KpBody::kp_dynamicBody, 5, 0);
  t.circle(sleeping, 1);
  sleeping->setAwake(false);
  KpBody* inactive = t.body(KpBody::kp_dynamicBody, 0, 5);
  t.box(inactive, 0.5, 0.5);
  inactive->setActive(false);

  // No step runs before the draw, so the sleeping and inactive states set by hand still hold. The
  // world's own ground body has no fixtures and adds no calls.
  t.world.drawDebugData();
  // Bodies newest first: the inactive box, the sleeping circle, the static edge.
  EXPECT_EQ(g.calls, (Calls{"clear",
                            "lineStyle 1 7f7f4c 1", "moveTo -0.5 4.5", "beginFill 7f7f4c 1", "lineTo -0.5 4.5",
                            "lineTo 0.5 4.5", "lineTo 0.5 5.5", "lineTo -0.5 5.5", "lineTo -0.5 4.5", "endFill",
                            "lineStyle 1 999999 1", "moveTo 0 0", "beginFill 999999 1", "drawCircle 5 0 1", "endFill",
                            "moveTo 5 0", "lineTo 6 0",
                            "lineStyle 1 7fe57f 1", "moveTo 0 0", "lineTo 1 0"}));
}

TEST_F(DebugDrawTest, JointsBoxesPairsAndCentres) {
  TestWorld t(0, 0);
  t.world.setDebugDraw(&draw);
  KpBody* a = t.body(KpBody::kp_dynamicBody, 3, 0);
  t.box(a, 0.5, 0.5);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 3, 0.9);
  t.box(b, 0.5, 0.5);
  AnchorJointDef jd;
  // A type has to be set, because the world creates no joint from a definition whose type is 0.
  jd.type = KpJoint::e_revoluteJoint;
  jd.bodyA = a;
  jd.bodyB = t.world.getGroundBody();
  jd.collideConnected = true;
  t.world.createJoint(jd);
  // The boxes overlap by 0.1 in y. Looking for contacts directly gives the pair pass something to
  // draw without a step that could move the bodies.
  t.world.m_contactManager.findNewContacts();

  draw.setFlags(KpDebugDraw::e_jointBit);
  t.world.drawDebugData();
  // Body A's position to anchor A, anchor A to anchor B, none from the ground body.
  EXPECT_EQ(g.calls, (Calls{"clear", "lineStyle 1 7fcccc 1", "moveTo 3 0", "lineTo 1 0", "lineStyle 1 7fcccc 1",
                            "moveTo 1 0", "lineTo 2 0"}));

  g.calls.clear();
  draw.setFlags(KpDebugDraw::e_aabbBit);
  t.world.drawDebugData();
  // One clear, then seven calls for each of the two boxes: a line style, a move and five lines for
  // the closed rectangle.
  ASSERT_EQ(g.calls.size(), 1u + 2 * 7u);
  EXPECT_EQ(g.calls[1], "lineStyle 1 0 1");  // black: no earlier pass set a colour

  g.calls.clear();
  draw.setFlags(KpDebugDraw::e_pairBit);
  t.world.drawDebugData();
  ASSERT_EQ(t.world.getContactCount(), 1);
  // The centres are read from the contact's own fixtures, because their order in the contact
  // decides where the line starts.
  const KpVec2 cA = t.world.getContactList()->getFixtureA()->getAABB().getCenter();
  const KpVec2 cB = t.world.getContactList()->getFixtureB()->getAABB().getCenter();
  EXPECT_EQ(g.calls, (Calls{"clear", "lineStyle 1 4ce5e5 1",
                            "moveTo " + RecordingGraphics::num(cA.x) + " " + RecordingGraphics::num(cA.y),
                            "lineTo " + RecordingGraphics::num(cB.x) + " " + RecordingGraphics::num(cB.y)}));

  g.calls.clear();
  draw.setFlags(KpDebugDraw::e_centerOfMassBit);
  t.world.drawDebugData();
  // Each body, the ground body included, gets two axes of three calls each: style, move and line.
  // With three bodies that makes 19 calls.
  EXPECT_EQ(g.calls.size(), 1u + 6u * static_cast<size_t>(t.world.getBodyCount()));
  // Entry 2 is the first move after the clear and the line style, so it belongs to the newest
  // body, the one at (3, 0.9).
  EXPECT_EQ(g.calls[2], "moveTo 3 0.9");
}

// The fixture's renderer is never given to this world, so the walk must cope with having none and
// leave the surface untouched.
TEST_F(DebugDrawTest, NoRendererDrawsNothing) {
  TestWorld t(0, 0);
  t.box(t.body(KpBody::kp_dynamicBody, 0, 0), 1, 1);
  t.world.drawDebugData();
  EXPECT_TRUE(g.calls.empty());
}

}  // namespace
}  // namespace physics
