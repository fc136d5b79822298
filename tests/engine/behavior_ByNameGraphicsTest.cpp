// Drawing, animation, fonts, labels, script images and scrolling backgrounds reached by name,
// as a script that knows only names uses them: shared objects are the objects themselves, a
// write by name is stored, and a field its holder owns refuses writes with the read-only error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/behavior/ValueForms.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/BitmapTweenProperties.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/scene/ScrollingBitmap.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/utils/Utils.h"
#include "engine/utils/motion/TweenManager.h"
#include "ByNameCalls.h"
#include "engine_Support.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Tilemap.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Xml.h"
#include "tests/support/BmFontFixture.h"

namespace kettrin::bynamegraphics {
namespace {

using behavior::Script;
using platform::Value;
using Ids = testing::FixtureGame::Ids;

using testing::byname::call;
using testing::byname::field;
using testing::byname::ints;
using testing::byname::member;
using testing::byname::setField;

// A write by name to a field its holder owns: the read-only error, and the field unchanged.
void expectReadOnly(const Value& object, const char* name, const Value& attempt) {
  const Value before = field(object, name);
  try {
    setField(object, name, attempt);
    ADD_FAILURE() << name << ": the write was taken";
  } catch (const platform::ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("Read-only field:") + name);
  }
  EXPECT_TRUE(Script::sameAs(field(object, name), before)) << name;
}

// An object made by its class name, kept by a value as a script keeps it.
Value made(const char* cls, std::vector<Value> args = {}) {
  std::shared_ptr<platform::Reflected> object = platform::ClassRegistry::create(cls, args);
  return Value(object);
}

// Letters a-c: 3 x 5 white glyphs advancing 4.
std::shared_ptr<graphics::fonts::BitmapFont> smallFont() {
  std::vector<testsupport::BmChar> chars;
  for (int c = 'a'; c <= 'c'; ++c) chars.push_back({c, (c - 'a') * 4, 0, 3, 5, 0, 0, 4});
  auto font = std::make_shared<graphics::fonts::BitmapFont>();
  auto xml = platform::Xml::parse(testsupport::bmFontXml(chars));
  font->loadAngelCode(testsupport::bmFontPage(chars, 16, 8), xml.firstElement());
  return font;
}

// ---- the bitmap font ----

TEST(ByNameFont, SetGlyphChangesTheCallersOwnRectangle) {
  Value font = made("com.kettrin.graphics.fonts.BitmapFont");
  ASSERT_FALSE(font.isNull());
  // A width or height of exactly 0 becomes 1, in the rectangle passed; others stay.
  struct Case {
    double width, height, wantWidth, wantHeight;
  } cases[] = {{0, 5, 1, 5}, {4, 0, 4, 1}, {0, 0, 1, 1}, {0.5, 3, 0.5, 3}};
  int32_t code = 65;
  for (const Case& c : cases) {
    Value rect = behavior::RectangleValue::of(platform::Rectangle(2, 3, c.width, c.height));
    member(font, "setGlyph", {Value(code), rect, Value(0), Value(1), Value(2), Value(4)});
    EXPECT_EQ(field(rect, "width").number(), c.wantWidth) << code;
    EXPECT_EQ(field(rect, "height").number(), c.wantHeight) << code;
    EXPECT_EQ(field(rect, "x").number(), 2);
    ++code;
  }
  // The shared scratch rectangle of the scripts is changed in place too.
  Script::dummyRect = platform::Rectangle(0, 0, 0, 7);
  member(font, "setGlyph", {Value(90), Script::staticClass().getStatic("dummyRect"), Value(1)});
  EXPECT_EQ(Script::dummyRect.width, 1);
  EXPECT_EQ(Script::dummyRect.height, 7);
  // Every call counted a letter; the glyph of 90 has height 7 + yoffset 0.
  EXPECT_EQ(field(font, "numLetters").intValue(), 5);
  EXPECT_EQ(member(font, "getFontHeight").intValue(), 7);
}

TEST(ByNameFont, GlyphsTilesetPenAndRegistryAreTheFontsOwn) {
  auto font = smallFont();
  Value f(font);
  // The glyph map: codes to glyphs that read and write the font's own glyph.
  Value glyphs = field(f, "_glyphs");
  ASSERT_TRUE(glyphs.isMap());
  ASSERT_TRUE(glyphs.map()->contains("98"));
  Value b = *glyphs.map()->find("98");
  EXPECT_EQ(field(b, "xadvance").intValue(), 4);
  EXPECT_EQ(field(b, "tileID").intValue(), 1);
  setField(b, "xadvance", Value(9));
  EXPECT_EQ(font->_glyphs.at('b').xadvance, 9);
  EXPECT_EQ(member(f, "getTextWidth", {Value("ab")}).intValue(), 13);
  // Written back by name it becomes the font's map: here only "a" stays.
  Value onlyA = Value::newMap();
  onlyA.map()->set("97", *glyphs.map()->find("97"));
  setField(f, "_glyphs", onlyA);
  EXPECT_EQ(font->_glyphs.size(), 1u);
  EXPECT_EQ(font->_glyphs.at('a').xadvance, 4);
  // A glyph whose entry is gone reads as 0 and takes no write.
  EXPECT_EQ(field(b, "xadvance").intValue(), 0);
  setField(b, "xadvance", Value(3));
  EXPECT_EQ(font->_glyphs.count('b'), 0u);

  // The tileset: the font's own, the same value by field and by getTileset.
  Value tiles = field(f, "_tileset");
  ASSERT_TRUE(tiles.isObject());
  EXPECT_TRUE(Script::sameAs(tiles, member(f, "getTileset")));
  EXPECT_EQ(field(tiles, "numRects").intValue(), 3);
  auto other = std::make_shared<graphics::fonts::BitmapFont>();
  setField(Value(other), "_tileset", tiles);
  EXPECT_EQ(other->_tileset, font->_tileset);

  // The pen: read and written in place, and reading as zero once the font is gone.
  Value pen = field(f, "_point");
  setField(pen, "x", Value(12.5));
  EXPECT_EQ(font->_point.x, 12.5);
  font->_point.y = 3;
  EXPECT_EQ(field(pen, "y").number(), 3);
  setField(Value(other), "_point", pen);
  EXPECT_EQ(other->_point.x, 12.5);

  // The registry by name, read and written.
  const platform::ClassInfo* cls = platform::ClassRegistry::find("com.kettrin.graphics.fonts.BitmapFont");
  auto saved = graphics::fonts::BitmapFont::storedFonts();
  Value stored = Value::newMap();
  stored.map()->set("small", f);
  cls->setStatic("_storedFonts", stored);
  EXPECT_EQ(graphics::fonts::BitmapFont::fetch("small"), font);
  Value back = cls->getStatic("_storedFonts");
  ASSERT_TRUE(back.isMap());
  EXPECT_TRUE(Script::sameAs(*back.map()->find("small"), f));
  graphics::fonts::BitmapFont::storedFonts() = saved;
  stored = back = Value();

  // numLetters is a property without a setter: read only by name.
  expectReadOnly(f, "numLetters", Value(99));
  EXPECT_EQ(font->_num_letters, 3);

  font.reset();
  f = Value();
  EXPECT_EQ(field(pen, "x").number(), 0);
}

TEST(ByNameFont, StripPreparationAndTextIntoImagesByName) {
  Value font = made("com.kettrin.graphics.fonts.BitmapFont");
  // A strip: grey separator, one white 2 x 3 glyph at (1, 1).
  auto strip = std::make_shared<platform::BitmapData>(5, 5, true, 0xFF888888);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 2; ++x) strip->setPixel32(x, y, 0xFFFFFFFF);
  Value rects = Value::newList();
  Value prepared = member(font, "prepareBitmapData", {Value(strip), rects});
  // The rectangles go into the caller's list; the separator turns transparent in the copy only.
  ASSERT_EQ(rects.list()->size(), 1u);
  EXPECT_EQ(field(rects.list()->front(), "x").number(), 1);
  EXPECT_EQ(field(rects.list()->front(), "width").number(), 2);
  EXPECT_EQ(field(rects.list()->front(), "height").number(), 3);
  auto* copy = prepared.as<platform::BitmapData>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getPixel32(0, 0), 0u);
  EXPECT_EQ(strip->getPixel32(0, 0), 0xFF888888u);

  // A BMFont description by name is its XML text; a text that is no document loads no glyphs
  // and throws nothing.
  std::vector<testsupport::BmChar> chars = {{'a', 0, 0, 3, 5, 0, 0, 4}};
  Value page(testsupport::bmFontPage(chars, 8, 8));
  member(font, "loadAngelCode", {page, Value(testsupport::bmFontXml(chars))});
  EXPECT_EQ(field(font, "numLetters").intValue(), 1);
  member(font, "loadAngelCode", {page, Value("no document")});
  EXPECT_EQ(field(font, "numLetters").intValue(), 0);
  EXPECT_EQ(member(font, "getFontHeight").intValue(), 0);

  // toARGB on a font and on the drawing context: rgb + (alpha << 24), 32-bit.
  EXPECT_EQ(member(font, "toARGB", {Value(0xFF0000), Value(128)}).intValue(), -2130771968);

  // renderToImg: (image, text, color, alpha, x, y, letterSpacing, fontScale, extra, tint). The
  // ninth has no effect; tint false at the tenth draws the white ink as it is.
  Value small(smallFont());
  for (bool tint : {true, false}) {
    auto image = std::make_shared<platform::BitmapData>(8, 8, true, 0);
    member(small, "renderToImg",
           {Value(image), Value("a"), Value(0xFF0000), Value(1.0), Value(0), Value(0), Value(0), Value(1.0),
            Value(true), Value(tint)});
    EXPECT_EQ(image->getPixel32(1, 1), tint ? 0xFFFF0000u : 0xFFFFFFFFu) << tint;
  }
}

// ---- the drawing context's text cache ----

TEST(ByNameTextCache, EntriesReadByNameAgeAwayAndTheCacheIsReadOnly) {
  using graphics::G;
  G::drawnStringCache.clear();
  G::drawnStringCacheKeys.clear();
  auto image = std::make_shared<platform::BitmapData>(2, 2, true, 0);
  G::drawnStringCache["hi:-1:1:0:1"] = graphics::TemporaryImage{5, image};
  G::drawnStringCacheKeys.push_back("hi:-1:1:0:1");
  const platform::ClassInfo* g = platform::ClassRegistry::find("com.kettrin.graphics.G");
  ASSERT_NE(g, nullptr);
  Value cache = g->getStatic("drawnStringCache");
  ASSERT_TRUE(cache.isMap());
  ASSERT_TRUE(cache.map()->contains("hi:-1:1:0:1"));
  Value entry = *cache.map()->find("hi:-1:1:0:1");
  EXPECT_EQ(field(entry, "lifetime").intValue(), 5);
  EXPECT_EQ(field(entry, "img").as<platform::BitmapData>(), image.get());
  EXPECT_EQ(g->getStatic("drawnStringCacheKeys").list()->size(), 1u);
  // One pass left: the next ageing pass disposes and removes it; its value reads as gone.
  setField(entry, "lifetime", Value(1));
  g->getStatic("visitStringCache").call({});
  EXPECT_TRUE(G::drawnStringCache.empty());
  EXPECT_TRUE(G::drawnStringCacheKeys.empty());
  EXPECT_EQ(field(entry, "lifetime").intValue(), 0);
  EXPECT_TRUE(field(entry, "img").isNull());
  // The cache owns its images and keeps its two halves in step: read only by name.
  for (const char* name : {"drawnStringCache", "drawnStringCacheKeys"}) {
    try {
      g->setStatic(name, Value::newList());
      ADD_FAILURE() << name << ": the write was taken";
    } catch (const platform::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Read-only field:") + name);
    }
  }
  expectReadOnly(entry, "img", Value(image));
}

// ---- the label ----

TEST(ByNameLabel, ATintSetByNameChangesItsGlyphTiles) {
  Value label = made("com.kettrin.graphics.fonts.Label", {Value(smallFont())});
  ASSERT_NE(label.as<graphics::fonts::Label>(), nullptr);
  setField(label, "fixedWidth", Value(false));
  setField(label, "text", Value("abc"));
  Value glyphs = field(label, "_characterTilemap");
  auto* map = glyphs.as<platform::Tilemap>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->numTiles(), 3);
  // Tinted with the label's colour, 0 by default: white ink shows black.
  ASSERT_EQ(map->filterList().size(), 1u);
  EXPECT_EQ(map->filterList()[0]->apply(0xFFFFFFFF) & 0xFFFFFF, 0u);
  // The label's tint by name, on the label and on the class: white ink takes the colour.
  member(label, "tint", {glyphs, Value(0xFF0000)});
  ASSERT_EQ(map->filterList().size(), 1u);
  EXPECT_EQ(map->filterList()[0]->apply(0xFFFFFFFF), 0xFFFF0000u);
  platform::ClassRegistry::find("com.kettrin.graphics.fonts.Label")->getStatic("tint").call(std::vector<Value>{glyphs, Value(0x0000FF)});
  EXPECT_EQ(map->filterList()[0]->apply(0xFFFFFFFF), 0xFF0000FFu);
  // The glyph tiles themselves stay: tinting changes their colour only.
  EXPECT_EQ(map->numTiles(), 3);
}

TEST(ByNameLabel, FieldsStoreAsTheyAreAndPropertiesRebuild) {
  Value label = made("com.kettrin.graphics.fonts.Label", {Value(smallFont())});
  setField(label, "fixedWidth", Value(false));
  setField(label, "text", Value("ab"));
  Value before = field(label, "_characterTilemap");
  // Fields by name: stored converted to their type, no setter, no new layout.
  struct Case {
    const char* name;
    Value written, read;
  } cases[] = {
      {"_color", Value(0x00FF00), Value(0x00FF00)},       {"_useColor", Value(0), Value(false)},
      {"_outlineColor", Value(7.9), Value(7)},            {"_shadowColor", Value("12"), Value(12)},
      {"_background", Value(true), Value(true)},          {"_backgroundColor", Value(5), Value(5)},
      {"_alignment", Value(3), Value(3)},                 {"_padding", Value(2), Value(2)},
      {"_lineSpacing", Value(-4), Value(-4)},             {"_letterSpacing", Value(-1), Value(-1)},
      {"_fontScale", Value(2), Value(2.0)},               {"_autoUpperCase", Value(true), Value(true)},
      {"_wordWrap", Value(false), Value(false)},          {"_fixedWidth", Value(true), Value(true)},
      {"_multiLine", Value(true), Value(true)},           {"_alpha", Value(0.25), Value(0.25)},
      {"_outline", Value(true), Value(true)},             {"_shadow", Value(true), Value(true)},
  };
  for (const Case& c : cases) {
    setField(label, c.name, c.written);
    EXPECT_TRUE(Script::sameAs(field(label, c.name), c.read)) << c.name;
  }
  // Outline and shadow both on, as fields may leave them.
  EXPECT_TRUE(field(label, "outline").boolValue());
  EXPECT_TRUE(field(label, "shadow").boolValue());
  EXPECT_TRUE(Script::sameAs(field(label, "_characterTilemap"), before));
  EXPECT_TRUE(field(label, "_outlineTilemap").isNull());
  // A property write goes through its setter: the label is rebuilt, its tile maps made anew.
  setField(label, "color", Value(0x0000FF));
  EXPECT_FALSE(Script::sameAs(field(label, "_characterTilemap"), before));
  EXPECT_TRUE(field(label, "_outlineTilemap").isObject());
  EXPECT_TRUE(field(label, "_shadowTilemap").isObject());
  // The fonts: the bitmap font and the (absent) resource.
  Value other(smallFont());
  setField(label, "_font", other);
  EXPECT_TRUE(Script::sameAs(field(label, "_font"), other));
  EXPECT_TRUE(field(label, "_kettrinFont").isNull());
  // A tile map field takes a tile map by name.
  setField(label, "_shadowTilemap", before);
  EXPECT_TRUE(Script::sameAs(field(label, "_shadowTilemap"), before));
  // The anchor is the shared zero point, the same value for every label; its owner keeps it.
  Value anchor = field(label, "cacheParentAnchor");
  EXPECT_TRUE(Script::sameAs(anchor, field(made("com.kettrin.graphics.fonts.Label", {other}), "cacheParentAnchor")));
  EXPECT_EQ(field(anchor, "x").number(), utils::Utils::zero.x);
  expectReadOnly(label, "cacheParentAnchor", behavior::PointValue::of(platform::Point(5, 5)));
}

// ---- the running engine: players, images, backgrounds ----

struct ByNameGraphics : ::testing::Test {
  testing::EngineFixture f;
  Engine* e = nullptr;

  void SetUp() override {
    utils::motion::TweenManager::resetStatics();
    e = &f.start();
  }
  void TearDown() override { utils::motion::TweenManager::resetStatics(); }

  Value hero(double x = 10, double y = 10) {
    auto* type = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::HERO_TYPE).get());
    return call("createActor", {Value(type), Value(x), Value(y), Value(0)});
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) f.frame(20);
  }
};

TEST_F(ByNameGraphics, AScrollingBackgroundReachedByNameStopsAndStarts) {
  Value picture = call("newImage", {Value(8), Value(8)});
  call("addBackgroundFromImage", {picture, Value(false), Value("Glass"), Value(0)});
  Value glass = e->callMember("getLayerByName", std::vector<Value>{Value("Glass")}).value_or(Value());
  ASSERT_NE(glass.as<models::scene::layers::BackgroundLayer>(), nullptr);
  // The shown child by name is the scrolling bitmap, by field and by getBitmap; the plain
  // bitmap shows the picture.
  Value child = field(glass, "bgChild");
  auto* scroller = child.as<models::scene::ScrollingBitmap>();
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(Script::sameAs(member(glass, "getBitmap"), child));
  EXPECT_TRUE(Script::sameAs(field(glass, "bitmap"), picture));
  EXPECT_TRUE(field(child, "running").boolValue());

  // A drift of 10 moves the image 10 / 10 logical pixels per step.
  call("setScrollSpeedForBackground", {glass, Value(10.0), Value(0.0)});
  frames(3);
  const double drifting = scroller->images[0]->x();
  EXPECT_GT(drifting, 0);
  // Stopped by name: without parallax the copies stay where they are.
  member(child, "stop");
  EXPECT_FALSE(field(child, "running").boolValue());
  const double stopped = scroller->images[0]->x();
  frames(3);
  EXPECT_EQ(scroller->images[0]->x(), stopped);
  // Started by name: the drift comes back.
  member(child, "start");
  EXPECT_TRUE(field(child, "running").boolValue());
  frames(3);
  EXPECT_GT(scroller->images[0]->x(), stopped);

  // The child and the bitmap stay the layer's own.
  expectReadOnly(glass, "bgChild", Value());
  expectReadOnly(glass, "bitmap", call("newImage", {Value(2), Value(2)}));
  // After a reload the old scrolling bitmap is gone and its value reads as gone.
  call("changeBackground", {glass, Value("Hills")});
  EXPECT_TRUE(child.isNull());
  member(child, "stop");
}

TEST_F(ByNameGraphics, AnAnimationPlayerDrawsAndStoresItsArraysByName) {
  Value a = hero();
  auto* actor = a.as<models::Actor>();
  ASSERT_NE(actor, nullptr);
  auto* player = dynamic_cast<graphics::BitmapAnimation*>(actor->currAnimation);
  ASSERT_NE(player, nullptr);
  Value p(player);
  const platform::ListPtr modelList = player->model->durations;
  const std::vector<int32_t> modelDurations = ints(Value(modelList));

  // The model by name is the animation played, and stays the model: read only.
  EXPECT_EQ(field(p, "model").as<models::actor::Animation>(), player->model);
  expectReadOnly(p, "model", Value());

  // The durations by name are the player's array itself, the model's until a change; a list
  // written by name becomes the player's array, and the model's array is not written.
  EXPECT_EQ(member(p, "getFrameDurations").list(), modelList);
  Value own = Value::list({Value(5), Value(6)});
  setField(p, "durations", own);
  EXPECT_EQ(field(p, "durations").list(), own.list());
  EXPECT_EQ(member(p, "getFrameDurations").list(), own.list());
  EXPECT_EQ(player->model->durations, modelList);
  EXPECT_EQ(ints(Value(modelList)), modelDurations);
  // Null is stored too: an update then counts a duration of 0.
  setField(p, "durations", Value());
  EXPECT_TRUE(field(p, "durations").isNull());
  member(p, "update", {Value(10)});

  // The filter cache's arrays, stored converted.
  auto image = std::make_shared<platform::BitmapData>(2, 2, true, 0xFF00FF00);
  setField(p, "frames", Value::list({Value(image), Value()}));
  ASSERT_TRUE(player->frames.has_value());
  ASSERT_EQ(player->frames->size(), 2u);
  EXPECT_EQ((*player->frames)[0], image);
  EXPECT_EQ((*player->frames)[1], nullptr);
  setField(p, "filteredFrames", Value::list({Value(true), Value(0)}));
  EXPECT_EQ(*player->filteredFrames, (std::vector<bool>{true, false}));
  setField(p, "filteredFrames", Value());
  EXPECT_FALSE(player->filteredFrames.has_value());

  // applyFilters on a player uses none of its state: the negative of green is magenta.
  Value negative = call("createNegativeFilter");
  Value filtered = member(p, "applyFilters", {Value(), Value(image), Value::list({negative})});
  ASSERT_NE(filtered.as<platform::BitmapData>(), nullptr);
  EXPECT_EQ(filtered.as<platform::BitmapData>()->getPixel32(0, 0), 0xFFFF00FFu);

  // draw by name draws the frame shown into the context as drawImage does.
  frames(1);
  Value g(e->g.get());
  e->g->graphics->clear();
  e->g->alpha = 1;
  member(p, "draw", {g, Value(3.0), Value(4.0), Value(0.0), Value(0.5)});
  EXPECT_DOUBLE_EQ(e->g->point.x, 3 * e->g->scaleX);
  EXPECT_DOUBLE_EQ(e->g->point.y, 4 * e->g->scaleY);
  EXPECT_TRUE(e->g->graphics->bounds(false).has_value());
  // Without a context nothing is drawn.
  member(p, "draw", {Value("no context")});
  EXPECT_EQ(member(g, "toARGB", {Value(0xFF0000), Value(128)}).intValue(), -2130771968);
}

TEST_F(ByNameGraphics, ScriptImagesShareTheirAnchorAndStoreTheirTweens) {
  Value a = hero();
  auto* actor = a.as<models::Actor>();
  Value one = made("com.kettrin.graphics.BitmapWrapper", {call("newImage", {Value(2), Value(2)})});
  Value two = made("com.kettrin.graphics.BitmapWrapper", {call("newImage", {Value(2), Value(2)})});
  // Detached: the shared zero point.
  EXPECT_TRUE(Script::sameAs(field(one, "cacheParentAnchor"), field(two, "cacheParentAnchor")));
  // On an actor: the actor's own anchor, read live while the actor is there.
  call("attachImageToActor", {one, a, Value(0), Value(0), Value(0)});
  Value anchor = field(one, "cacheParentAnchor");
  actor->cacheAnchor.x = 16;
  EXPECT_EQ(field(anchor, "x").number(), 16);
  setField(anchor, "y", Value(8));
  EXPECT_EQ(actor->cacheAnchor.y, 8);
  expectReadOnly(one, "cacheParentAnchor", field(two, "cacheParentAnchor"));
  EXPECT_TRUE(Script::sameAs(field(one, "parent"), a));
  expectReadOnly(one, "parent", Value());

  // The sprite's own fields by name.
  setField(two, "rotation", Value(30));
  EXPECT_EQ(two.as<graphics::BitmapWrapper>()->rotation(), 30);
  setField(two, "filters", Value::list({call("createSepiaFilter")}));
  EXPECT_EQ(field(two, "filters").list()->size(), 1u);

  // The tween set: its image by name, its four tweens the objects themselves, each written
  // by name stored.
  Value props = field(one, "tweenProps");
  EXPECT_TRUE(Script::sameAs(props, field(one, "tweenProps")));
  EXPECT_TRUE(Script::sameAs(field(props, "bmp"), one));
  Value otherProps = field(two, "tweenProps");
  for (const char* tween : {"xy", "angle", "alpha", "scaleXY"}) {
    Value theirs = field(otherProps, tween);
    ASSERT_TRUE(theirs.isObject()) << tween;
    setField(props, tween, theirs);
    EXPECT_TRUE(Script::sameAs(field(props, tween), theirs)) << tween;
  }
  setField(props, "bmp", two);
  EXPECT_TRUE(Script::sameAs(field(props, "bmp"), two));
  // The set itself, written into another image.
  setField(two, "tweenProps", props);
  EXPECT_TRUE(Script::sameAs(field(two, "tweenProps"), props));
  // A set made by class name for an image, and given to it by name, moves it.
  Value own = made("com.kettrin.graphics.BitmapTweenProperties", {one});
  ASSERT_TRUE(own.isObject());
  EXPECT_TRUE(Script::sameAs(field(own, "bmp"), one));
  setField(one, "tweenProps", own);
  EXPECT_TRUE(Script::sameAs(field(one, "tweenProps"), own));
  call("moveImageTo", {one, Value(7), Value(0), Value(0.05), Value()});
  frames(5);
  EXPECT_EQ(field(one, "imgX").number(), 7);

  // A tween of a set that is gone still runs safely: the set's image writes stop with it.
  Value fade = field(otherProps, "alpha");
  otherProps = Value();
  two = Value();
  auto* tween = fade.as<utils::motion::TweenFloat>();
  ASSERT_NE(tween, nullptr);
  tween->tween(1, 0, nullptr, 30);
  frames(3);
  EXPECT_FALSE(tween->active);

  // The actor recycled: the image is placed from the shared zero point again.
  call("recycleActor", {a});
  frames(1);
  Value detached = made("com.kettrin.graphics.BitmapWrapper", {call("newImage", {Value(1), Value(1)})});
  EXPECT_TRUE(Script::sameAs(field(one, "cacheParentAnchor"), field(detached, "cacheParentAnchor")));
}

// Every operation and every field of these classes by name, given nothing, a text and a gone
// object: no call or write crashes, a refused write is the read-only error, and the engine
// steps on afterwards.
TEST_F(ByNameGraphics, EveryOperationAndFieldTakesMissingAndWrongValues) {
  Value a = hero();
  Value player(a.as<models::Actor>()->currAnimation);
  Value picture = call("newImage", {Value(4), Value(4)});
  call("addBackgroundFromImage", {picture, Value(true), Value("Glass"), Value(0)});
  Value glass = e->callMember("getLayerByName", std::vector<Value>{Value("Glass")}).value_or(Value());
  Value scroller = field(glass, "bgChild");
  Value wrapper = made("com.kettrin.graphics.BitmapWrapper", {picture});
  call("attachImageToActor", {wrapper, a, Value(0), Value(0), Value(0)});
  Value props = field(wrapper, "tweenProps");
  Value font(smallFont());
  Value label = made("com.kettrin.graphics.fonts.Label", {font});
  setField(label, "text", Value("abc"));
  // The scrolling bitmap before its layer: the layer's reload by name drops it.
  const std::vector<Value> objects = {player, scroller, glass, wrapper, props, font, label};
  for (const Value& object : objects) ASSERT_TRUE(object.isObject());

  Value gone;
  {
    auto image = std::make_shared<platform::BitmapData>(1, 1);
    gone = Value(image.get());
  }
  ASSERT_TRUE(gone.isNull());
  const std::vector<std::vector<Value>> argumentLists = {
      {}, {Value("text"), Value("text"), Value("text"), Value("text"), Value("text")}, {gone, gone, gone, gone, gone}};
  for (const Value& object : objects) {
    if (object.isNull()) continue;
    auto& target = *object.as<platform::Reflected>();
    for (const platform::ClassInfo* cls = &target.classInfo(); cls; cls = cls->base()) {
      for (const auto& method : cls->ownMethods()) {
        for (const auto& args : argumentLists) {
          try {
            method.call(target, args);
          } catch (const std::exception& ex) {
            ADD_FAILURE() << cls->name() << "." << method.name << " threw " << ex.what();
          }
        }
      }
    }
  }
  for (const Value& object : objects) {
    if (object.isNull()) continue;
    auto& target = *object.as<platform::Reflected>();
    for (const std::string& name : target.fieldNames()) {
      for (const Value& v : {Value(), Value("text"), gone}) {
        try {
          target.setField(name, v);
        } catch (const platform::ScriptError& ex) {
          EXPECT_EQ(std::string(ex.what()), "Read-only field:" + name);
        } catch (const std::exception& ex) {
          ADD_FAILURE() << target.classInfo().name() << "." << name << " threw " << ex.what();
        }
        target.getField(name);
      }
    }
  }
  call("moveImageTo", {wrapper, Value(5), Value(5), Value(0.1), Value()});
  call("fadeImageTo", {wrapper, Value(0.5), Value(0.1), Value()});
  frames(10);
}

}  // namespace
}  // namespace kettrin::bynamegraphics
