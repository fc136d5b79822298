// Shapes of the data in physics units: circles and polygons centred on their frame, winding by
// signed area, closed edge chains of wireframes, extents.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/io/ShapeReader.h"

using kettrin::io::ShapeReader;
using physics::KpVec2;
using platform::Point;

namespace {

// Checks the geometry helpers of ShapeReader on points written out by hand, without any game
// files. Sizes in pixels are divided by the static Engine::physicsScale, so tests whose results
// depend on it set it to 10 first: 32 pixels become 3.2 units. The two helpers convert between
// vertices and plain pairs that can be compared and printed, and a negative count makes xy take
// the whole vector.
std::vector<std::pair<double, double>> xy(const std::vector<KpVec2>& v, int32_t n = -1) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = 0; i < (n < 0 ? v.size() : static_cast<std::size_t>(n)); ++i) out.emplace_back(v[i].x, v[i].y);
  return out;
}

std::vector<KpVec2> vecs(std::initializer_list<std::pair<double, double>> ps) {
  std::vector<KpVec2> out;
  for (auto [x, y] : ps) out.emplace_back(x, y);
  return out;
}

using XY = std::vector<std::pair<double, double>>;

}  // namespace

TEST(ShapeReader, CirclesAreCentredOnTheFrame) {
  kettrin::Engine::physicsScale = 10;
  auto c = ShapeReader::createCircle(5, 10, 10, 40, 40);
  EXPECT_DOUBLE_EQ(c->m_radius, 0.5);
  // Position plus radius less half the frame, then scaled: (10 + 5 - 20) / 10 = -0.5.
  EXPECT_DOUBLE_EQ(c->m_p.x, -0.5);
  EXPECT_DOUBLE_EQ(c->m_p.y, -0.5);
  auto free = ShapeReader::createCircle(5, 10, 10);
  // Leaving out the frame size is not the same as a frame of 0: that would give (10 + 5) / 10 =
  // 1.5, while the default adds half a pixel.
  EXPECT_DOUBLE_EQ(free->m_p.x, 1.55);
  EXPECT_DOUBLE_EQ(free->m_p.y, 1.55);
}

TEST(ShapeReader, PolygonsAreCentredAndWoundPositively) {
  kettrin::Engine::physicsScale = 10;
  const std::vector<Point> square{{0, 0}, {32, 0}, {32, 32}, {0, 32}};
  auto made = ShapeReader::createPolygon("MbsPolygon", square, 32, 32);
  ASSERT_NE(made.polygon, nullptr);
  // Half the frame is taken off before scaling: (0 - 16) / 10 = -1.6 and (32 - 16) / 10 = 1.6.
  EXPECT_EQ(xy(made.polygon->getVertices(), made.polygon->getVertexCount()),
            (XY{{-1.6, -1.6}, {1.6, -1.6}, {1.6, 1.6}, {-1.6, 1.6}}));
  // Listed the other way round: reversed into the same winding.
  const std::vector<Point> back{{0, 0}, {0, 32}, {32, 32}, {32, 0}};
  auto region = ShapeReader::createPolygon("MbsPolyRegion", back, 32, 32);
  ASSERT_NE(region.polygon, nullptr);
  // Reversal puts the last listed point, (32, 0), first.
  EXPECT_EQ(xy(region.polygon->getVertices(), 4), (XY{{1.6, -1.6}, {1.6, 1.6}, {-1.6, 1.6}, {-1.6, -1.6}}));
  // An odd frame size truncates the half toward zero: 15 gives -7.
  auto odd = ShapeReader::createPolygon("MbsPolygon", {{7, 7}, {17, 7}, {17, 17}}, 15, 15);
  // 7 - 7 = 0. An exact half of 7.5 would give -0.05 instead.
  EXPECT_DOUBLE_EQ(odd.polygon->getVertices()[0].x, 0);

  // A type name that is not a polygon kind gives an empty result without an error, even though the
  // points are valid.
  EXPECT_TRUE(ShapeReader::createPolygon("MbsCircle", square).empty());
  EXPECT_TRUE(ShapeReader::createPolygon("", square).empty());
}

TEST(ShapeReader, WindingIsJudgedByTheWholeOutline) {
  struct Case {
    const char* what;
    std::vector<KpVec2> in;
    bool alreadyRight;
    XY out;
  } cases[] = {
      {"positive square", vecs({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), true, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"negative square", vecs({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), false, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"collinear start", vecs({{0, 0}, {1, 0}, {2, 0}, {2, 1}}), true, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      // Concave: the first corner turns negatively, the outline as a whole positively.
      {"concave", vecs({{10, -5}, {5, 0}, {10, 5}, {0, 5}, {0, -5}}), true,
       {{10, -5}, {5, 0}, {10, 5}, {0, 5}, {0, -5}}},
      {"two points", vecs({{0, 0}, {0, 1}}), true, {{0, 0}, {0, 1}}},
  };
  for (auto& c : cases) {
    // The sign of the whole area decides. The concave outline has area 75 although its first
    // corner turns the other way, and two points, with area 0, count as right and stay unreversed.
    EXPECT_EQ(ShapeReader::CheckVertexDirection(c.in), c.alreadyRight) << c.what;
    // Works on a copy, because the call reverses the vector it is given.
    auto v = c.in;
    KpVec2* first = &v[0];
    EXPECT_EQ(ShapeReader::EnsureCorrectVertexDirection(v), c.alreadyRight) << c.what;
    EXPECT_EQ(xy(v), c.out) << c.what;
    // The reversal happens in place, so pointers into the vector keep their positions, though the
    // values there may change.
    EXPECT_EQ(&v[0], first);
  }
}

TEST(ShapeReader, WireframesAreClosedEdgeChains) {
  kettrin::Engine::physicsScale = 10;
  auto made = ShapeReader::createPolygon("MbsWireframe", {{0, 0}, {40, 0}, {40, 20}, {0, 20}}, 99, 99);
  ASSERT_NE(made.chain, nullptr);
  const auto& chain = *made.chain;
  ASSERT_EQ(chain.edges.size(), 4u);
  EXPECT_DOUBLE_EQ(chain.width, 4);
  EXPECT_DOUBLE_EQ(chain.height, 2);
  const auto& v = chain.vertices;
  // The indices wrap round to close the chain: edge 3 runs from vertex 3 to vertex 0, with 2
  // before it and 1 after it. Addresses are compared, so neighbouring edges must share the chain's
  // vertex objects and not hold copies.
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& e = *chain.edges[i];
    EXPECT_EQ(e.m_v1, v[i].get());
    EXPECT_EQ(e.m_v2, v[(i + 1) % 4].get());
    EXPECT_EQ(e.m_v0, v[(i + 3) % 4].get());
    EXPECT_EQ(e.m_v3, v[(i + 2) % 4].get());
    EXPECT_TRUE(e.m_hasVertex0 && e.m_hasVertex3);
  }
  // The offsets do not apply to wireframes.
  EXPECT_DOUBLE_EQ(v[1]->x, 4);

  auto none = ShapeReader::createPolygon("MbsWireframe", {});
  ASSERT_NE(none.chain, nullptr);
  EXPECT_TRUE(none.chain->edges.empty());
  // Without points the extent keeps its starting values, 0 - 10000000. It is measured on points
  // already scaled, so the scale of 10 does not divide it.
  EXPECT_EQ(none.chain->width, -10000000);
  EXPECT_EQ(none.chain->height, -10000000);
}

TEST(ShapeReader, ExtentsMeasureFromZeroAndTenMillion) {
  // The maximum starts at 0 and the minimum at 10000000, so points that are all negative are
  // measured up to zero: 0 - (-3) = 3, not the 2 between them.
  EXPECT_EQ(ShapeReader::getWidth(std::vector<Point>{{-3, 0}, {-1, 0}}), 3);
  EXPECT_EQ(ShapeReader::getWidth(std::vector<Point>{{5, 0}, {8, 0}}), 3);
  EXPECT_EQ(ShapeReader::getHeight(std::vector<Point>{{0, 5}, {0, 8}}), 8 - 5);
}
