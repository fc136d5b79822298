#include <gtest/gtest.h>

#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Xml.h"
#include "tests/support/BmFontFixture.h"
#include "tools/art/FontMaker.h"

using kettrin::graphics::fonts::BitmapFont;
using kettrin::graphics::fonts::DefaultFontGenerator;
using platform::BitmapData;
using platform::Rectangle;
using testsupport::BmChar;

namespace {

BitmapFont loadBm(const std::vector<BmChar>& chars, int lineHeight = 10) {
  BitmapFont f;
  auto xml = platform::Xml::parse(testsupport::bmFontXml(chars, lineHeight));
  f.loadAngelCode(testsupport::bmFontPage(chars), xml.firstElement());
  return f;
}

// A font holding A (advance 5), B (advance 6), the space (advance 3) and e-acute (advance 4).
BitmapFont measuringFont() {
  return loadBm({{65, 0, 0, 4, 5, 0, 0, 5}, {66, 5, 0, 5, 5, 0, 0, 6}, {32, 0, 0, 0, 0, 0, 0, 3},
                 {233, 11, 0, 3, 5, 0, 0, 4}});
}

}  // namespace

TEST(BitmapFontWidth, CasesOfSpacingScaleEscapesAndMissingCharacters) {
  BitmapFont f = measuringFont();
  struct Case {
    const char* text;
    double spacing;
    double scale;
    int width;
  } cases[] = {
      {"", 2, 1, 0},
      {"A", 2, 1, 5},              // one character: no spacing
      {"AB", 2, 1, 13},            // 5 + 6 + one spacing
      {"AB", 2, 1.5, 19},          // 16.5 rounds half up to 17, plus 2
      {"A B", 0, 1, 14},           // a space the font holds counts its advance
      {"ACB", 2, 1, 15},           // C is skipped but counted in the spacing
      {"~x0041B", 1, 1, 17},       // escape for A: 5 + 6 and six spacings over seven characters
      {"~x041", 0, 1, 5},          // an escape cut short reads the digits it has
      {"~xZZ", 0, 1, 0},           // no digits: code 0, which the font lacks
      {"~", 0, 1, 0},              // a lone "~" is an ordinary character (not in this font)
      {"\xC3\xA9", 3, 1, 4},       // UTF-8 e-acute is one character of code 233
      {"~x00E9A", 0, 1, 9},        // and so is its escape
      {"A\xFF" "B", 1, 1, 13},     // a malformed byte draws nothing but counts as a character
      {"AB", -1, 1, 10},           // negative spacing
      {"AB", 0.5, 1, 11},          // spacing times count is truncated after adding the width
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.getTextWidth(c.text, c.spacing, c.scale), c.width) << '"' << c.text << '"';
  }
}

TEST(BitmapFontAngelCode, ReadsGlyphsAndFixesOddRecords) {
  const std::vector<BmChar> chars = {
      {65, 0, 0, 4, 6, 1, 2, 5},   // ordinary
      {87, 5, 0, 9, 6, 2, 1, 7},   // wider than its advance: xoffset 0, advance 9
      {32, 0, 0, 0, 0, 0, 5, 3},   // space: height 0 becomes 1, yoffset forced to 1
      {66, 15, 0, 0, 3, 0, 1, 4},  // width 0 becomes 1
      {65, 20, 0, 3, 3, 0, 0, 4},  // a second A replaces the first
  };
  BitmapFont f = loadBm(chars, 12);
  EXPECT_EQ(f.lineSpacing, 12);
  EXPECT_EQ(f.get_numLetters(), 5);
  EXPECT_EQ(f._glyphs.size(), 4u);
  EXPECT_EQ(f._glyphString, "AW BA");
  // Heights: A 6 + 2 = 8 (kept although replaced), W 6 + 1 = 7, space 1 + 1 = 2.
  EXPECT_EQ(f.getFontHeight(), 8);
  const auto& w = f._glyphs.at(87);
  EXPECT_EQ(w.xoffset, 0);
  EXPECT_EQ(w.xadvance, 9);
  EXPECT_EQ(w.yoffset, 1);
  EXPECT_EQ(f._glyphs.at(32).yoffset, 1);
  EXPECT_EQ(f._glyphs.at(65).tileID, 4);
  EXPECT_EQ(f._glyphs.at(65).xadvance, 4);
  ASSERT_TRUE(f.getTileset());
  EXPECT_EQ(f.getTileset()->numRects(), 5);
  EXPECT_EQ(f.getTileset()->getRect(3)->width, 1);
  EXPECT_EQ(f.getTileset()->getRect(2)->height, 1);
  EXPECT_TRUE(f.containsCharacter("W"));
  EXPECT_FALSE(f.containsCharacter("Z"));
}

TEST(BitmapFontAngelCode, NumbersAndMissingParts) {
  // Hexadecimal and fractional numbers, a missing attribute, text nodes between elements.
  const char* xml =
      "<font><info/>text<common lineHeight=\"0x10\"/>"
      "<chars><char id=\"0x41\" x=\"1\" y=\"0\" width=\"3.7\" height=\" 4\" xadvance=\"+5\"/>"
      "<!-- a comment --><kerning/></chars></font>";
  BitmapFont f;
  auto doc = platform::Xml::parse(xml);
  f.loadAngelCode(std::make_shared<BitmapData>(8, 8), doc.firstElement());
  EXPECT_EQ(f.lineSpacing, 16);
  ASSERT_EQ(f._glyphs.count(65), 1u);
  EXPECT_EQ(f._glyphs.at(65).xadvance, 5);
  EXPECT_EQ(f._glyphs.at(65).yoffset, 0);
  EXPECT_EQ(f.getTileset()->getRect(0)->width, 3);
  EXPECT_EQ(f.getFontHeight(), 4);

  // No page image: an empty font, whatever the description holds.
  BitmapFont empty;
  empty.loadAngelCode(nullptr, doc.firstElement());
  EXPECT_EQ(empty.get_numLetters(), 0);
  EXPECT_EQ(empty.getFontHeight(), 0);
  EXPECT_FALSE(empty.getTileset());
  EXPECT_EQ(empty.getTextWidth("AAA", 1), 2);  // only the spacing remains

  // A code above 255 enters the glyph string as UTF-8.
  BitmapFont big = loadBm({{0x20AC, 0, 0, 3, 3, 0, 0, 4}});
  EXPECT_TRUE(big.containsCharacter("\xE2\x82\xAC"));
  EXPECT_EQ(big.getTextWidth("\xE2\x82\xAC"), 4);
}

TEST(BitmapFontRender, PlacesTilesFromThePen) {
  BitmapFont f = loadBm({{65, 0, 0, 4, 5, 1, 2, 5}, {32, 0, 0, 0, 0, 0, 0, 3}, {233, 5, 0, 3, 5, 0, 0, 4}});
  platform::Tilemap map(100, 20, f.getTileset());
  f.render(map, "A A?~x00E9", 0.5, 10, 4, 2, 2);
  // A at 10 + 1*2, 4 + 2*2; pen 10 + 10 + 2 = 22; the space moves it by 8 without a tile;
  // "?" is missing and moves nothing; the second A at 30 + 2, e-acute at 30 + 12.
  ASSERT_EQ(map.numTiles(), 3);
  EXPECT_EQ(map.getTileAt(0)->x, 12);
  EXPECT_EQ(map.getTileAt(0)->y, 8);
  EXPECT_EQ(map.getTileAt(0)->scaleX, 2);
  EXPECT_EQ(map.getTileAt(0)->alpha(), 0.5);
  EXPECT_EQ(map.getTileAt(1)->x, 32);
  EXPECT_EQ(map.getTileAt(2)->id, 2);
  EXPECT_EQ(map.getTileAt(2)->x, 42);
  EXPECT_EQ(f._point.x, 42 + 8 + 2);
}

TEST(BitmapFontStrip, SplitsBandsBySeparatorAndBoundsTheScan) {
  // Separator red; two glyphs in a band of height 3, one in a band below it, and a last glyph
  // touching the right and bottom edges.
  const uint32_t sep = 0xFFFF0000;
  auto img = std::make_shared<BitmapData>(10, 9, true, sep);
  auto block = [&](int x, int y, int w, int h, uint32_t c) { img->fillRect(Rectangle(x, y, w, h), c); };
  block(1, 1, 2, 3, 0xFF00FF00);
  block(4, 1, 3, 2, 0xFF0000FF);
  block(1, 5, 1, 2, 0xFFFFFFFF);
  block(8, 5, 2, 4, 0xFFFFFFFF);
  img->setPixel32(9, 0, 0x80FF0000);  // separator colour with other alpha: kept in the copy
  BitmapFont f;
  f.loadPixelizer(img, "abc");
  ASSERT_EQ(f.get_numLetters(), 4);
  EXPECT_EQ(f.getTileset()->getRect(0), Rectangle(1, 1, 2, 3));
  EXPECT_EQ(f.getTileset()->getRect(1), Rectangle(4, 1, 3, 2));
  EXPECT_EQ(f.getTileset()->getRect(2), Rectangle(1, 5, 1, 2));
  EXPECT_EQ(f.getTileset()->getRect(3), Rectangle(8, 5, 2, 4));
  EXPECT_EQ(f._glyphs.at('b').xadvance, 3);
  EXPECT_EQ(f._glyphs.count(0), 1u);  // the fourth glyph has no letter
  EXPECT_EQ(f.getFontHeight(), 4);
  const auto& page = *f.getTileset()->bitmapData();
  EXPECT_EQ(page.getPixel32(0, 0), 0u);
  EXPECT_EQ(page.getPixel32(9, 0), 0x80FF0000u);
  EXPECT_EQ(page.getPixel32(1, 1), 0xFF00FF00u);
  EXPECT_EQ(img->getPixel32(0, 0), sep);  // the image given is not changed
}

TEST(BitmapFontDefault, BuiltInFontHasTheDocumentedShape) {
  BitmapFont::storedFonts().clear();
  EXPECT_EQ(BitmapFont::fetch("default"), nullptr);
  auto font = DefaultFontGenerator::generateAndStoreDefaultFont();
  EXPECT_EQ(BitmapFont::fetch("default"), font);
  EXPECT_EQ(font->_glyphs.size(), 94u);
  EXPECT_EQ(font->get_numLetters(), 96);
  EXPECT_EQ(font->getFontHeight(), 7);
  EXPECT_EQ(font->_glyphs.count('`'), 0u);
  EXPECT_EQ(font->_glyphs.count('\\'), 1u);
  for (const auto& [code, g] : font->_glyphs) {
    auto r = font->getTileset()->getRect(g.tileID);
    ASSERT_TRUE(r);
    EXPECT_EQ(g.xadvance, r->width) << code;
    EXPECT_GE(r->width, 2) << code;
    EXPECT_LE(r->width, 6) << code;
    EXPECT_EQ(r->height, (code == 'g' || code == 'j' || code == 'p' || code == 'q' || code == 'y') ? 7 : 6) << code;
  }
  // The records of "!" and "A" as documented.
  EXPECT_EQ(DefaultFontGenerator::fontData.find("!26101010001000"), 21u);
  EXPECT_NE(DefaultFontGenerator::fontData.find("A56011001001010010111101001000000"), std::string::npos);
  // A second call replaces the stored font.
  auto again = DefaultFontGenerator::generateAndStoreDefaultFont();
  EXPECT_NE(again, font);
  EXPECT_EQ(DefaultFontGenerator::defaultFont(), again);
}

TEST(BitmapFontDefault, RenderedLetterIsPixelExact) {
  auto font = DefaultFontGenerator::defaultFont();
  BitmapData img(8, 8, true, 0);
  font->renderToImg(img, "A", 0xFF0000, 1, 1, 1, 0, 1);
  const char* rows[] = {
      "........", "..##....", ".#..#...", ".#..#...", ".####...", ".#..#...", "........", "........",
  };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool ink = x < 8 && rows[y][x] == '#';
      EXPECT_EQ(img.getPixel32(x, y), ink ? 0xFFFF0000u : 0u) << x << "," << y;
    }
  }
  // Untinted, the ink stays white, and a half alpha halves it.
  BitmapData plain(6, 6, true, 0);
  font->renderToImg(plain, "A", 0, 0.5, 0, 0, 0, 1, false);
  EXPECT_EQ(plain.getPixel32(1, 0), 0x80FFFFFFu & 0xFFFFFFFFu);
  EXPECT_EQ(plain.getPixel32(0, 0), 0u);
}

TEST(BitmapFontTools, FontMadeByTheDataToolsLoadsAndDraws) {
  tools::FontDef def;
  def.id = 7;
  def.name = "Menu";
  def.file = "DejaVuSans.ttf";
  def.size = 12;
  tools::BitmapFontFiles files;
  try {
    files = tools::makeBitmapFont(def, "font-7.png");
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  auto page = BitmapData::decode(files.page);
  ASSERT_TRUE(page);
  auto xml = platform::Xml::parse(files.fnt);
  BitmapFont f;
  f.loadAngelCode(page, xml.firstElement());
  // ASCII 32 to 126, and the signs and capitals that key names of other layouts need.
  EXPECT_GT(f._glyphs.size(), 95u);
  for (const int code : {32, int{'A'}, int{'~'}, 0xD6, 0xD9, 0xC9, 0xDF, 0xA7, 0x160, 0x3A9, 0x416}) {
    EXPECT_TRUE(f._glyphs.count(code)) << code;
  }
  EXPECT_FALSE(f._glyphs.count(0xE0)) << "no small letter past ASCII";
  EXPECT_GT(f.getTextWidth("\u00D6"), 0) << "a key name such as this draws";
  EXPECT_GT(f.getFontHeight(), 8);
  EXPECT_GT(f.lineSpacing, 0);
  // Widths add up glyph by glyph, and letter spacing counts between glyphs only.
  const int a = f.getTextWidth("A");
  const int b = f.getTextWidth("B");
  EXPECT_GT(a, 0);
  EXPECT_EQ(f.getTextWidth("AB"), a + b);
  EXPECT_EQ(f.getTextWidth("AB", 3), a + b + 3);
  // A letter drawn into an image leaves ink inside its advance and none beyond it.
  BitmapData img(40, 20, true, 0);
  f.renderToImg(img, "H", 0xFFFFFF, 1, 0, 0, 0, 1);
  int inside = 0, beyond = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if (img.getPixel32(x, y) >> 24) (x < f.getTextWidth("H") + 1 ? inside : beyond)++;
  EXPECT_GT(inside, 10);
  EXPECT_EQ(beyond, 0);
}
