#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/runtime/Log.h"

using namespace platform;

namespace {

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    log::setSink([this](const std::string& line, bool) { lines.push_back(line); });
  }
  ~LogCapture() { log::setSink(nullptr); }
};

// A 4 x 4 bitmap whose pixel (x, y) is 0xFF0000xy-ish, so copies show where they came from.
std::shared_ptr<BitmapData> numbered(bool transparent = true) {
  auto b = std::make_shared<BitmapData>(4, 4, transparent, 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) b->setPixel32(x, y, 0xFF000000u | static_cast<uint32_t>(x << 4 | y));
  }
  return b;
}

}  // namespace

TEST(BitmapData, ConstructionRules) {
  LogCapture logs;
  struct Row {
    int w, h;
    bool transparent;
    uint32_t fill;
    int outW, outH;
    uint32_t pixel;
  };
  const std::vector<Row> rows = {
      {3, 2, true, 0xFFFFFFFF, 3, 2, 0xFFFFFFFF},
      {3, 2, true, 0x00000000, 3, 2, 0x00000000},
      {3, 2, false, 0x00123456, 3, 2, 0xFF123456},  // opaque keeps alpha 0xFF
      {-5, 2, true, 0, 0, 2, 0},
      {16385, 1, true, 0, 0, 0, 0},
      // More pixels than a bitmap may hold (8192 x 8192), though no side is above 16384.
      {16384, 16384, true, 0, 0, 0, 0},
      {16384, 4097, true, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    BitmapData b(row.w, row.h, row.transparent, row.fill);
    EXPECT_EQ(b.width(), row.outW);
    EXPECT_EQ(b.height(), row.outH);
    EXPECT_EQ(b.getPixel32(0, 0), row.outW > 0 && row.outH > 0 ? row.pixel : 0u);
  }
  EXPECT_EQ(logs.lines.size(), 3u);  // only the oversized ones

  BitmapData d(2, 2);
  EXPECT_EQ(d.getPixel32(0, 0), 0xFFFFFFFFu);  // opaque white by default
  d.setPixel32(-1, 0, 0);
  d.setPixel32(2, 0, 0);
  EXPECT_EQ(d.getPixel32(2, 0), 0u);
  EXPECT_EQ(d.getPixel32(0, -1), 0u);
  d.setPixel(1, 1, 0xAB123456);
  EXPECT_EQ(d.getPixel32(1, 1), 0xFF123456u);
  EXPECT_EQ(d.getPixel(1, 1), 0x123456u);
  BitmapData o(1, 1, false);
  o.setPixel32(0, 0, 0x00FF0000);
  EXPECT_EQ(o.getPixel32(0, 0), 0xFFFF0000u);
}

// The largest bitmaps that can be made: a side of 16384 at most, 8192 x 8192 pixels in all.
TEST(BitmapData, TheSizesThatFit) {
  struct Row {
    int w, h;
    bool fits;
  };
  for (Row r : {Row{0, 0, true}, Row{16384, 1, true}, Row{1, 16384, true}, Row{8192, 8192, true}, Row{16384, 4096, true},
                Row{16385, 1, false}, Row{1, 16385, false}, Row{8193, 8192, false}, Row{16384, 4097, false},
                Row{16384, 16384, false}}) {
    EXPECT_EQ(BitmapData::fits(r.w, r.h), r.fits) << r.w << " x " << r.h;
  }
}

TEST(BitmapData, FillRectClipsAndReplaces) {
  BitmapData b(4, 4, true, 0xFF000000);
  b.fillRect(Rectangle(-2, 2, 4, 10), 0x00FFFFFF);  // replaces alpha as well
  EXPECT_EQ(b.getPixel32(0, 3), 0x00FFFFFFu);
  EXPECT_EQ(b.getPixel32(1, 2), 0x00FFFFFFu);
  EXPECT_EQ(b.getPixel32(2, 2), 0xFF000000u);
  EXPECT_EQ(b.getPixel32(0, 1), 0xFF000000u);
  b.fillRect(Rectangle(10, 10, 5, 5), 0);  // wholly outside: nothing
  b.fillRect(Rectangle(1, 1, -2, 2), 0);
  EXPECT_EQ(b.getPixel32(0, 1), 0xFF000000u);
}

TEST(BitmapData, CopyPixelsClipsToBothBitmaps) {
  struct Row {
    const char* what;
    Rectangle src;
    Point dest;
    int probeX, probeY;
    uint32_t expected;
  };
  const std::vector<Row> rows = {
      {"plain copy", {1, 1, 2, 2}, {0, 0}, 1, 1, 0xFF000022},
      {"source starts left of the bitmap", {-1, 0, 3, 1}, {0, 0}, 2, 0, 0xFF000010},
      {"destination off the top-left", {0, 0, 4, 4}, {-2, -2}, 0, 0, 0xFF000022},
      {"destination off the right edge", {0, 0, 4, 4}, {3, 0}, 3, 0, 0xFF000000},
      {"outside the source: untouched", {0, 0, 4, 4}, {3, 0}, 0, 0, 0x11111111},
  };
  auto src = numbered();
  for (const Row& row : rows) {
    BitmapData dst(4, 4, true, 0x11111111);
    dst.copyPixels(*src, row.src, row.dest);
    EXPECT_EQ(dst.getPixel32(row.probeX, row.probeY), row.expected) << row.what;
  }
  // Copying a bitmap onto itself, overlapping.
  auto self = numbered();
  self->copyPixels(*self, Rectangle(0, 0, 3, 1), Point(1, 0));
  EXPECT_EQ(self->getPixel32(1, 0), 0xFF000000u);
  EXPECT_EQ(self->getPixel32(2, 0), 0xFF000010u);
  EXPECT_EQ(self->getPixel32(3, 0), 0xFF000020u);
}

TEST(BitmapData, CopyPixelsAlphaBitmapAndMerge) {
  BitmapData src(2, 1, true, 0xFFFF0000);
  BitmapData alpha(3, 1, true, 0);
  alpha.setPixel32(1, 0, 0x80000000);
  alpha.setPixel32(2, 0, 0xFF000000);
  BitmapData dst(3, 1, true, 0x00000000);
  // The alpha point matches the source's top-left; past the alpha bitmap counts as 0.
  dst.copyPixels(src, Rectangle(0, 0, 2, 1), Point(0, 0), &alpha, Point(1, 0), false);
  EXPECT_EQ(dst.getPixel32(0, 0), 0x80FF0000u);
  EXPECT_EQ(dst.getPixel32(1, 0), 0xFFFF0000u);
  dst.copyPixels(src, Rectangle(0, 0, 2, 1), Point(1, 0), &alpha, Point(2, 0), false);
  EXPECT_EQ(dst.getPixel32(2, 0), 0x00FF0000u);

  struct Row {
    uint32_t s, d, out;
  };
  const std::vector<Row> merges = {
      {0xFF336699, 0xFF000000, 0xFF336699},  // opaque source replaces exactly
      {0x00336699, 0x80ABCDEF, 0x80ABCDEF},  // transparent source leaves the destination
      {0x80FF0000, 0xFF0000FF, 0xFF80007F},  // half red over blue
      {0x80FF0000, 0x00000000, 0x80FF0000},  // over nothing, the source stays as it is
      {0x80FFFFFF, 0x80000000, 0xC0AAAAAA},
  };
  for (const Row& row : merges) {
    BitmapData s(1, 1, true, row.s), d(1, 1, true, row.d);
    d.copyPixels(s, s.rect(), Point(), nullptr, Point(), true);
    EXPECT_EQ(d.getPixel32(0, 0), row.out) << std::hex << row.s << " over " << row.d;
  }
}

TEST(BitmapData, ThresholdOperatorsAreUnsigned) {
  struct Row {
    std::string op;
    uint32_t thr, mask;
    uint32_t passes;
  };
  // Source pixels: 0x00000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF.
  const std::vector<Row> rows = {
      {"<", 0x80000000, 0xFFFFFFFF, 2},  {"<=", 0x80000000, 0xFFFFFFFF, 3}, {">", 0x7FFFFFFF, 0xFFFFFFFF, 2},
      {">=", 0x7FFFFFFF, 0xFFFFFFFF, 3}, {"==", 0x80000000, 0xFF000000, 1}, {"!=", 0, 0xFF000000, 3},
      {"??", 0, 0xFFFFFFFF, 0},
  };
  for (const Row& row : rows) {
    BitmapData src(4, 1, true, 0);
    src.setPixel32(1, 0, 0x7FFFFFFF);
    src.setPixel32(2, 0, 0x80000000);
    src.setPixel32(3, 0, 0xFFFFFFFF);
    BitmapData dst(4, 1, true, 0x12345678);
    uint32_t n = dst.threshold(src, src.rect(), Point(), row.op, row.thr, 0xFF00FF00, row.mask, true);
    EXPECT_EQ(n, row.passes) << row.op;
    int green = 0;
    for (int x = 0; x < 4; ++x) green += dst.getPixel32(x, 0) == 0xFF00FF00 ? 1 : 0;
    EXPECT_EQ(green, static_cast<int>(row.passes)) << row.op;
  }
  BitmapData src(1, 1, true, 0xFF000000), dst(1, 1, true, 0x12345678);
  dst.threshold(src, src.rect(), Point(), "==", 0, 0xFFFFFFFF, 0xFFFFFFFF, false);
  EXPECT_EQ(dst.getPixel32(0, 0), 0x12345678u);  // a failure without copySource keeps the pixel
}

TEST(BitmapData, ChannelsFiltersAndBytes) {
  BitmapData src(2, 1, true, 0x11223344), dst(2, 1, true, 0xAABBCCDD);
  dst.copyChannel(src, src.rect(), Point(), 8, 1);  // alpha into red
  EXPECT_EQ(dst.getPixel32(0, 0), 0xAA11CCDDu);
  dst.copyChannel(src, src.rect(), Point(), 4, 8);
  EXPECT_EQ(dst.getPixel32(0, 0), 0x4411CCDDu);
  dst.copyChannel(src, src.rect(), Point(), 3, 8);  // not a channel: nothing
  EXPECT_EQ(dst.getPixel32(0, 0), 0x4411CCDDu);

  // A grey matrix with a rounding half; the offset is in 0-255 units.
  ColorMatrixFilter grey({0.5, 0.5, 0, 0, 0, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 1, 0});
  BitmapData img(1, 1, true, 0xFF030000);
  img.applyFilter(img, img.rect(), Point(), grey);
  EXPECT_EQ(img.getPixel32(0, 0), 0xFF02020Au);  // 1.5 rounds to 2
  LogCapture logs;
  ColorMatrixFilter bad({1, 2, 3});
  EXPECT_EQ(bad.apply(0x80402010), 0x80402010u);
  EXPECT_EQ(logs.lines.size(), 1u);

  BitmapData p(2, 2, true, 0);
  p.setPixel32(1, 0, 0x01020304);
  auto bytes = p.getPixels(Rectangle(1, 0, 5, 1));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
  p.setPixels(Rectangle(0, 0, 2, 2), {9, 8, 7, 6, 5, 4, 3, 2, 1});  // stops when the bytes run out
  EXPECT_EQ(p.getPixel32(0, 0), 0x09080706u);
  EXPECT_EQ(p.getPixel32(1, 0), 0x05040302u);
  EXPECT_EQ(p.getPixel32(0, 1), 0u);
}

TEST(BitmapData, DisposeCloneAndPng) {
  auto b = numbered();
  auto c = b->clone();
  c->setPixel32(0, 0, 0);
  EXPECT_EQ(b->getPixel32(0, 0), 0xFF000000u);

  auto png = b->encodePng();
  ASSERT_FALSE(png.empty());
  auto back = BitmapData::decode(png);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->transparent());
  EXPECT_EQ(back->width(), 4);
  EXPECT_EQ(back->getPixel32(3, 2), 0xFF000032u);
  BitmapData half(1, 1, true, 0x80FF8000);
  auto halfBack = BitmapData::decode(half.encodePng());
  ASSERT_TRUE(halfBack);
  EXPECT_EQ(halfBack->getPixel32(0, 0), 0x80FF8000u);

  LogCapture logs;
  EXPECT_EQ(BitmapData::decode(std::vector<uint8_t>{1, 2, 3, 4}), nullptr);
  EXPECT_EQ(BitmapData::decode(std::vector<uint8_t>{}), nullptr);
  EXPECT_EQ(logs.lines.size(), 2u);

  b->disposeImage();
  EXPECT_FALSE(b->readable());
  EXPECT_EQ(b->getPixel32(1, 1), 0u);
  b->setPixel32(1, 1, 0xFFFFFFFF);
  EXPECT_EQ(b->width(), 4);  // still there to be drawn
  b->dispose();
  EXPECT_EQ(b->width(), 0);
  b->dispose();
  b->fillRect(Rectangle(0, 0, 1, 1), 0);
  EXPECT_EQ(b->getPixel32(0, 0), 0u);
}

TEST(BitmapData, GpuReadBackHappensOnTheNextCpuUse) {
  BitmapData b(2, 1, true, 0);
  uint64_t v = b.version();
  int reads = 0;
  b.markCpuStale([&](std::vector<uint32_t>& px) {
    ++reads;
    px[1] = 0xFF00FF00;
  });
  EXPECT_NE(b.version(), v);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(b.getPixel32(1, 0), 0xFF00FF00u);
  EXPECT_EQ(b.getPixel32(0, 0), 0u);
  EXPECT_EQ(reads, 1);
}

TEST(BitmapDataDraw, CpuPathSamplesBitmapsExactly) {
  auto src = numbered();
  {
    // Nearest, scaled by 2 and moved: each source pixel becomes a 2 x 2 block.
    BitmapData dst(10, 10, true, 0);
    Matrix m(2, 0, 0, 2, 1, 1);
    dst.draw(*src, m);
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFF000000u);
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFF000000u);
    EXPECT_EQ(dst.getPixel32(3, 1), 0xFF000010u);
    EXPECT_EQ(dst.getPixel32(8, 8), 0xFF000033u);
    EXPECT_EQ(dst.getPixel32(9, 9), 0u);
  }
  {
    // Smooth halfway between two pixels is their average; edges clamp.
    BitmapData two(2, 1, true, 0xFF000000);
    two.setPixel32(1, 0, 0xFFFFFFFF);
    BitmapData dst(4, 1, true, 0);
    dst.draw(two, Matrix(2, 0, 0, 1, 0, 0), nullptr, BlendMode::NORMAL, nullptr, true);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF404040u);
    EXPECT_EQ(dst.getPixel32(3, 0), 0xFFFFFFFFu);
  }
  {
    // Clip rectangle, colour transform and additive blend.
    BitmapData one(2, 2, true, 0xFF102030);
    BitmapData dst(2, 2, true, 0xFF010101);
    Rectangle clip(0, 0, 1, 2);
    ColorTransform ct(2, 1, 1, 1);
    dst.draw(one, Matrix(), &ct, BlendMode::ADD, &clip);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF212131u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF010101u);
  }
}

namespace {

// A bitmap of mixed alpha (none, partial, full) and mixed colours.
std::shared_ptr<BitmapData> pattern(int w, int h, bool transparent, uint32_t seed) {
  auto b = std::make_shared<BitmapData>(w, h, transparent, 0);
  const uint32_t alphas[] = {0x00, 0x40, 0x80, 0xFF, 0xFF};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t n = seed * 31 + static_cast<uint32_t>(y * w + x) * 2654435761u;
      b->setPixel32(x, y, alphas[(n >> 7) % 5] << 24 | (n & 0xFFFFFF));
    }
  return b;
}

}  // namespace

// Drawings that only scale and move take their own way through draw(); an identity colour
// transform sends the same drawing the general way, and both must give the same pixels, for
// sources and destinations with and without alpha, blend modes, smoothing, clips and off-edge
// offsets.
TEST(BitmapDataDraw, ScaledDrawsMatchTheGeneralPath) {
  const std::vector<Matrix> matrices = {
      Matrix(1, 0, 0, 1, 0, 0),      Matrix(1, 0, 0, 1, 3, 2),         Matrix(2, 0, 0, 2, 1, 1),
      Matrix(2.5, 0, 0, 1.5, 0.3, -0.7), Matrix(0.5, 0, 0, 0.75, 0, 0), Matrix(3, 0, 0, 3, -4, -2),
      Matrix(1, 0, 0, 1, 10, 7),     Matrix(7.25, 0, 0, 0.4, -1.5, 0.5),
  };
  const Rectangle clip(2, 1, 6, 5);
  const ColorTransform identity;
  int cases = 0;
  for (bool sourceAlpha : {true, false})
    for (bool destAlpha : {true, false})
      for (int blend : {BlendMode::NORMAL, BlendMode::ADD, BlendMode::ERASE})
        for (const Rectangle* c : {static_cast<const Rectangle*>(nullptr), &clip})
          for (bool smooth : {false, true})
            for (const Matrix& m : matrices) {
              auto src = pattern(5, 3, sourceAlpha, 1);
              auto fast = pattern(13, 9, destAlpha, 2);
              auto general = pattern(13, 9, destAlpha, 2);
              fast->draw(*src, m, nullptr, blend, c, smooth);
              general->draw(*src, m, &identity, blend, c, smooth);
              ASSERT_EQ(fast->pixels(), general->pixels())
                  << "matrix " << m.a << "," << m.d << "," << m.tx << "," << m.ty << " blend " << blend
                  << " source alpha " << sourceAlpha << " destination alpha " << destAlpha << (c ? " clipped" : "")
                  << (smooth ? " smooth" : "");
              ++cases;
            }
  EXPECT_EQ(cases, 2 * 2 * 3 * 2 * 2 * 8);

  // Masks: a tilemap's box (text is drawn so, a glyph a tile) and a scroll rectangle, with
  // tiles moved by whole and by part pixels, scaled, and sticking out of the box.
  auto sheet = pattern(8, 4, true, 4);
  auto set = std::make_shared<Tileset>(sheet);
  const int glyph = set->addRect(Rectangle(1, 0, 4, 4));
  for (bool smooth : {true, false}) {
    Sprite root;
    Tilemap map(9, 6, set, smooth);
    map.addTile(glyph, 0, 0);
    map.addTile(glyph, 3, 1);
    map.addTile(glyph, 6.5, 2.25);
    map.addTile(glyph, 7, 3, 1.5, 0.75);
    map.setX(2);
    map.setY(1);
    Sprite scrolled;
    Bitmap part(sheet);
    scrolled.addChild(&part);
    scrolled.setScrollRect(Rectangle(1, 1, 3, 2));
    scrolled.setX(5);
    scrolled.setY(6);
    root.addChild(&map);
    root.addChild(&scrolled);
    auto fast = pattern(13, 9, true, 5);
    auto general = pattern(13, 9, true, 5);
    fast->draw(root, Matrix(1, 0, 0, 1, 1, 0));
    general->draw(root, Matrix(1, 0, 0, 1, 1, 0), &identity);
    EXPECT_EQ(fast->pixels(), general->pixels()) << (smooth ? "smooth" : "nearest");
  }

  // A bitmap drawn scaled into itself reads its pixels as they were before the drawing.
  auto fast = pattern(8, 8, true, 3);
  auto general = pattern(8, 8, true, 3);
  fast->draw(*fast, Matrix(2, 0, 0, 2, 1, 0));
  general->draw(*general, Matrix(2, 0, 0, 2, 1, 0), &identity);
  EXPECT_EQ(fast->pixels(), general->pixels());
}

TEST(BitmapDataDraw, SubtreesOfBitmapsAndTilemaps) {
  auto red = std::make_shared<BitmapData>(2, 2, true, 0xFFFF0000);
  Sprite root;
  root.setX(100);  // the source's own transform and alpha do not count
  root.setAlpha(0.1);
  Bitmap a(red);
  a.setX(1);
  a.setAlpha(0.5);
  Sprite holder;
  holder.setY(2);
  holder.setBlendMode(BlendMode::ADD);  // reaches the leaves that keep normal
  Bitmap b(red);
  holder.addChild(&b);
  Bitmap hidden(red);
  hidden.setVisible(false);
  root.addChild(&a);
  root.addChild(&holder);
  root.addChild(&hidden);

  auto sheet = numbered();
  auto set = std::make_shared<Tileset>(sheet);
  int id = set->addRect(Rectangle(2, 2, 2, 2));
  Tilemap map(3, 3, set, false);
  map.addTile(id, 2, 0);  // half of it sticks out of the map's box
  map.setY(5);
  root.addChild(&map);

  BitmapData dst(4, 8, true, 0xFF0000FF);
  dst.draw(root);
  EXPECT_EQ(dst.getPixel32(0, 0), 0xFF0000FFu);
  EXPECT_EQ(dst.getPixel32(1, 0), 0xFF80007Fu);  // half-alpha red over blue
  EXPECT_EQ(dst.getPixel32(0, 2), 0xFFFF00FFu);  // added
  EXPECT_EQ(dst.getPixel32(2, 5), 0xFF000022u);
  EXPECT_EQ(dst.getPixel32(2, 6), 0xFF000023u);
  EXPECT_EQ(dst.getPixel32(3, 5), 0xFF0000FFu);  // clipped by the box

  // Vector content needs the GPU; without a drawer, nothing is drawn and one line is logged.
  LogCapture logs;
  Shape s;
  s.graphics().beginFill(0xFF0000);
  s.graphics().drawRect(0, 0, 2, 2);
  BitmapData target(2, 2, true, 0);
  target.draw(s);
  target.draw(s);
  EXPECT_EQ(target.getPixel32(0, 0), 0u);
  EXPECT_LE(logs.lines.size(), 1u);
}

namespace {

// A picture that can be made again: its remake fills in what `source` held when it was set up,
// and counts its calls.
struct Remakeable {
  std::shared_ptr<BitmapData> bitmap;
  std::vector<uint32_t> source;
  int remakes = 0;
  explicit Remakeable(std::shared_ptr<BitmapData> b) : bitmap(std::move(b)) {
    source = bitmap->pixels();
    bitmap->setRemake([this](std::vector<uint32_t>& pixels) {
      ++remakes;
      pixels = source;
    });
  }
};

}  // namespace

TEST(BitmapData, AReleasedCopyIsRemadeOnceOnItsFirstUseAndThenKept) {
  // A translucent pixel and a transparent one with a colour: a remake gives them back exactly.
  auto b = numbered();
  b->setPixel32(1, 1, 0x80FF0000u);
  b->setPixel32(2, 2, 0x00123456u);
  Remakeable r(b);
  const uint64_t version = b->version();
  ASSERT_TRUE(b->releaseCpuCopy());
  EXPECT_TRUE(b->cpuCopyReleased());
  EXPECT_TRUE(b->readable());
  EXPECT_EQ(b->width(), 4);
  EXPECT_EQ(b->version(), version);  // the texture still shows the same pixels
  EXPECT_EQ(r.remakes, 0);

  EXPECT_EQ(b->getPixel32(1, 1), 0x80FF0000u);
  EXPECT_EQ(b->getPixel32(2, 2), 0x00123456u);
  EXPECT_EQ(b->getPixel32(3, 0), 0xFF000030u);
  EXPECT_EQ(r.remakes, 1);
  EXPECT_FALSE(b->cpuCopyReleased());
  // Once remade the copy stays: a picture read again and again is not made again.
  EXPECT_FALSE(b->canReleaseCpuCopy());
  EXPECT_FALSE(b->releaseCpuCopy());
  EXPECT_EQ(b->clone()->getPixel32(1, 1), 0x80FF0000u);
  EXPECT_EQ(r.remakes, 1);
}

TEST(BitmapData, WhatEndsARemakeablePicture) {
  // A CPU change: the copy first comes back, then changes, and is never released again.
  {
    Remakeable r(numbered());
    ASSERT_TRUE(r.bitmap->releaseCpuCopy());
    r.bitmap->setPixel32(0, 0, 0xFFABCDEFu);
    EXPECT_EQ(r.remakes, 1);
    EXPECT_EQ(r.bitmap->getPixel32(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(r.bitmap->getPixel32(3, 3), 0xFF000033u);
    EXPECT_FALSE(r.bitmap->releaseCpuCopy());
  }
  // A change before any release: the file no longer holds the pixels, so nothing is released.
  {
    Remakeable r(numbered());
    r.bitmap->fillRect(Rectangle(0, 0, 1, 1), 0xFF00FF00u);
    EXPECT_FALSE(r.bitmap->canReleaseCpuCopy());
    EXPECT_FALSE(r.bitmap->releaseCpuCopy());
    EXPECT_EQ(r.bitmap->getPixel32(0, 0), 0xFF00FF00u);
  }
  // A GPU draw into a released picture: its result replaces the remake.
  {
    Remakeable r(numbered());
    ASSERT_TRUE(r.bitmap->releaseCpuCopy());
    r.bitmap->markCpuStale([](std::vector<uint32_t>& pixels) { pixels.assign(16, 0xFF0000FFu); });
    EXPECT_FALSE(r.bitmap->cpuCopyReleased());
    EXPECT_EQ(r.bitmap->getPixel32(2, 2), 0xFF0000FFu);
    EXPECT_EQ(r.remakes, 0);
  }
  // Disposing: nothing is remade.
  {
    Remakeable r(numbered());
    ASSERT_TRUE(r.bitmap->releaseCpuCopy());
    r.bitmap->dispose();
    EXPECT_EQ(r.bitmap->getPixel32(0, 0), 0u);
    EXPECT_TRUE(r.bitmap->pixels().empty());
    Remakeable s(numbered());
    ASSERT_TRUE(s.bitmap->releaseCpuCopy());
    s.bitmap->disposeImage();
    EXPECT_FALSE(s.bitmap->readable());
    EXPECT_EQ(s.bitmap->getPixel32(0, 0), 0u);
    EXPECT_EQ(r.remakes + s.remakes, 0);
  }
  // A picture without a remake keeps its copy.
  auto plain = numbered();
  EXPECT_FALSE(plain->releaseCpuCopy());
  EXPECT_EQ(plain->pixels().size(), 16u);
}

TEST(BitmapData, AReleasedPictureKnowsWhetherItIsOpaqueAndAShortRemakeReadsAsTransparent) {
  Remakeable opaque(numbered());
  ASSERT_TRUE(opaque.bitmap->releaseCpuCopy());
  EXPECT_TRUE(opaque.bitmap->fullyOpaque());
  EXPECT_EQ(opaque.remakes, 0);

  auto holed = numbered();
  holed->setPixel32(0, 0, 0);
  Remakeable translucent(holed);
  ASSERT_TRUE(translucent.bitmap->releaseCpuCopy());
  EXPECT_FALSE(translucent.bitmap->fullyOpaque());

  // The file came back smaller: what it lacks reads as transparent, never out of bounds.
  translucent.source.resize(5);
  EXPECT_EQ(translucent.bitmap->getPixel32(0, 1), 0xFF000001u);
  EXPECT_EQ(translucent.bitmap->getPixel32(3, 3), 0u);
  EXPECT_EQ(translucent.bitmap->pixels().size(), 16u);
}

TEST(BitmapData, APictureNotDrawnAfterItsLoadWaitsForItsFirstUseWithoutItsCopy) {
  BitmapData::letGoOfUndrawn();  // nothing left over from another test
  auto b = numbered();
  b->setPixel32(1, 1, 0x80FF0000u);
  Remakeable r(b);
  BitmapData::awaitFirstDraw(b);
  EXPECT_EQ(BitmapData::letGoOfUndrawn(), 1);
  EXPECT_TRUE(b->cpuCopyReleased());
  EXPECT_TRUE(b->readable());
  EXPECT_EQ(b->width(), 4);
  EXPECT_EQ(b->pixels().size(), 16u);  // brought back for this use
  EXPECT_EQ(r.remakes, 1);
  EXPECT_EQ(b->getPixel32(1, 1), 0x80FF0000u);
  // Remade for its first use, it can still be let go once after its upload; then it stays.
  EXPECT_TRUE(b->canReleaseCpuCopy());
  ASSERT_TRUE(b->releaseCpuCopy());
  EXPECT_EQ(b->getPixel32(3, 0), 0xFF000030u);
  EXPECT_EQ(r.remakes, 2);
  EXPECT_FALSE(b->releaseCpuCopy());
  // Each load's list is gone through once.
  EXPECT_EQ(BitmapData::letGoOfUndrawn(), 0);
  EXPECT_FALSE(b->cpuCopyReleased());
}

TEST(BitmapData, WhatAPictureWaitingForItsFirstDrawKeeps) {
  BitmapData::letGoOfUndrawn();
  Remakeable drawn(numbered());  // on the card already
  drawn.bitmap->setGpuImage(std::make_unique<GpuImage>());
  Remakeable changed(numbered());
  Remakeable disposed(numbered());
  Remakeable gone(numbered());
  auto plain = numbered();  // made in code: nothing to make it again from
  for (const auto& b : {drawn.bitmap, changed.bitmap, disposed.bitmap, gone.bitmap, plain}) BitmapData::awaitFirstDraw(b);
  changed.bitmap->setPixel32(0, 0, 0xFF00FF00u);
  disposed.bitmap->dispose();
  gone.bitmap.reset();
  EXPECT_EQ(BitmapData::letGoOfUndrawn(), 0);
  EXPECT_FALSE(drawn.bitmap->cpuCopyReleased());
  EXPECT_EQ(changed.bitmap->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_EQ(plain->pixels().size(), 16u);
  EXPECT_EQ(drawn.remakes + changed.remakes + disposed.remakes, 0);

  // Let go and then made unreadable before any texture: the pixels come back for the renderer,
  // which still has to upload them; it remembers whether they are opaque.
  Remakeable waiting(numbered());
  BitmapData::awaitFirstDraw(waiting.bitmap);
  ASSERT_EQ(BitmapData::letGoOfUndrawn(), 1);
  EXPECT_TRUE(waiting.bitmap->fullyOpaque());
  EXPECT_EQ(waiting.remakes, 0);
  waiting.bitmap->disposeImage();
  EXPECT_FALSE(waiting.bitmap->readable());
  EXPECT_EQ(waiting.remakes, 1);
  ASSERT_EQ(waiting.bitmap->pixels().size(), 16u);
  EXPECT_EQ(waiting.bitmap->pixels()[5], 0xFF000011u);
}

// A picture made later: its size now, no pixels until its first use, then made once and kept
// until its upload lets it go once more; a CPU change or an unreadable end keeps what it needs.
TEST(BitmapData, APictureMadeLaterTakesItsPixelsAtItsFirstUse) {
  int remakes = 0;
  auto fill = [&remakes](std::vector<uint32_t>& pixels) {
    ++remakes;
    pixels.assign(12, 0xFF102030u);
    pixels[5] = 0x40FFFFFFu;
  };
  auto b = BitmapData::later(4, 3, fill);
  EXPECT_EQ(b->width(), 4);
  EXPECT_EQ(b->height(), 3);
  EXPECT_TRUE(b->readable());
  EXPECT_TRUE(b->cpuCopyReleased());
  EXPECT_FALSE(b->fullyOpaque()) << "not known before its pixels are made";
  EXPECT_EQ(remakes, 0);
  EXPECT_EQ(b->getPixel32(1, 1), 0x40FFFFFFu);
  EXPECT_EQ(b->getPixel32(3, 2), 0xFF102030u);
  EXPECT_EQ(remakes, 1);
  // On the card, its copy goes once; made again at the next use, it stays.
  ASSERT_TRUE(b->releaseCpuCopy());
  EXPECT_EQ(b->pixels().size(), 12u);
  EXPECT_EQ(remakes, 2);
  EXPECT_FALSE(b->releaseCpuCopy());

  // A change before its first use is made on its pixels, which are made first.
  auto changed = BitmapData::later(4, 3, fill);
  changed->setPixel32(0, 0, 0xFF00FF00u);
  EXPECT_EQ(changed->getPixel32(0, 0), 0xFF00FF00u);
  EXPECT_EQ(changed->getPixel32(1, 0), 0xFF102030u);
  EXPECT_FALSE(changed->releaseCpuCopy()) << "no longer what its file holds";
  // Made unreadable before any texture: its pixels are made for the renderer.
  auto unreadable = BitmapData::later(4, 3, fill);
  unreadable->disposeImage();
  EXPECT_EQ(unreadable->pixels().size(), 12u);
  // Disposed, it is never made.
  const int before = remakes;
  auto disposed = BitmapData::later(4, 3, fill);
  disposed->dispose();
  EXPECT_EQ(disposed->pixels().size(), 0u);
  EXPECT_EQ(remakes, before);
  // A remake that comes out short reads as transparent beyond it.
  auto shortOne = BitmapData::later(8, 8, fill);
  EXPECT_EQ(shortOne->getPixel32(7, 7), 0u);
  EXPECT_EQ(shortOne->pixels().size(), 64u);
}

TEST(BitmapData, APictureMadeLaterOfASizeThatCannotBeIsEmpty) {
  std::vector<std::string> lines;
  platform::log::setSink([&lines](const std::string& line, bool) { lines.push_back(line); });
  auto b = BitmapData::later(20000, 2, [](std::vector<uint32_t>& pixels) { pixels.assign(40000, 1); });
  platform::log::setSink(nullptr);
  EXPECT_EQ(b->width(), 0);
  EXPECT_EQ(b->pixels().size(), 0u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Bitmap size 20000x2 is too large."), std::string::npos) << lines[0];
}
