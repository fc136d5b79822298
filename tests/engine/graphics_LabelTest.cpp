#include <gtest/gtest.h>

#include <map>

#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/Label.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Xml.h"
#include "tests/support/BmFontFixture.h"

using kettrin::graphics::fonts::BitmapFont;
using kettrin::graphics::fonts::Label;

namespace {

// Letters a-z: 3 x 5 glyphs advancing 4; the space advances 2. Font height 5.
std::shared_ptr<BitmapFont> layoutFont() {
  std::vector<testsupport::BmChar> chars;
  for (int c = 'a'; c <= 'z'; ++c) chars.push_back({c, (c - 'a') * 4, 0, 3, 5, 0, 0, 4});
  chars.push_back({32, 0, 8, 1, 4, 0, 0, 2});
  auto font = std::make_shared<BitmapFont>();
  auto xml = platform::Xml::parse(testsupport::bmFontXml(chars));
  font->loadAngelCode(testsupport::bmFontPage(chars, 128, 16), xml.firstElement());
  return font;
}

// The glyph tiles of a tile map by row top: the x of each tile in the row.
std::map<int, std::vector<int>> rowsOf(const platform::Tilemap& map) {
  std::map<int, std::vector<int>> rows;
  for (int i = 0; i < map.numTiles(); ++i) {
    const auto* t = map.getTileAt(i);
    rows[static_cast<int>(t->y)].push_back(static_cast<int>(t->x));
  }
  return rows;
}

struct Settings {
  const char* text;
  bool fixedWidth = true;
  bool wordWrap = true;
  bool multiLine = false;
  int width = 1;
  int alignment = 1;
  int padding = 0;
};

}  // namespace

TEST(LabelLayout, TableOfWrapCutAlignmentAndSizes) {
  struct Case {
    const char* what;
    Settings s;
    int W, H;
    std::map<int, std::vector<int>> rows;
  } cases[] = {
      {"defaults drop every word", {"ab"}, 1, 1, {}},
      {"two words, one per row", {"ab cd", true, true, true, 18}, 18, 10, {{0, {0, 4}}, {5, {0, 4}}}},
      {"both words fit with their spaces", {"ab cd", true, true, true, 20}, 20, 5, {{0, {0, 4, 10, 14}}}},
      {"single line keeps the first row", {"ab cd", true, true, false, 18}, 18, 5, {{0, {0, 4}}}},
      {"a word too wide alone is dropped", {"abcdefgh ab", true, true, true, 12}, 12, 5, {{0, {0, 4}}}},
      {"two spaces stay two spaces", {"ab  cd", true, true, false, 100}, 100, 5, {{0, {0, 4, 12, 16}}}},
      {"backslash-n splits in free mode", {"ab\\ncd", false, true, true, 1}, 8, 10, {{0, {0, 4}}, {5, {0, 4}}}},
      {"single line shows the first paragraph", {"ab\\ncd", false, true, false, 1}, 8, 5, {{0, {0, 4}}}},
      {"cut: k characters fit, k-1 kept", {"ab cdef", true, false, false, 20}, 20, 5, {{0, {0, 4, 10}}}},
      {"cut with k = 1 keeps word and space", {"ab cdef", true, false, false, 14}, 14, 5, {{0, {0, 4}}}},
      {"centre rounds the half down", {"ab", true, true, false, 21, 3}, 21, 5, {{0, {6, 10}}}},
      {"alignment 0 is left", {"ab", true, true, false, 21, 0}, 21, 5, {{0, {0, 4}}}},
      {"alignment 4 is left", {"ab", true, true, false, 21, 4}, 21, 5, {{0, {0, 4}}}},
      {"right in fixed width", {"ab", true, true, false, 21, 2}, 21, 5, {{0, {13, 17}}}},
      {"right in free mode ends at the padding",
       {"ab\\nabcd", false, true, true, 1, 2, 2},
       20,
       14,
       {{2, {10, 14}}, {7, {2, 6, 10, 14}}}},
      {"empty text in free mode is one empty row", {"", false, true, false, 7, 1, 1}, 9, 7, {}},
  };
  for (const auto& c : cases) {
    Label label(layoutFont());
    label.set_fixedWidth(c.s.fixedWidth);
    label.set_wordWrap(c.s.wordWrap);
    label.set_multiLine(c.s.multiLine);
    label.setWidth(c.s.width);
    label.set_alignment(c.s.alignment);
    label.set_padding(c.s.padding);
    label.set_text(c.s.text);
    ASSERT_TRUE(label._characterTilemap) << c.what;
    EXPECT_EQ(label._characterTilemap->boxWidth(), c.W) << c.what;
    EXPECT_EQ(label._characterTilemap->boxHeight(), c.H) << c.what;
    EXPECT_EQ(rowsOf(*label._characterTilemap), c.rows) << c.what;
    EXPECT_FALSE(label._pendingTextChange) << c.what;
  }
}

TEST(LabelLayout, OutlineShadowScaleAndLineSpacing) {
  Label label(layoutFont());
  label.set_fixedWidth(false);
  label.set_multiLine(true);
  label.set_text("a\\nb");
  label.set_outline(true);
  // Outline: nine copies per glyph around it; glyphs one pixel in; the size grows by 2.
  EXPECT_EQ(label.numChildren(), 2);
  EXPECT_EQ(label._outlineTilemap->numTiles(), 18);
  EXPECT_EQ(rowsOf(*label._characterTilemap), (std::map<int, std::vector<int>>{{1, {1}}, {6, {1}}}));
  EXPECT_EQ(label._characterTilemap->boxWidth(), 4 + 2);
  EXPECT_EQ(label._characterTilemap->boxHeight(), 10 + 2);
  // Shadow turns the outline off: one copy one pixel right and down; height + 1 only.
  label.set_shadow(true);
  EXPECT_FALSE(label._outline);
  EXPECT_EQ(label.numChildren(), 2);
  EXPECT_EQ(label.getChildAt(0), label._shadowTilemap.get());
  EXPECT_EQ(rowsOf(*label._shadowTilemap), (std::map<int, std::vector<int>>{{1, {1}}, {6, {1}}}));
  EXPECT_EQ(rowsOf(*label._characterTilemap), (std::map<int, std::vector<int>>{{0, {0}}, {5, {0}}}));
  EXPECT_EQ(label._characterTilemap->boxHeight(), 11);
  label.set_outline(true);
  EXPECT_FALSE(label._shadow);
  // Scale 2 and line spacing 3: pitch 13, height 2 * 10 + 2 + 3.
  label.set_outline(false);
  label.set_fontScale(2);
  label.set_lineSpacing(3);
  EXPECT_EQ(rowsOf(*label._characterTilemap), (std::map<int, std::vector<int>>{{0, {0}}, {13, {0}}}));
  EXPECT_EQ(label._characterTilemap->boxHeight(), 23);
  EXPECT_EQ(label._characterTilemap->boxWidth(), 8);
  // Tints: glyphs tinted by colour, off with useColor false.
  EXPECT_EQ(label._characterTilemap->filterList().size(), 1u);
  label.set_useColor(false);
  EXPECT_TRUE(label._characterTilemap->filterList().empty());
  // Background fills the label's rectangle.
  label.set_background(true);
  EXPECT_FALSE(label.graphics().empty());
}

// Padding and line spacing are Ints, written by name as any Int: the sizes and places of the
// layout are Int sums, which wrap at 32 bits. "a\nb" in free mode: content width 4, font
// height 5, two rows.
TEST(LabelLayout, SizesAndPlacesWrapAsIntsAtTheEdgesOfTheRange) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  struct Case {
    const char* what;
    int32_t padding, lineSpacing;
    bool outline;
    int W, H;  // the tile maps' boxes (a negative size is an empty box)
    std::map<int, std::vector<int>> rows;
  } cases[] = {
      // 2p wraps to -2: W = 4 - 2 + 2, H = floor(2 x 5 + 2) - 2; the glyphs one pixel in from
      // p lie at p + 1, which wraps to the least Int; row 1 is one pitch (5) below.
      {"the largest padding with an outline", kMax, 0, true, 4, 10, {{kMin, {kMin}}, {kMin + 5, {kMin}}}},
      // pitch = 5 + the largest Int wraps; H = 10 + the largest Int wraps below 0.
      {"the largest line spacing", 0, kMax, false, 4, 0, {{0, {0}}, {kMin + 4, {0}}}},
      // 2p = 2^31 wraps to the least Int: W and H fall below 0; the places do not wrap.
      {"padding of 2^30", 1 << 30, 0, false, 0, 0, {{1 << 30, {1 << 30}}, {(1 << 30) + 5, {1 << 30}}}},
  };
  for (const auto& c : cases) {
    Label label(layoutFont());
    label.set_fixedWidth(false);
    label.set_multiLine(true);
    label.set_outline(c.outline);
    label.set_padding(c.padding);
    label.set_lineSpacing(c.lineSpacing);
    label.set_text("a\\nb");
    ASSERT_TRUE(label._characterTilemap) << c.what;
    EXPECT_EQ(label._characterTilemap->boxWidth(), c.W) << c.what;
    EXPECT_EQ(label._characterTilemap->boxHeight(), c.H) << c.what;
    EXPECT_EQ(rowsOf(*label._characterTilemap), c.rows) << c.what;
  }
}

TEST(LabelSetters, CompareBeforeTheyRelayout) {
  Label label(layoutFont());
  label.set_fixedWidth(false);
  label.set_text("ab");
  auto layoutCount = [&]() { return label._characterTilemap.get(); };
  auto* before = layoutCount();
  // Unchanged values lay nothing out.
  label.set_text("ab");
  label.setAlpha(1);
  label.set_color(0);
  label.set_fixedWidth(false);
  label.set_fontScale(-1);  // its absolute value equals the stored 1
  EXPECT_EQ(layoutCount(), before);
  // The background colour waits while the background is off.
  label.set_backgroundColor(0x123456);
  EXPECT_EQ(layoutCount(), before);
  EXPECT_EQ(label._backgroundColor, 0x123456);
  // Widths of 0 or less are 1.
  EXPECT_EQ(label.setWidth(0), 1);
  EXPECT_EQ(label.setWidth(-5), 1);
  EXPECT_EQ(layoutCount(), before);
  // Line spacing: compared as given, stored as its absolute value.
  EXPECT_EQ(label.set_lineSpacing(-3), -3);
  EXPECT_EQ(label._lineSpacing, 3);
  auto* afterSpacing = layoutCount();
  EXPECT_NE(afterSpacing, before);
  label.set_lineSpacing(-3);
  EXPECT_NE(layoutCount(), afterSpacing);
  // Upper case: switched on converts the text; switched off keeps it; later texts keep case.
  label.set_autoUpperCase(true);
  EXPECT_EQ(label.get_text(), "AB");
  label.set_autoUpperCase(false);
  EXPECT_EQ(label.get_text(), "AB");
  label.set_text("cd");
  EXPECT_EQ(label.get_text(), "cd");
}

TEST(LabelSetters, NoFontKeepsTheLayoutOwed) {
  Label label(layoutFont());
  label.set_fixedWidth(false);
  label.set_text("ab");
  label.set_font(nullptr);
  label.set_text("abc");
  EXPECT_TRUE(label._pendingTextChange);
  EXPECT_EQ(label._characterTilemap->numTiles(), 2);  // the last appearance stays
  label.update();
  EXPECT_TRUE(label._pendingTextChange);
  label._font = layoutFont();
  label.update();
  EXPECT_FALSE(label._pendingTextChange);
  EXPECT_EQ(label._characterTilemap->numTiles(), 3);
  // destroy drops the fonts and the tile maps but keeps the settings.
  label.destroy();
  EXPECT_EQ(label.numChildren(), 0);
  EXPECT_FALSE(label._characterTilemap);
  EXPECT_EQ(label.get_text(), "abc");
  // Setting no font resource keeps working.
  label.set_kettrinFont(nullptr);
}

TEST(LabelDefaults, NullFontUsesTheStoredDefault) {
  Label label(nullptr);
  ASSERT_TRUE(label._font);
  EXPECT_EQ(label._font, BitmapFont::fetch("default"));
  EXPECT_TRUE(label.cacheAsBitmap());
}

TEST(LabelByName, CreatedByClassNameAndSetThroughItsSetters) {
  auto font = layoutFont();
  const platform::ClassInfo* info = platform::ClassRegistry::find("com.kettrin.graphics.fonts.Label");
  ASSERT_NE(info, nullptr);
  const platform::Value args[] = {platform::Value(font.get())};
  auto made = info->create(args);
  auto* label = dynamic_cast<Label*>(made.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->_font, font);
  label->setField("fixedWidth", platform::Value(false));
  label->setField("text", platform::Value(std::string("ab\\ncd")));
  EXPECT_EQ(label->getField("text").toString(), "ab\ncd");
  label->setField("lineSpacing", platform::Value(-2));
  EXPECT_EQ(label->_lineSpacing, 2);
  const platform::ClassInfo* align = platform::ClassRegistry::find("com.kettrin.graphics.fonts.TextAlign");
  ASSERT_NE(align, nullptr);
  EXPECT_EQ(align->getStatic("CENTER").toString(), "3");
}
