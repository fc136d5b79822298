/*
 * Checks the static display, sound, timing, image and colour helpers of Utils against real
 * platform objects. The tree tests build small sprite hierarchies on the stack, run one helper
 * over the root and then inspect flags, parents and child counts. Camera, volume, pan, point,
 * bitmap cache and time mark are statics that outlive a single test, so the statics test sets its
 * own starting values before reading. The image test sends pixels through a PNG file and through
 * the embedded-resource registry.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/ColorMatrix.h"
#include "engine/utils/Utils.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Embedded.h"
#include "platform/runtime/Errors.h"
#include "platform/system/Clock.h"

using kettrin::utils::Utils;
namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test processes that run at the same time from
// overwriting each other's files. Calling this repeatedly is fine, because create_directories
// accepts a folder that already exists.
fs::path displayTempDir() {
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  fs::path dir = fs::path(base ? base : "/tmp") / ("utils-display-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(UtilsDisplayTree, ApplyToAllChildrenVisitsDeepestFirst) {
  platform::Sprite root, a, b, c;
  a.setName("A");
  b.setName("B");
  c.setName("C");
  root.addChild(&a);
  a.addChild(&b);
  root.addChild(&c);
  std::vector<std::string> seen;
  // A child is reported before its parent and siblings keep their order: A sits first under root
  // but holds B, which gives B, A, C.
  Utils::applyToAllChildren(root, [&](platform::DisplayObject& o) { seen.push_back(o.name()); });
  EXPECT_EQ(seen, (std::vector<std::string>{"B", "A", "C"}));

  // A function that removes children does not make the walk read past the end.
  seen.clear();
  // C is detached while A is being visited, so root shrinks from two children to one in the middle
  // of the walk. The walk has to notice the new count and stop after A.
  Utils::applyToAllChildren(root, [&](platform::DisplayObject& o) {
    seen.push_back(o.name());
    if (o.name() == "A") root.removeChild(&c);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"B", "A"}));
}

// Removal has to go down the whole tree, not just detach root's direct children: inner must lose
// deeper and map as well. A Tilemap holds tiles instead of children, so it is emptied of its two
// tiles and also detached from its parent.
TEST(UtilsDisplayTree, RemoveAllChildrenEmptiesContainersAndTileMaps) {
  auto bitmap = std::make_shared<platform::BitmapData>(4, 4);
  auto tileset = std::make_shared<platform::Tileset>(bitmap);
  tileset->addRect(platform::Rectangle(0, 0, 2, 2));
  platform::Sprite root, inner, deeper;
  platform::Tilemap map(10, 10, tileset);
  map.addTile(0, 0, 0);
  map.addTile(0, 2, 0);
  root.addChild(&inner);
  inner.addChild(&deeper);
  inner.addChild(&map);
  Utils::removeAllChildren(root);
  EXPECT_EQ(root.numChildren(), 0);
  EXPECT_EQ(inner.numChildren(), 0);
  EXPECT_EQ(map.numTiles(), 0);
  EXPECT_EQ(map.parent(), nullptr);
  EXPECT_EQ(deeper.parent(), nullptr);
}

// Mouse input is switched off only on objects that have children, at whatever depth they are
// found. A childless object keeps its flags, even when it is the root passed in, as with alone.
TEST(UtilsDisplayTree, DemouseClearsContainersWithChildrenOnly) {
  platform::Sprite root, empty, full, leaf;
  root.addChild(&empty);
  root.addChild(&full);
  full.addChild(&leaf);
  Utils::demouse(root);
  EXPECT_FALSE(root.mouseEnabled());
  EXPECT_FALSE(root.mouseChildren());
  EXPECT_FALSE(full.mouseEnabled());
  EXPECT_TRUE(empty.mouseEnabled());
  EXPECT_TRUE(empty.mouseChildren());
  EXPECT_TRUE(leaf.mouseEnabled());

  platform::Sprite alone;
  Utils::demouse(alone);
  EXPECT_TRUE(alone.mouseEnabled());
}

// The corner is taken in the sprite's own coordinates: a rectangle drawn at (-5, 3) gives (5, -3),
// and moving the sprite to x = 100 does not change that.
TEST(UtilsDisplayTree, AnchorPointIsTheNegatedOwnRectangleCorner) {
  platform::Sprite s;
  s.graphics().beginFill(0xFF0000);
  s.graphics().drawRect(-5, 3, 10, 10);
  s.setX(100);
  const platform::Point p = Utils::getAnchorPoint(s);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, -3);
}

TEST(UtilsStatics, CameraVolumePanAndReset) {
  Utils::setCamera();
  EXPECT_EQ(Utils::camera.x, 0);
  Utils::setCamera(5);
  EXPECT_EQ(Utils::camera.x, 5);
  EXPECT_EQ(Utils::camera.y, 0);
  Utils::setCamera(1, 2);
  Utils::resetCamera();
  EXPECT_EQ(Utils::camera.y, 0);

  struct Row {
    double in, out;
  };
  // Volume has a floor of 0 but no ceiling at 1, so -0.5 becomes 0 while 3 stays 3. The repeated
  // row covers setting a value that is already in force.
  for (const Row& r : std::vector<Row>{{-0.5, 0}, {3, 3}, {3, 3}, {0.25, 0.25}}) {
    EXPECT_EQ(Utils::set_volume(r.in), r.out);
    EXPECT_EQ(Utils::get_volume(), r.out);
  }
  // Pan is held within -1..1 on both sides, so 2 becomes 1 and -7 becomes -1.
  for (const Row& r : std::vector<Row>{{2, 1}, {-7, -1}, {0.5, 0.5}, {0.5, 0.5}}) {
    EXPECT_EQ(Utils::set_pan(r.in), r.out);
    EXPECT_EQ(Utils::get_pan(), r.out);
  }
  // Together with the volume of 0.25 and pan of 0.5 left by the loops, these lines move the
  // statics off their defaults; otherwise the checks after resetStatics could pass without a
  // reset.
  Utils::point = platform::Point(3, 3);
  Utils::_bitmap->set("k", platform::Value(1));
  Utils::resetStatics();
  EXPECT_EQ(Utils::get_volume(), 1);
  EXPECT_EQ(Utils::get_pan(), 0);
  EXPECT_EQ(Utils::point.x, 0);
  EXPECT_TRUE(Utils::_bitmap->empty());
  // The comparison is exact, so the digits matter: computing 180/pi from a full-precision pi gives
  // 57.29577951308232 and would fail here.
  EXPECT_EQ(Utils::DEG, 57.29577951308402);
  EXPECT_EQ(Utils::RAD, 0.01745329251994278);
}

TEST(UtilsStatics, TimeFlagMeasuresFromTheLastCall) {
  int32_t now = 1000;
  platform::setTimeSource([&now] { return now; });
  // The first result is ignored because it depends on whatever mark was there before; the call
  // only places the mark at 1000 ms.
  Utils::timeFlag();
  now = 1250;
  EXPECT_DOUBLE_EQ(Utils::timeFlag(), 0.25);
  // Moving the mark to 0 makes the next call measure the full 1250 ms, or 1.25 s. That call also
  // moves the mark to 1.25 s, which is why a clock reading of 0 then yields -1.25.
  Utils::set_time(0);
  EXPECT_DOUBLE_EQ(Utils::timeFlag(), 1.25);
  now = 0;
  EXPECT_DOUBLE_EQ(Utils::timeFlag(), -1.25);  // a timer reading 0 counts as 0 seconds
  // The installed source refers to the local variable now, so it must be replaced before this test
  // returns.
  platform::setTimeSource({});
}

TEST(UtilsImages, SavedPngReadsBackWithTheSamePixels) {
  platform::BitmapData bmp(2, 2, true, 0);
  const uint32_t pixels[4] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00000000u};
  bmp.setPixel32(0, 0, pixels[0]);
  bmp.setPixel32(1, 0, pixels[1]);
  bmp.setPixel32(0, 1, pixels[2]);
  bmp.setPixel32(1, 1, pixels[3]);
  const fs::path file = displayTempDir() / "two.png";
  Utils::saveImage(bmp, file.string());
  auto back = Utils::loadBitmapData(file.string());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width(), 2);
  EXPECT_EQ(back->getPixel32(0, 0), pixels[0]);
  EXPECT_EQ(back->getPixel32(1, 0), pixels[1]);
  EXPECT_EQ(back->getPixel32(0, 1), pixels[2]);
  // Only alpha is compared for the fully transparent pixel, so its colour channels may come back
  // different.
  EXPECT_EQ(back->getPixel32(1, 1) >> 24, 0u);

  EXPECT_EQ(Utils::loadBitmapData((displayTempDir() / "missing.png").string()), nullptr);
  const fs::path notImage = displayTempDir() / "text.png";
  { std::FILE* f = std::fopen(notImage.c_str(), "wb"); std::fputs("not a png", f); std::fclose(f); }
  // Loading reports failure by returning null, both for an absent file and for one whose content
  // is not an image. Saving is stricter: an unwritable path throws.
  EXPECT_EQ(Utils::loadBitmapData(notImage.string()), nullptr);
  EXPECT_THROW(Utils::saveImage(bmp, (displayTempDir() / "no-such-folder" / "x.png").string()), platform::Error);

  // Compiled-in images become a Bitmap; a missing or damaged resource gives null.
  static std::vector<uint8_t> png = bmp.encodePng();
  // The registry is handed a bare pointer and a length, so the bytes are static and outlive the
  // test.
  platform::embedded::add("test_utils_image_png", png.data(), png.size());
  // The path is looked up under its resource name, with slash, dash and dot turned into
  // underscores: test/utils-image.png finds test_utils_image_png.
  auto shown = Utils::getConfigBitmap("test/utils-image.png");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->bitmapData()->getPixel32(0, 0), pixels[0]);
  EXPECT_FALSE(shown->smoothing());
  EXPECT_EQ(shown->pixelSnapping(), "auto");
  EXPECT_EQ(Utils::getConfigBitmap("test/none.png"), nullptr);
  static const unsigned char junk[] = {1, 2, 3};
  platform::embedded::add("test_utils_junk_png", junk, sizeof junk);
  EXPECT_EQ(Utils::getConfigBitmap("test/utils-junk.png"), nullptr);
}

TEST(UtilsFilters, GetFilterHandsTheTwentyNumbersInRowOrder) {
  kettrin::utils::ColorMatrix m;
  auto identity = m.getFilter();
  const std::array<double, 20> id = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(identity->matrix(), id);
  EXPECT_EQ(m.matrix->size(), 20u);
  m.adjustBrightness(0.25);
  auto bright = m.getFilter();
  // The matrix has four rows of five, and the fifth number of a row is its offset, so index 4 is
  // the red offset: 0.25 * 255 = 63.75. Applied to black, that rounds to 64, or 0x40.
  EXPECT_EQ(bright->matrix()[4], 63.75);
  EXPECT_EQ((*m.matrix)[4], 63.75);
  // A filter recolours pixels by the matrix, offsets in 0..255 units.
  EXPECT_EQ(bright->apply(0xFF000000u), 0xFF404040u);
}
