#include <gtest/gtest.h>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/graphics/BitmapTweenProperties.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/io/FontReader.h"
#include "engine/models/Font.h"
#include "engine/utils/Utils.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Xml.h"
#include "tests/support/BmFontFixture.h"
#include "tests/support/FixtureGame.h"

using kettrin::Engine;
using kettrin::graphics::BitmapWrapper;
using kettrin::models::Font;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Writes a font's description and page under the fixture's asset root.
void writeFont(const kettrin::testing::FixtureGame& game, const std::string& base, int advance) {
  std::vector<testsupport::BmChar> chars = {{65, 0, 0, 4, 6, 0, 0, advance}};
  game.writeAsset(base + ".fnt", bytes(testsupport::bmFontXml(chars, 8, true)));
  game.writeAsset(base + ".png", testsupport::bmFontPage(chars, 8, 8)->encodePng());
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    Font::resetStatics();
  }
  void TearDown() override {
    Engine::SCALE = 1;
    Engine::IMG_BASE = "1x";
    Font::resetStatics();
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
    platform::log::setSink({});
  }
  // From here on, the lines written to the error stream go into `errors`.
  void captureErrors() {
    platform::log::setSink([this](const std::string& line, bool error) {
      if (error) errors.push_back(line);
    });
  }
  // The text with its first `from` replaced by `to`.
  static std::string edited(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  }
  kettrin::testing::FixtureGame game;
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(FontTest, LoadsItsFilesAtTheAssetScaleAndFallsBackWhenUnloaded) {
  writeFont(game, "graphics/2x/font-3", 5);
  writeFont(game, "graphics/1x/font-3", 9);
  writeFont(game, "graphics/default-font", 7);
  Font font(3, 999, "Score", false);  // atlas 999 is never active: not loaded yet
  EXPECT_FALSE(font.graphicsLoaded);
  EXPECT_EQ(font.getHeight(), 0);  // nothing before the default font loaded
  font.loadGraphics();
  ASSERT_TRUE(font.font);
  EXPECT_EQ(font.font->getTextWidth("A"), 5);
  EXPECT_EQ(font.fontScale, 1);
  EXPECT_EQ(font.getHeight(), 6);
  // A second load keeps the letter spacing; a reload resets it.
  font.setLetterSpacing(2.9);
  EXPECT_EQ(font.letterSpacing, 2);
  font.loadGraphics();
  EXPECT_EQ(font.letterSpacing, 2);
  font.setLetterSpacing(-1.5);
  EXPECT_EQ(font.letterSpacing, -1);
  Engine::IMG_BASE = "1x";
  font.reloadGraphics(-1);
  EXPECT_EQ(font.letterSpacing, 0);
  EXPECT_EQ(font.font->getTextWidth("A"), 9);

  // The default font: one file for every scale, drawn at the engine's scale.
  Font def(-1, 999, "", true);
  def.loadGraphics();
  EXPECT_EQ(def.fontScale, 2);
  ASSERT_TRUE(Font::defaultFont);
  EXPECT_EQ(def.font, Font::defaultFont);
  EXPECT_TRUE(def.font->isDefault);
  EXPECT_EQ(def.font->getTextWidth("A"), 7);
  // Unloaded, a font draws with the default font at the engine's scale, without spacing.
  font.setLetterSpacing(3);
  font.unloadGraphics();
  EXPECT_EQ(font.font, Font::defaultFont);
  EXPECT_EQ(font.fontScale, 2);
  EXPECT_EQ(font.letterSpacing, 0);
  font.unloadGraphics();
  EXPECT_EQ(font.font, Font::defaultFont);
  // Loading again reads its own files into a new bitmap font.
  auto before = font.font;
  font.loadGraphics();
  EXPECT_NE(font.font, before);
  EXPECT_EQ(font.font->getTextWidth("A"), 9);
}

TEST_F(FontTest, MissingFilesKeepTheDefaultFontAndAreReported) {
  Font font(4, 999, "Gone", false);
  font.loadGraphics();  // no files: logged, and the (not yet loaded) default font stays
  EXPECT_TRUE(font.graphicsLoaded);
  EXPECT_EQ(font.font, nullptr);
  Font def(-1, 999, "", true);
  def.loadGraphics();  // no default font file: the built-in font
  ASSERT_TRUE(def.font);
  EXPECT_EQ(def.font->getFontHeight(), 7);
  game.writeAsset("graphics/2x/font-5.fnt", bytes("<font><chars>"));
  Font broken(5, 999, "Broken", false);
  broken.loadGraphics();
  EXPECT_EQ(broken.font, Font::defaultFont);
}

TEST_F(FontTest, DescriptionsTheFontCannotDrawAndMissingPagesFallBackToTheDefaultFont) {
  captureErrors();
  Font def(-1, 999, "", true);
  def.loadGraphics();
  ASSERT_TRUE(Font::defaultFont);
  // One glyph, 4 x 6 at (2, 1) on an 8 x 8 page: a glyph that cannot be drawn leaves nothing.
  const std::vector<testsupport::BmChar> chars = {{65, 2, 1, 4, 6, 0, 0, 5}};
  const std::string good = testsupport::bmFontXml(chars, 8, true);
  auto edit = [&good](const std::string& from, const std::string& to) { return edited(good, from, to); };
  struct Case {
    std::string what, xml, reason;
    bool page = true;
  };
  const std::string msdf = "<distanceField fieldType=\"msdf\" distanceRange=\"4\"/></font>";
  const std::vector<Case> cases = {
      {"two pages", edit("pages=\"1\"", "pages=\"2\""), "2 pages"},
      {"a second page entry", edit("</pages>", "<page id=\"1\" file=\"b.png\"/></pages>"), "2 pages"},
      {"packed channels", edit("pages=\"1\"", "pages=\"1\" packed=\"1\""), "packed"},
      {"a multi-channel distance field", edit("</font>", msdf), "multi-channel distance fields (fieldType \"msdf\")"},
      {"a multi-channel distance field with its true field in alpha",
       edit("</font>", "<distanceField fieldType=\"mtsdf\" distanceRange=\"4\"/></font>"),
       "multi-channel distance fields (fieldType \"mtsdf\")"},
      {"its glyph on page 1", edit("page=\"0\" chnl", "page=\"1\" chnl"), "character 65 is skipped: its page is 1"},
      {"its glyph in the red channel", edit("chnl=\"15\"", "chnl=\"4\""), "character 65 is skipped: its chnl 4"},
      {"its glyph off the page", edit("x=\"2\"", "x=\"8\""), "character 65 is skipped: its rectangle 8,1 4x6 lies off"},
      {"a negative width", edit("width=\"4\"", "width=\"-4\""), "character 65 is skipped: its width is negative"},
      {"an advance past 32 bits", edit("xadvance=\"5\"", "xadvance=\"4294967301\""),
       "character 65 is skipped: its xadvance lies beyond 32 bits"},
      {"a code past any character", edit("id=\"65\"", "id=\"1114112\""),
       "character 1114112 is skipped: its id is no character code"},
      {"a record without its width", edit(" width=\"4\"", ""), "character 65 is skipped: it has no width"},
      {"a record without its height", edit(" height=\"6\"", ""), "character 65 is skipped: it has no height"},
      {"no characters", edit("<char ", "<notchar "), "refused: it has no characters"},
      {"no page picture", good, "missing or unreadable", false},
      {"a page picture that is no picture", good, "missing or unreadable", false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    const int32_t id = 20 + static_cast<int32_t>(i);
    const std::string base = "graphics/2x/font-" + std::to_string(id);
    game.writeAsset(base + ".fnt", bytes(k.xml));
    if (k.page) game.writeAsset(base + ".png", testsupport::bmFontPage(chars, 8, 8)->encodePng());
    if (k.what == "a page picture that is no picture") game.writeAsset(base + ".png", bytes("not a picture"));
    errors.clear();
    Font font(id, 999, "Refused", false);
    font.loadGraphics();
    EXPECT_EQ(font.font, Font::defaultFont);
    EXPECT_EQ(font.fontScale, 2);
    bool named = false;
    for (const auto& l : errors)
      named = named || (l.find(base) != std::string::npos && l.find(k.reason) != std::string::npos);
    EXPECT_TRUE(named) << (errors.empty() ? std::string("no log line") : errors.back());
    // The font as a whole is refused with its file named.
    bool refused = false;
    for (const auto& l : errors) refused = refused || l.find(base + ".fnt is refused") != std::string::npos;
    EXPECT_TRUE(refused || !k.page);
  }

  // The same description drawn right loads with no line, also from a tool that writes channel
  // 0 for unpacked glyphs.
  for (const std::string& xml : {good, edit("chnl=\"15\"", "chnl=\"0\"")}) {
    game.writeAsset("graphics/2x/font-50.fnt", bytes(xml));
    game.writeAsset("graphics/2x/font-50.png", testsupport::bmFontPage(chars, 8, 8)->encodePng());
    errors.clear();
    Font font(50, 999, "Fine", false);
    font.loadGraphics();
    ASSERT_TRUE(font.font);
    EXPECT_NE(font.font, Font::defaultFont);
    EXPECT_EQ(font.font->getTextWidth("A"), 5);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

// A single-channel distance field (as outside generators write it, with a range of 2 px) is a
// grey picture of each glyph: drawn as it stands it reads right, so the font is its own, not
// the default font. "A" 4 x 6 at (0, 0) and "B" 3 x 5 at (5, 1) on an 8 x 8 page.
TEST_F(FontTest, ASingleChannelDistanceFieldFontIsDrawnWithItsOwnGlyphs) {
  captureErrors();
  Font def(-1, 999, "", true);
  def.loadGraphics();
  const std::vector<testsupport::BmChar> chars = {{65, 0, 0, 4, 6, 0, 1, 5}, {66, 5, 1, 3, 5, 1, 2, 4}};
  // Each glyph pixel its own grey, as a field's falling edge gives them; the rest transparent.
  auto page = std::make_shared<platform::BitmapData>(8, 8, true, 0);
  for (const auto& c : chars)
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint32_t grey = static_cast<uint32_t>(0x30 + 0x10 * x + 0x18 * y + (c.id == 66 ? 4 : 0));
        page->setPixel32(c.x + x, c.y + y, 0xFF000000u | grey << 16 | grey << 8 | grey);
      }
  int32_t id = 90;
  for (const char* type : {"sdf", "psdf"}) {
    SCOPED_TRACE(type);
    const std::string base = "graphics/2x/font-" + std::to_string(id);
    std::string xml = testsupport::bmFontXml(chars, 9, true);
    const std::string field = std::string("  <distanceField fieldType=\"") + type + "\" distanceRange=\"2\"/>\n";
    xml.replace(xml.find("  <chars"), 0, field);
    game.writeAsset(base + ".fnt", bytes(xml));
    game.writeAsset(base + ".png", page->encodePng());
    errors.clear();
    Font font(id++, 999, "Field", false);
    font.loadGraphics();
    ASSERT_TRUE(font.font);
    EXPECT_NE(font.font, Font::defaultFont);
    EXPECT_EQ(font.fontScale, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The file's glyph count, advances and heights (height + yoffset: 7 for both).
    EXPECT_EQ(font.font->get_numLetters(), 2);
    EXPECT_EQ(font.font->getTextWidth("A"), 5);
    EXPECT_EQ(font.font->getTextWidth("B"), 4);
    EXPECT_EQ(font.font->getTextWidth("AB"), 9);
    EXPECT_EQ(font.font->getFontHeight(), 7);
    EXPECT_EQ(font.font->lineSpacing, 9);
    // Drawn untinted at (0, 0), each glyph is its rectangle of the page at its offsets.
    for (const auto& c : chars) {
      platform::BitmapData img(12, 12, true, 0);
      font.font->renderToImg(img, std::string(1, static_cast<char>(c.id)), 0xFFFFFF, 1, 0, 0, 0, 1, false);
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
          const int px = x - c.xoffset, py = y - c.yoffset;
          const bool inGlyph = px >= 0 && py >= 0 && px < c.width && py < c.height;
          const uint32_t want = inGlyph ? page->getPixel32(c.x + px, c.y + py) : 0u;
          EXPECT_EQ(img.getPixel32(x, y), want) << "character " << c.id << " at " << x << "," << y;
        }
    }
  }
}

TEST_F(FontTest, AFontWithOneBadGlyphOrAFieldOutOfRangeKeepsTheRestWithOneLineEach) {
  captureErrors();
  Font def(-1, 999, "", true);
  def.loadGraphics();
  // "A" 4 x 6 at (2, 1) and "B" 3 x 5 at (0, 0) on an 8 x 8 page.
  const std::vector<testsupport::BmChar> chars = {{65, 2, 1, 4, 6, 0, 0, 5}, {66, 0, 0, 3, 5, 0, 0, 4}};
  const std::string good = testsupport::bmFontXml(chars, 8, true);
  auto edit = [&good](const std::string& from, const std::string& to) { return edited(good, from, to); };
  struct Case {
    std::string what, xml, line;
    // The width of "A" and of "B" afterwards (0: the glyph is left out), and the line height.
    int widthA, widthB, lineHeight;
  };
  const std::vector<Case> cases = {
      {"a glyph whose id is past any character code", edit("id=\"66\"", "id=\"1114112\""),
       "character 1114112 is skipped: its id is no character code", 5, 0, 8},
      {"a glyph with a negative id", edit("id=\"66\"", "id=\"-2\""), "character -2 is skipped: its id", 5, 0, 8},
      {"a line height out of range", edit("lineHeight=\"8\"", "lineHeight=\"2000000000\""),
       "its lineHeight 2000000000 is out of range; 16384 is used", 5, 4, 16384},
      {"a negative line height", edit("lineHeight=\"8\"", "lineHeight=\"-3\""),
       "its lineHeight -3 is out of range; 0 is used", 5, 4, 0},
      {"a glyph reaching past the page", edit("x=\"2\"", "x=\"5\""),
       "character 65: its rectangle 5,1 4x6 reaches past its 8x8 page; 5,1 3x6 is used", 5, 4, 8},
      {"a glyph above the page", edit("y=\"1\"", "y=\"-1\""),
       "character 65: its rectangle 2,-1 4x6 reaches past its 8x8 page; 2,0 4x5 is used", 5, 4, 8},
      {"a huge advance", edit("xadvance=\"5\"", "xadvance=\"100000\""),
       "character 65: its xadvance 100000 is out of range; 16384 is used", 16384, 4, 8},
      // Held to 0, the advance is then the glyph's width.
      {"a negative advance", edit("xadvance=\"5\"", "xadvance=\"-3\""),
       "character 65: its xadvance -3 is out of range; 0 is used", 4, 4, 8},
      {"a glyph on another page", edit("page=\"0\" chnl", "page=\"3\" chnl"), "character 65 is skipped: its page is 3",
       0, 4, 8},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    const int32_t id = 60 + static_cast<int32_t>(i);
    const std::string base = "graphics/2x/font-" + std::to_string(id);
    game.writeAsset(base + ".fnt", bytes(k.xml));
    game.writeAsset(base + ".png", testsupport::bmFontPage(chars, 8, 8)->encodePng());
    errors.clear();
    Font font(id, 999, "Mended", false);
    font.loadGraphics();
    ASSERT_TRUE(font.font);
    EXPECT_NE(font.font, Font::defaultFont);
    EXPECT_EQ(font.fontScale, 1);
    EXPECT_EQ(font.font->getTextWidth("A"), k.widthA);
    EXPECT_EQ(font.font->getTextWidth("B"), k.widthB);
    EXPECT_EQ(font.font->lineSpacing, k.lineHeight);
    // One line, naming the file, the character and the field.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(base + ".fnt: " + k.line), std::string::npos) << errors[0];
  }

  // Every glyph bad: one line for each, then the font is refused whole.
  std::string bad = edit("id=\"65\"", "id=\"1114112\"");
  bad.replace(bad.find("id=\"66\""), 7, "id=\"-1\"");
  game.writeAsset("graphics/2x/font-90.fnt", bytes(bad));
  game.writeAsset("graphics/2x/font-90.png", testsupport::bmFontPage(chars, 8, 8)->encodePng());
  errors.clear();
  Font none(90, 999, "Nothing left", false);
  none.loadGraphics();
  EXPECT_EQ(none.font, Font::defaultFont);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("font-90.fnt: character 1114112 is skipped"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("font-90.fnt: character -1 is skipped"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("font-90.fnt is refused: no character is left to draw"), std::string::npos) << errors[2];

  // Many bad glyphs beside good ones: a bounded number of lines, the good glyphs kept.
  std::string many = good;
  std::string junk;
  for (int j = 0; j < 40; ++j)
    junk += "<char id=\"" + std::to_string(0x110000 + j) + "\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>";
  many.replace(many.find("</chars>"), 8, junk + "</chars>");
  game.writeAsset("graphics/2x/font-91.fnt", bytes(many));
  game.writeAsset("graphics/2x/font-91.png", testsupport::bmFontPage(chars, 8, 8)->encodePng());
  errors.clear();
  Font most(91, 999, "Most kept", false);
  most.loadGraphics();
  ASSERT_TRUE(most.font);
  EXPECT_NE(most.font, Font::defaultFont);
  EXPECT_EQ(most.font->getTextWidth("AB"), 9);
  ASSERT_EQ(errors.size(), 17u);
  EXPECT_NE(errors.back().find("font-91.fnt: 24 more characters or fields mended"), std::string::npos) << errors.back();
}

TEST_F(FontTest, BitmapFontDescriptionsHaveAnLspace) {
  auto withLspace = platform::Xml::parse(testsupport::bmFontXml({}, 8, true));
  auto without = platform::Xml::parse(testsupport::bmFontXml({}, 8, false));
  Font font(3, 999, "Score", false);
  const auto a = withLspace.firstElement();
  const auto b = without.firstElement();
  EXPECT_TRUE(font.isBitmapFont(&a));
  EXPECT_FALSE(font.isBitmapFont(&b));
  writeFont(game, "graphics/2x/font-3", 5);
  EXPECT_TRUE(font.isBitmapFont());
  kettrin::io::FontReader reader;
  EXPECT_TRUE(reader.accepts("MbsFont"));
  EXPECT_FALSE(reader.accepts("mbsfont"));
}

TEST(BitmapWrapper, PlacementFollowsOriginAnchorAndScale) {
  Engine::SCALE = 2;
  auto pic = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(8, 8));
  BitmapWrapper w(pic);
  EXPECT_EQ(w.numChildren(), 1);
  w.set_imgX(10);
  EXPECT_EQ(w.x(), 20);
  w.setOrigin(5, 0);
  EXPECT_EQ(w.x(), 30);
  EXPECT_EQ(pic->x(), -10);
  EXPECT_EQ(w.get_imgX(), 10);
  w.setOrigin(5, 0);
  EXPECT_EQ(w.x(), 30);
  // An actor's anchor: (16, 16) pixels puts an image at (0, 0) at the frame's corner.
  platform::Point anchor(16, 16);
  BitmapWrapper onActor(std::make_shared<platform::Bitmap>());
  onActor.cacheParentAnchor = &anchor;
  onActor.set_imgX(0);
  onActor.set_imgY(0);
  EXPECT_EQ(onActor.x(), -16);
  EXPECT_EQ(onActor.y(), -16);
  anchor.x = 20;
  onActor.updatePosition();
  EXPECT_EQ(onActor.x(), -20);
  // A scale change re-places it; the inner offset follows the origin.
  Engine::SCALE = 1;
  w.updateScale();
  EXPECT_EQ(w.x(), 15);
  EXPECT_EQ(pic->x(), -5);
  EXPECT_EQ(&w.get_tweenProps(), &w.get_tweenProps());
}

TEST(BitmapWrapper, TweensWriteThroughTheSettersAndCancel) {
  Engine::SCALE = 1;
  BitmapWrapper w(std::make_shared<platform::Bitmap>());
  w.setOrigin(2, 0);
  auto& props = w.get_tweenProps();
  props.cancel();  // nothing running: nothing happens
  props.xy->tween(0, 10, 0, 20, nullptr, 100);
  props.alpha->tween(1, 0, nullptr, 100);
  kettrin::utils::motion::TweenManager::update(50);
  EXPECT_EQ(w.get_imgX(), 5);
  EXPECT_EQ(w.x(), 7);  // through set_imgX: the origin counts
  EXPECT_EQ(w.alpha(), 0.5);
  props.pause();
  kettrin::utils::motion::TweenManager::update(10);
  EXPECT_EQ(w.get_imgX(), 5);
  props.unpause();
  kettrin::utils::motion::TweenManager::update(10);
  EXPECT_EQ(w.get_imgX(), 6);
  props.cancel();
  EXPECT_FALSE(props.xy->active);
  kettrin::utils::motion::TweenManager::update(10);
  EXPECT_EQ(w.get_imgX(), 6);
}

TEST_F(FontTest, LabelsFollowTheirFontResourceAcrossAScaleChange) {
  writeFont(game, "graphics/2x/font-3", 5);
  writeFont(game, "graphics/1x/font-3", 9);
  auto font = std::make_unique<Font>(3, 999, "Score", false);
  font->loadGraphics();
  kettrin::graphics::fonts::Label label(nullptr);
  label.set_fixedWidth(false);
  label.set_text("A");
  label.set_kettrinFont(font.get());
  EXPECT_EQ(label._font, font->font);
  EXPECT_EQ(label._characterTilemap->boxWidth(), 5);
  label.set_labelX(10);
  EXPECT_EQ(label.x(), 20);
  // The scale changes and the resource loads its other files: the label follows both.
  Engine::SCALE = 1;
  Engine::IMG_BASE = "1x";
  font->reloadGraphics(-1);
  label.updateScale();
  EXPECT_EQ(label.x(), 10);
  EXPECT_EQ(label._font, font->font);
  EXPECT_EQ(label._characterTilemap->boxWidth(), 9);
  // Once the resource is gone the label forgets it and keeps its bitmap font.
  font.reset();
  EXPECT_EQ(label.get_kettrinFont(), nullptr);
  label.updateScale();
  EXPECT_TRUE(label._font);
}
