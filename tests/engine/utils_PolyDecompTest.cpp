/*
 * Tests the splitting of polygon outlines into convex pieces. Construction normalises the points
 * into a counter-clockwise outline, and decompose passes the resulting pieces to a callback, which
 * the helper here gathers into a Result. Simple outlines are compared with exact pieces, or
 * checked for convexity and total area; self-crossing ones only need to finish with a limited
 * number of pieces. Points are converted to number pairs so that whole outlines can be compared
 * and printed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/PolyDecompBayazit.h"
#include "platform/runtime/Log.h"

using kettrin::utils::Point;
using kettrin::utils::PolyDecompBayazit;

namespace {

using Outline = std::vector<std::pair<double, double>>;

std::vector<Point> pts(const Outline& o) {
  std::vector<Point> out;
  for (auto [x, y] : o) out.emplace_back(x, y);
  return out;
}

Outline outline(const std::vector<Point>& p) {
  Outline out;
  for (const Point& q : p) out.emplace_back(q.x, q.y);
  return out;
}

// Adds the cross products of neighbouring points, with the modulo closing the last edge, and
// halves the sum. The result is positive for counter-clockwise order: (0,0), (10,0), (0,10) gives
// 100 / 2 = 50. An empty list gives 0.
double signedArea(const std::vector<Point>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Point& u = p[i];
    const Point& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

struct Result {
  std::vector<Outline> pieces;
  // Kept for comparing addresses only; the callback receives pieces by reference, and nothing here
  // keeps them alive after it returns. Their points are copied into pieces.
  std::vector<const PolyDecompBayazit*> objects;
  double area = 0;
};

Result decompose(PolyDecompBayazit& poly) {
  Result r;
  poly.decompose([&r](PolyDecompBayazit& piece) {
    r.pieces.push_back(outline(piece.outline()));
    r.objects.push_back(&piece);
    r.area += std::fabs(signedArea(piece.outline()));
  });
  return r;
}

// Expects counter-clockwise order, where a negative corner area means an inward bend. The small
// tolerance lets nearly straight corners pass despite rounding. Adding n before subtracting 1
// keeps the unsigned index from wrapping below zero at i = 0.
bool convex(const Outline& o) {
  const std::size_t n = o.size();
  for (std::size_t i = 0; i < n; ++i) {
    Point a(o[(i + n - 1) % n].first, o[(i + n - 1) % n].second);
    Point b(o[i].first, o[i].second);
    Point c(o[(i + 1) % n].first, o[(i + 1) % n].second);
    if (PolyDecompBayazit::area(a, b, c) < -1e-9) return false;
  }
  return true;
}

// Needs a non-empty outline, since the shift is taken modulo its size.
Outline rotated(Outline o, std::size_t k) {
  std::rotate(o.begin(), o.begin() + static_cast<long>(k % o.size()), o.end());
  return o;
}

Outline reversed(Outline o) {
  std::reverse(o.begin(), o.end());
  return o;
}

}  // namespace

TEST(ConvexDecomposition, NormalisationOfOutlines) {
  struct Row {
    const char* what;
    Outline in, expected;
  };
  // Reversing a clockwise outline also moves its starting point, so the triangle now begins with
  // its former last corner. Repeats are dropped between neighbours and between last and first.
  // Fewer than three points cannot enclose an area and leave an empty outline.
  const std::vector<Row> rows = {
      {"ccw triangle kept", {{0, 0}, {10, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}}},
      {"cw triangle reversed", {{0, 0}, {0, 10}, {10, 0}}, {{10, 0}, {0, 10}, {0, 0}}},
      {"repeated points and closing point dropped",
       {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 0}},
       {{0, 0}, {10, 0}, {10, 10}}},
      {"points on a straight edge dropped", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"two points end empty", {{0, 0}, {5, 5}}, {}},
      {"one point ends empty", {{1, 1}}, {}},
      {"empty stays empty", {}, {}},
  };
  for (const Row& r : rows) {
    const std::vector<Point> input = pts(r.in);
    PolyDecompBayazit poly(input);
    EXPECT_EQ(outline(poly.outline()), r.expected) << r.what;
    EXPECT_EQ(outline(input), r.in) << r.what << ": the caller's array is not changed";
  }
}

TEST(ConvexDecomposition, StaticsAndRanges) {
  const Point a(0, 0), b(10, 0), c(0, 10);
  // area returns twice the signed triangle area: a 10 by 10 right triangle gives 100, not 50. Its
  // sign decides left and right, and the On variants also accept zero, that is, points on the
  // line.
  EXPECT_EQ(PolyDecompBayazit::area(a, b, c), 100);
  EXPECT_TRUE(PolyDecompBayazit::left(a, b, c));
  EXPECT_TRUE(PolyDecompBayazit::right(a, c, b));
  EXPECT_TRUE(PolyDecompBayazit::leftOn(a, b, Point(20, 0)));
  EXPECT_TRUE(PolyDecompBayazit::rightOn(a, b, Point(20, 0)));
  const Point nan(std::nan(""), 0);
  // Comparisons with NaN are false, so all four side tests must say no, including the ones that
  // accept zero.
  EXPECT_FALSE(PolyDecompBayazit::left(a, b, nan) || PolyDecompBayazit::leftOn(a, b, nan) ||
               PolyDecompBayazit::right(a, b, nan) || PolyDecompBayazit::rightOn(a, b, nan));
  EXPECT_EQ(PolyDecompBayazit::sqdist(a, Point(3, 4)), 25);
  auto x = PolyDecompBayazit::getIntersection(Point(0, 0), Point(10, 10), Point(0, 10), Point(10, 0));
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(x->x, 5);
  EXPECT_EQ(x->y, 5);
  // Parallel lines have no crossing point, so the optional comes back empty.
  EXPECT_FALSE(PolyDecompBayazit::getIntersection(Point(0, 0), Point(1, 0), Point(0, 1), Point(5, 1)));

  PolyDecompBayazit square(pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  // A range runs from the first index to the second, both included, wrapping past the end. Equal
  // indices mean a full turn, not a single point, so (2, 2) yields all four corners starting at
  // index 2.
  EXPECT_EQ(outline(square.polyFromRange(2, 2).outline()), (Outline{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
  EXPECT_EQ(outline(square.polyFromRange(0, 2).outline()), (Outline{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_EQ(outline(square.polyFromRange(3, 1).outline()), (Outline{{0, 10}, {0, 0}, {10, 0}}));
  // Indices wrap in both directions: -1 is the last corner and 4 is the first again.
  EXPECT_EQ(square.at(-1).y, 10);
  EXPECT_EQ(square.at(4).x, 0);
}

TEST(ConvexDecomposition, ConvexOutlineIsDeliveredItself) {
  PolyDecompBayazit tri(pts({{0, 0}, {10, 0}, {5, 8}}));
  Result r = decompose(tri);
  ASSERT_EQ(r.pieces.size(), 1u);
  // An outline that needs no cut is passed on as the very same object, not as a copy.
  EXPECT_EQ(r.objects[0], &tri);
  EXPECT_EQ(r.pieces[0], (Outline{{0, 0}, {10, 0}, {5, 8}}));

  PolyDecompBayazit back(pts({{5, 8}, {10, 0}, {0, 0}}));
  r = decompose(back);
  ASSERT_EQ(r.pieces.size(), 1u);
  EXPECT_EQ(r.pieces[0], (Outline{{0, 0}, {10, 0}, {5, 8}}));

  PolyDecompBayazit line(pts({{0, 0}, {5, 5}}));
  EXPECT_TRUE(decompose(line).pieces.empty());
}

TEST(ConvexDecomposition, KnownOutlines) {
  const Outline notch = {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}};
  // Only (5,5) bends inwards. Extending its two edges meets the bottom at x = 4 and x = 6, and the
  // cut goes to the midpoint (5,0), a new point shared by both pieces. The area is 100 minus the
  // notch, 2 * 5 / 2 = 5, hence 95.
  const std::vector<Outline> notchPieces = {{{10, 0}, {10, 10}, {6, 10}, {5, 5}, {5, 0}},
                                            {{5, 5}, {4, 10}, {0, 10}, {0, 0}, {5, 0}}};
  const Outline ell = {{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}};
  // Here the cut from the inner corner (3,3) ends at the existing corner (0,0), so no point is
  // added. The area is 30 + 21 = 51.
  const std::vector<Outline> ellPieces = {{{0, 0}, {10, 0}, {10, 3}, {3, 3}}, {{3, 3}, {3, 10}, {0, 10}, {0, 0}}};

  // Seven starting points in two directions must give identical pieces in identical order, so the
  // result may not depend on how the caller lists the outline.
  for (std::size_t k = 0; k < notch.size(); ++k) {
    for (bool rev : {false, true}) {
      Outline in = rotated(notch, k);
      if (rev) in = reversed(in);
      PolyDecompBayazit poly(pts(in));
      Result r = decompose(poly);
      EXPECT_EQ(r.pieces, notchPieces) << "start " << k << (rev ? " reversed" : "");
      EXPECT_DOUBLE_EQ(r.area, 95);
    }
  }
  PolyDecompBayazit l(pts(ell));
  Result r = decompose(l);
  EXPECT_EQ(r.pieces, ellPieces);
  EXPECT_DOUBLE_EQ(r.area, 51);
}

TEST(ConvexDecomposition, StarPiecesAreConvexAndCoverTheStar) {
  Outline star;
  // Outer and inner corners alternate every 36 degrees, which leaves five inward bends. One cut
  // can resolve at most two of them, so three pieces is a loose lower limit.
  for (int i = 0; i < 10; ++i) {
    const double a = i * 3.141592653589793 / 5;
    const double radius = i % 2 == 0 ? 10 : 4;
    star.emplace_back(radius * std::cos(a), radius * std::sin(a));
  }
  const double starArea = std::fabs(signedArea(pts(star)));
  for (bool rev : {false, true}) {
    PolyDecompBayazit poly(pts(rev ? reversed(star) : star));
    Result r = decompose(poly);
    EXPECT_GE(r.pieces.size(), 3u);
    // Overlapping pieces would make the sum too large and gaps would make it too small.
    EXPECT_NEAR(r.area, starArea, 1e-9);
    for (const Outline& piece : r.pieces) EXPECT_TRUE(convex(piece));
  }
}

// A self-crossing outline may give no cut at all or cuts that go round; the decomposition must
// still end, reading no absent hit.
TEST(ConvexDecomposition, NonSimpleOutlinesEnd) {
  std::vector<std::string> lines;
  platform::log::setSink([&lines](const std::string& l, bool) { lines.push_back(l); });
  const std::vector<Outline> bad = {
      {{0, 0}, {10, 10}, {10, 0}, {0, 10}},                          // bow tie
      {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, -5}, {-5, 5}},        // crossing zig-zag
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {20, 5}, {5, 6}}, // spike through an edge
  };
  for (const Outline& o : bad) {
    PolyDecompBayazit poly(pts(o));
    Result r = decompose(poly);
    // Self-crossing outlines have no clear inside, so neither convexity nor area is checked; the
    // cap only catches runaway splitting.
    EXPECT_LT(r.pieces.size(), 200u);
  }
  // Successive points turn by 0.7 radians while the radius grows from 10 to 209, so the closing
  // edge cuts back across the windings.
  Outline spiral;
  for (int i = 0; i < 200; ++i) {
    const double a = i * 0.7;
    spiral.emplace_back((10 + i) * std::cos(a), (10 + i) * std::sin(a));
  }
  PolyDecompBayazit poly(pts(spiral));
  Result r = decompose(poly);
  EXPECT_LT(r.pieces.size(), 2000u);
  // The sink refers to the local lines, so it has to be removed before the test ends.
  platform::log::setSink({});
  EXPECT_FALSE(lines.empty()) << "the pieces that could not be split are reported";
}
