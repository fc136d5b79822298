/*
 * Checks how Graphics records drawing commands and what it derives from them: bounds, fill and
 * stroke geometry, and a version number that tells whether the drawing differs. The tests draw
 * through the public calls, then read back the command list or the derived values. Several of them
 * depend on state that carries from one call to the next, such as the current fill, line style and
 * pen position. The last test clears and redraws to show that derived values follow the drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

using namespace platform;

TEST(Graphics, CommandsKeepTheirValuesAfterClamping) {
  Graphics g;
  uint64_t v0 = g.version();
  // Out-of-range input is stored clamped: thickness -3 becomes 0, alpha 100 becomes 1, and the top
  // byte of the colour is dropped.
  g.lineStyle(-3, 0xAA112233, 100);
  g.beginFill(0xFF00FF00, -0.5);
  // Three colours, two alphas and three ratios leave two stops. Alpha 2 is cut to 1 and ratio 300
  // to 255.
  g.beginGradientFill(true, {0xFF0000, 0x0000FF, 0x00FF00}, {0.5, 2}, {0, 300, 128});
  g.drawRoundRect(0, 0, 10, 10, 4);
  // Called without arguments this turns the line off, yet it is still recorded as a command, hence
  // five in all.
  g.lineStyle();
  ASSERT_EQ(g.commands().size(), 5u);
  EXPECT_GT(g.version(), v0);
  // std::get throws if the command at that index is of another kind, so these lines also check the
  // order of recording.
  auto line = std::get<gfx::LineStyle>(g.commands()[0]);
  EXPECT_TRUE(line.hasLine);
  EXPECT_EQ(line.thickness, 0);  // hairline
  EXPECT_EQ(line.color, 0x112233u);
  EXPECT_EQ(line.alpha, 1);
  auto fill = std::get<gfx::SolidFill>(g.commands()[1]);
  EXPECT_EQ(fill.color, 0x00FF00u);
  EXPECT_EQ(fill.alpha, 0);
  auto grad = std::get<gfx::GradientFill>(g.commands()[2]);
  EXPECT_EQ(grad.colors.size(), 2u);  // cut to the shortest list
  EXPECT_EQ(grad.alphas[1], 1);
  EXPECT_EQ(grad.ratios[1], 255);
  auto rr = std::get<gfx::DrawRoundRect>(g.commands()[3]);
  EXPECT_EQ(rr.ellipseHeight, 4);  // defaults to the width
  EXPECT_FALSE(std::get<gfx::LineStyle>(g.commands()[4]).hasLine);
  g.clear();
  EXPECT_TRUE(g.empty());
  // An empty drawing has no bounds at all, which differs from bounds of zero size.
  EXPECT_FALSE(g.bounds(true).has_value());
}

TEST(Graphics, BoundsWithAndWithoutStrokes) {
  struct Row {
    const char* what;
    std::function<void(Graphics&)> draw;
    // A stroke reaches half its thickness beyond the path: the circle of radius 5 with a 2 px line
    // spans -6 to 6, 12 wide. Thickness 0 adds nothing.
    Rectangle withStrokes, without;
  };
  const std::vector<Row> rows = {
      {"rect", [](Graphics& g) { g.beginFill(0); g.drawRect(1, 2, 3, 4); }, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"negative size extends backwards", [](Graphics& g) { g.beginFill(0); g.drawRect(10, 10, -4, -6); },
       {6, 4, 4, 6}, {6, 4, 4, 6}},
      {"stroked circle", [](Graphics& g) { g.lineStyle(2, 0); g.drawCircle(0, 0, 5); }, {-6, -6, 12, 12},
       {-5, -5, 10, 10}},
      {"round rect", [](Graphics& g) { g.beginFill(0); g.drawRoundRect(0, 0, 20, 10, 8, 6); }, {0, 0, 20, 10},
       {0, 0, 20, 10}},
      {"polyline", [](Graphics& g) { g.lineStyle(0, 0); g.moveTo(5, 5); g.lineTo(8, 1); g.lineTo(2, 3); },
       {2, 1, 6, 4}, {2, 1, 6, 4}},
  };
  for (const Row& row : rows) {
    Graphics g;
    row.draw(g);
    ASSERT_TRUE(g.bounds(true)) << row.what;
    EXPECT_EQ(*g.bounds(true), row.withStrokes) << row.what;
    EXPECT_EQ(*g.bounds(false), row.without) << row.what;
  }
}

TEST(Graphics, GeometryGroupsSubPathsByFill) {
  Graphics g;
  // Everything drawn until the next beginFill goes into one fill: two rectangles and the open path
  // make three rings.
  g.beginFill(0xFF0000);
  g.drawRect(0, 0, 10, 10);
  g.drawRect(2, 2, 4, 4);  // same fill: a hole under even-odd
  g.moveTo(20, 0);
  g.lineTo(30, 0);
  g.lineTo(30, 10);  // open: closed for filling
  g.beginFill(0x0000FF, 0.5);
  g.drawCircle(50, 50, 5);
  // Without this the last rectangle would be filled as well. The line style is set only now, so
  // the earlier shapes leave no strokes.
  g.endFill();
  g.lineStyle(1, 0);
  g.drawRect(0, 0, 1, 1);  // no fill: only a stroke
  auto geo = g.geometry(4);
  ASSERT_EQ(geo.fills.size(), 2u);
  EXPECT_EQ(geo.fills[0].rings.size(), 3u);
  EXPECT_EQ(std::get<gfx::SolidFill>(geo.fills[0].fill).color, 0xFF0000u);
  ASSERT_EQ(geo.fills[1].rings.size(), 1u);
  EXPECT_EQ(geo.fills[1].rings[0].size(), 16u);
  ASSERT_EQ(geo.strokes.size(), 1u);
  EXPECT_TRUE(geo.strokes[0].closed);
  // A closed stroke does not repeat its first point at the end, so a rectangle has four.
  EXPECT_EQ(geo.strokes[0].points.size(), 4u);

  // A line style change splits the stroke but not the filled path.
  Graphics h;
  h.beginFill(0);
  h.lineStyle(1, 0xFF);
  h.moveTo(0, 0);
  h.lineTo(10, 0);
  h.lineStyle(3, 0xFF00);
  h.lineTo(10, 10);
  h.endFill();
  auto geo2 = h.geometry();
  ASSERT_EQ(geo2.strokes.size(), 2u);
  EXPECT_EQ(geo2.strokes[1].line.thickness, 3);
  // The second stroke starts where the pen stood when the style changed, so the two pieces meet at
  // (10, 0).
  EXPECT_EQ(geo2.strokes[1].points.front(), Point(10, 0));
  ASSERT_EQ(geo2.fills.size(), 1u);
  EXPECT_EQ(geo2.fills[0].rings[0].size(), 3u);
}

TEST(Graphics, ShapeBoundsComeFromItsGraphics) {
  Shape s;
  s.graphics().beginFill(0);
  s.graphics().drawCircle(10, 10, 10);
  s.setScaleX(0.5);
  // The circle is 20 across; the horizontal scale halves the width and leaves the height alone.
  EXPECT_DOUBLE_EQ(s.width(), 10);
  EXPECT_DOUBLE_EQ(s.height(), 20);
}

TEST(Graphics, ADrawingMadeAgainTheSameKeepsItsVersionAndBoundsFollowEveryChange) {
  // The drawing 0..10 x 0..20 with a 2 px line; each row clears it and draws it again, with or
  // without a change.
  auto base = [](Graphics& g, double w) {
    g.lineStyle(2, 0x112233);
    g.beginFill(0x00FF00);
    g.drawRect(0, 0, w, 20);
    g.endFill();
  };
  struct Row {
    std::string what;
    std::function<void(Graphics&)> redraw;
    // Whether the redrawn picture must have the version it had before clear().
    bool sameVersion;
    Rectangle bounds, without;  // with and without the line widths
  };
  const std::vector<Row> rows = {
      {"the same again", [&](Graphics& g) { base(g, 10); }, true, Rectangle(-1, -1, 12, 22), Rectangle(0, 0, 10, 20)},
      {"a wider rectangle", [&](Graphics& g) { base(g, 30); }, false, Rectangle(-1, -1, 32, 22),
       Rectangle(0, 0, 30, 20)},
      {"another fill colour",
       [](Graphics& g) {
         g.lineStyle(2, 0x112233);
         g.beginFill(0x0000FF);
         g.drawRect(0, 0, 10, 20);
         g.endFill();
       },
       false, Rectangle(-1, -1, 12, 22), Rectangle(0, 0, 10, 20)},
      {"one command more",
       [&](Graphics& g) {
         base(g, 10);
         // endFill leaves the line style on, so the circle is stroked too: its top is 0 - 5 - 1 =
         // -6 and its right edge 50 + 5 + 1 = 56, which makes the width 57.
         g.drawCircle(50, 0, 5);
       },
       false, Rectangle(-1, -6, 57, 27), Rectangle(0, -5, 55, 25)},
      {"one command fewer",
       [](Graphics& g) {
         // Only endFill is left out. The bounds stay equal, but the version must still change.
         g.lineStyle(2, 0x112233);
         g.beginFill(0x00FF00);
         g.drawRect(0, 0, 10, 20);
       },
       false, Rectangle(-1, -1, 12, 22), Rectangle(0, 0, 10, 20)},
      {"a thicker line", [&](Graphics& g) {
         g.lineStyle(6, 0x112233);
         g.beginFill(0x00FF00);
         g.drawRect(0, 0, 10, 20);
         g.endFill();
       }, false, Rectangle(-3, -3, 16, 26), Rectangle(0, 0, 10, 20)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Graphics g;
    base(g, 10);
    const uint64_t before = g.version();
    // Bounds are asked for before the clear so that a value remembered from the old drawing would
    // show up as a wrong result below.
    ASSERT_TRUE(g.bounds(true).has_value());
    g.clear();
    row.redraw(g);
    EXPECT_EQ(g.version() == before, row.sameVersion);
    const auto b = g.bounds(true);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*b, row.bounds);
    EXPECT_EQ(*g.bounds(false), row.without);
  }
  // Cleared and left empty: nothing to bound, and drawn again the same, the old bounds return.
  Graphics g;
  base(g, 10);
  // The result is not needed; the call only makes sure bounds were worked out once before the
  // clear.
  g.bounds(true);
  g.clear();
  EXPECT_FALSE(g.bounds(true).has_value());
  base(g, 10);
  EXPECT_EQ(*g.bounds(true), Rectangle(-1, -1, 12, 22));
}
