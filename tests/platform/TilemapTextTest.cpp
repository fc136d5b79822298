#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/bitmap/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/display/Tilemap.h"

using namespace platform;

TEST(Tilemap, TilesetsTilesAndBounds) {
  auto bmp = std::make_shared<BitmapData>(32, 16);
  auto set = std::make_shared<Tileset>(bmp);
  EXPECT_EQ(set->addRect(Rectangle(0, 0, 16, 16)), 0);
  EXPECT_EQ(set->addRect(Rectangle(24, 8, 16, 16)), 1);  // clipped to the bitmap
  EXPECT_EQ(set->getRect(1), Rectangle(24, 8, 8, 8));
  EXPECT_FALSE(set->getRect(2).has_value());
  EXPECT_FALSE(set->getRect(-1).has_value());

  Tilemap map(100, 50, set);
  Tile& a = map.addTile(0, 1, 2);
  Tile& b = map.addTileAt(0, 1, 3, 4, 2, 2, 90);
  map.addTileAt(99, 5, 0, 0);  // index clamped to the end
  EXPECT_EQ(map.numTiles(), 3);
  EXPECT_EQ(map.getTileAt(0), &b);
  EXPECT_EQ(map.getTileAt(1), &a);
  EXPECT_EQ(map.getTileAt(3), nullptr);
  EXPECT_EQ(map.getTileAt(-1), nullptr);
  b.setAlpha(3);
  EXPECT_EQ(b.alpha(), 1);
  Point p = b.matrix().transformPoint(Point(1, 0));  // scaled 2, turned a quarter
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.y, 6, 1e-12);
  EXPECT_TRUE(map.removeTile(&a));
  EXPECT_FALSE(map.removeTile(&a));
  EXPECT_FALSE(map.removeTileAt(5));
  EXPECT_EQ(map.numTiles(), 2);
  map.removeTiles();
  EXPECT_EQ(map.numTiles(), 0);
  map.setScaleX(2);
  EXPECT_EQ(map.width(), 200);  // the box is the bounds, whatever the tiles
  EXPECT_EQ(map.height(), 50);
}

TEST(TextField, SizesItselfAndDrawsTheFont) {
  TextField t;
  EXPECT_EQ(t.width(), 0);
  EXPECT_EQ(t.image(), nullptr);
  t.setText("FPS 60\nms 16.6");
  EXPECT_EQ(t.textWidth(), 7 * 6);
  EXPECT_EQ(t.textHeight(), 16);
  EXPECT_EQ(t.width(), 42);
  t.setTextColor(0xFF0000);
  auto img = t.image();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), 42);
  // The "F": its stem is the cell's first column, its bar the top row.
  EXPECT_EQ(img->getPixel32(0, 0), 0xFFFF0000u);
  EXPECT_EQ(img->getPixel32(0, 6), 0xFFFF0000u);
  EXPECT_EQ(img->getPixel32(4, 0), 0xFFFF0000u);
  EXPECT_EQ(img->getPixel32(5, 0), 0u);  // the spacing column
  EXPECT_EQ(img->getPixel32(0, 7), 0u);  // the spacing row
  EXPECT_EQ(t.image(), img);  // kept until something changes
  t.setBackground(true);
  t.setBackgroundColor(0x000080);
  auto withBack = t.image();
  EXPECT_NE(withBack, img);
  EXPECT_EQ(withBack->getPixel32(5, 0), 0xFF000080u);

  // Bytes outside ASCII show as "?".
  const uint8_t* q = TextField::glyph('?');
  EXPECT_EQ(TextField::glyph(0xE9), q);
  EXPECT_EQ(TextField::glyph('\t'), q);
  EXPECT_NE(TextField::glyph('A'), q);
  int ink = 0;
  for (int row = 0; row < 8; ++row) ink += TextField::glyph(' ')[row];
  EXPECT_EQ(ink, 0);
}
