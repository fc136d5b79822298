/*
 * Checks the arithmetic of matrices, points, rectangles and colour transforms against numbers
 * worked out by hand. The tests share no state beyond a constant and a helper. Matrix results are
 * mostly read by mapping a point through them, so a failure shows where the point landed. Results
 * that involve an angle are compared with a tolerance, the others mostly exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using namespace platform;

namespace {
const double kPi = 3.14159265358979323846;

// The tolerance is needed because kPi is itself rounded: the cosine of kPi / 2 comes out near
// 6e-17 instead of 0.
void expectPoint(const Point& got, double x, double y) {
  EXPECT_NEAR(got.x, x, 1e-9);
  EXPECT_NEAR(got.y, y, 1e-9);
}
}  // namespace

TEST(Matrix, OperationsApplyAfterTheExistingTransform) {
  Matrix m;
  m.scale(2, 3);
  m.translate(10, 0);
  // (1, 1) is scaled to (2, 3), then moved to (12, 3). Were the move applied first, the result
  // would be (22, 3).
  expectPoint(m.transformPoint({1, 1}), 12, 3);

  Matrix r;
  r.translate(5, 0);
  r.rotate(kPi / 2);  // the translation turns too
  expectPoint(r.transformPoint({0, 0}), 0, 5);

  // a takes (1, 1) to (3, 3) and b adds 10 to x. The other order would give (23, 3).
  Matrix a(2, 0, 0, 2, 1, 1), b(1, 0, 0, 1, 10, 0);
  Matrix ab = a;
  ab.concat(b);  // a, then b
  expectPoint(ab.transformPoint({1, 1}), 13, 3);
  EXPECT_EQ(ab, Matrix::multiply(a, b));
}

TEST(Matrix, InverseAndSingular) {
  // The determinant is 2 * 3 - 1 * -1 = 7. (7, -2) maps to (20, 6), and the inverse has to bring
  // that back.
  Matrix m(2, 1, -1, 3, 4, 5);
  Matrix inv = m.inverted();
  expectPoint(inv.transformPoint(m.transformPoint({7, -2})), 7, -2);
  // The first two have determinant 0, the third NaN, which a plain comparison with zero would let
  // through. Each must become the identity, its translation dropped as well.
  const std::vector<Matrix> singular = {Matrix(0, 0, 0, 0, 3, 4), Matrix(1, 2, 2, 4, 0, 0),
                                        Matrix(NAN, 0, 0, 1, 0, 0)};
  for (Matrix s : singular) {
    s.invert();
    EXPECT_EQ(s, Matrix());
  }
}

TEST(Matrix, GradientBoxMapsTheSpanOntoTheBox) {
  Matrix g;
  g.createGradientBox(100, 40, 0, 10, 20);
  expectPoint(g.transformPoint({-0.5, 0}), 10, 40);
  expectPoint(g.transformPoint({0.5, 0}), 110, 40);
  expectPoint(g.transformPoint({0, -0.5}), 60, 20);
  g.createGradientBox(100, 100, kPi / 2, 0, 0);  // turned about the centre
  expectPoint(g.transformPoint({-0.5, 0}), 50, 0);
  expectPoint(g.transformPoint({0.5, 0}), 50, 100);

  Matrix box;
  // The offset is applied after the scale, so 5 and 6 arrive unscaled.
  box.createBox(2, 3, 0, 5, 6);
  EXPECT_EQ(box, Matrix(2, 0, 0, 3, 5, 6));
  EXPECT_EQ(Matrix(0, 1, -1, 0, 0, 0).transformRect(Rectangle(0, 0, 10, 5)), Rectangle(-5, 0, 5, 10));
}

// A turned gradient box turns the span first and scales it to the box afterwards: a quarter turn
// makes the span run over the box's height, whatever its width.
TEST(Matrix, TurnedGradientBoxSpansTheBoxAfterTheTurn) {
  struct Case {
    const char* what;
    double w, h, rot, x, y;
    Point start, end, side;  // images of (-0.5, 0), (0.5, 0) and (0, -0.5)
  };
  // At an eighth turn (-0.5, 0) becomes (-r2 / 4, -r2 / 4). Scaling by 200 and 100 gives (-50 *
  // r2, -25 * r2), which is then added to the box's centre (100, 50).
  const double r2 = std::sqrt(2.0);
  const std::vector<Case> cases = {
      {"quarter turn, wide box", 200, 100, kPi / 2, 10, 20, {110, 20}, {110, 120}, {210, 70}},
      {"quarter turn, tall box", 40, 300, kPi / 2, 0, 0, {20, 0}, {20, 300}, {40, 150}},
      {"three quarter turn runs upwards", 200, 100, 3 * kPi / 2, 0, 0, {100, 100}, {100, 0}, {0, 50}},
      {"half turn runs backwards", 200, 100, kPi, 10, 20, {210, 70}, {10, 70}, {110, 120}},
      {"eighth turn", 200, 100, kPi / 4, 0, 0, {100 - 50 * r2, 50 - 25 * r2}, {100 + 50 * r2, 50 + 25 * r2},
       {100 + 50 * r2, 50 - 25 * r2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix g;
    g.createGradientBox(c.w, c.h, c.rot, c.x, c.y);
    expectPoint(g.transformPoint({-0.5, 0}), c.start.x, c.start.y);
    expectPoint(g.transformPoint({0.5, 0}), c.end.x, c.end.y);
    expectPoint(g.transformPoint({0, -0.5}), c.side.x, c.side.y);
  }
  // Under a quarter turn the span's unit square still covers exactly the box.
  Matrix g;
  g.createGradientBox(200, 100, kPi / 2, 10, 20);
  const Rectangle covered = g.transformRect(Rectangle(-0.5, -0.5, 1, 1));
  EXPECT_NEAR(covered.x, 10, 1e-9);
  EXPECT_NEAR(covered.y, 20, 1e-9);
  EXPECT_NEAR(covered.width, 200, 1e-9);
  EXPECT_NEAR(covered.height, 100, 1e-9);
}

TEST(Point, InterpolatePolarDistance) {
  Point p1(10, 20), p2(0, 0);
  EXPECT_EQ(Point::interpolate(p1, p2, 1), p1);
  EXPECT_EQ(Point::interpolate(p1, p2, 0), p2);
  // The fraction is the weight of the first point: a quarter of (10, 20) plus three quarters of
  // the origin.
  EXPECT_EQ(Point::interpolate(p1, p2, 0.25), Point(2.5, 5));
  expectPoint(Point::polar(2, kPi / 2), 0, 2);
  EXPECT_EQ(Point::distance(Point(0, 0), Point(3, 4)), 5);
  Point n(3, 4);
  n.normalize(10);
  expectPoint(n, 6, 8);
  Point z;
  // A zero vector has no direction to stretch, so it must stay as it is and not turn into NaN.
  z.normalize(1);
  EXPECT_EQ(z, Point());
}

TEST(Rectangle, EdgesEmptinessAndSetOperations) {
  Rectangle r(0, 0, 10, 10);
  struct Row {
    double x, y;
    bool inside;
  };
  // Left and top edges belong to the rectangle, right and bottom edges do not.
  const std::vector<Row> rows = {{0, 0, true}, {9.99, 9.99, true}, {10, 5, false}, {5, 10, false}, {-0.01, 5, false}};
  for (const Row& row : rows) EXPECT_EQ(r.contains(row.x, row.y), row.inside) << row.x << "," << row.y;

  EXPECT_TRUE(Rectangle(0, 0, 0, 5).isEmpty());
  EXPECT_TRUE(Rectangle(0, 0, 5, -1).isEmpty());
  EXPECT_FALSE(Rectangle(0, 0, 0, 5).contains(0, 0));

  EXPECT_EQ(r.intersection(Rectangle(5, 5, 10, 10)), Rectangle(5, 5, 5, 5));
  EXPECT_EQ(r.intersection(Rectangle(10, 0, 5, 5)), Rectangle());  // touching edges do not overlap
  EXPECT_FALSE(r.intersects(Rectangle(10, 0, 5, 5)));
  EXPECT_EQ(r.unite(Rectangle(20, 20, 5, 5)), Rectangle(0, 0, 25, 25));
  EXPECT_EQ(r.unite(Rectangle(100, 100, 0, 0)), r);  // the empty operand is ignored
  // Here the inner right edge, 2 + 8 = 10, may coincide with the outer one; a width of 9 reaches
  // 11 and fails.
  EXPECT_TRUE(r.containsRect(Rectangle(2, 2, 8, 8)));
  EXPECT_FALSE(r.containsRect(Rectangle(2, 2, 9, 8)));
}

TEST(ColorTransform, ChannelsRoundAndClamp) {
  struct Row {
    ColorTransform ct;
    uint32_t in, out;
  };
  // Multipliers come first, then offsets, both in the order red, green, blue, alpha. In the third
  // row red is 128 + 300, cut to 255, and green 128 - 300, cut to 0. In the last, alpha 127.5
  // rounds up to 0x80.
  const std::vector<Row> rows = {
      {ColorTransform(), 0x80102030, 0x80102030},
      {ColorTransform(0.5, 0.5, 0.5, 1), 0xFF030507, 0xFF020304},  // 1.5 rounds up, 2.5 up, 3.5 up
      {ColorTransform(1, 1, 1, 1, 300, -300, 0, 0), 0xFF808080, 0xFFFF0080},
      {ColorTransform(1, 1, 1, 0.5), 0xFF000000, 0x80000000},
  };
  for (const Row& row : rows) EXPECT_EQ(row.ct.apply(row.in), row.out) << std::hex << row.in;
}
