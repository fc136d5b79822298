/*
 * Runs G against a real platform::Graphics surface and compares the commands recorded there with
 * an expected sequence. The fixture points G at its own surface; a draw call appends commands, and
 * calls() turns them into short texts that a test compares as a list. Scale and camera are static
 * in Engine and the cache of drawn text is static in G, so the fixture has to put them back
 * between tests. The origin g->x, g->y is in surface pixels, while the arguments of draw calls are
 * logical and get scaled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/PhysicsMode.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/runtime/Xml.h"
#include "tests/support/BmFontFixture.h"
#include "tests/support/FixtureGame.h"

using kettrin::Engine;
using kettrin::graphics::G;
using platform::gfx::Command;

namespace {

// Whole numbers go through long long because a stream would shorten large ones: the colour
// 0xFF0000 must read 16711680, not 1.67117e+07. The bound of 1e15 keeps the cast in range.
std::string num(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::ostringstream o;
  o << v;
  return o.str();
}

// The surface's commands as short texts ("rect(x,y,w,h)" and so on).
std::vector<std::string> calls(const platform::Graphics& g) {
  using namespace platform::gfx;
  std::vector<std::string> out;
  for (const Command& c : g.commands()) {
    // The branches are chosen at compile time, since each reads members that other command types
    // lack; a plain if would not compile.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, LineStyle>) {
            out.push_back(v.hasLine ? "line(" + num(v.thickness) + "," + num(v.color) + "," + num(v.alpha) + ")" : "noLine");
          } else if constexpr (std::is_same_v<T, SolidFill>) {
            out.push_back("fill(" + num(v.color) + "," + num(v.alpha) + ")");
          } else if constexpr (std::is_same_v<T, BitmapFill>) {
            out.push_back("bitmapFill(" + num(v.bitmap->width()) + "x" + num(v.bitmap->height()) + ")");
          } else if constexpr (std::is_same_v<T, EndFill>) {
            out.push_back("endFill");
          } else if constexpr (std::is_same_v<T, MoveTo>) {
            out.push_back("moveTo(" + num(v.x) + "," + num(v.y) + ")");
          } else if constexpr (std::is_same_v<T, LineTo>) {
            out.push_back("lineTo(" + num(v.x) + "," + num(v.y) + ")");
          } else if constexpr (std::is_same_v<T, DrawRect>) {
            out.push_back("rect(" + num(v.x) + "," + num(v.y) + "," + num(v.w) + "," + num(v.h) + ")");
          } else if constexpr (std::is_same_v<T, DrawRoundRect>) {
            out.push_back("roundRect(" + num(v.x) + "," + num(v.y) + "," + num(v.w) + "," + num(v.h) + "," +
                          num(v.ellipseWidth) + "," + num(v.ellipseHeight) + ")");
          } else if constexpr (std::is_same_v<T, DrawCircle>) {
            out.push_back("circle(" + num(v.x) + "," + num(v.y) + "," + num(v.radius) + ")");
          } else {
            // A command kind without a branch still leaves an entry, so an unexpected one breaks
            // the comparison instead of vanishing.
            out.push_back("other");
          }
        },
        c);
  }
  return out;
}

using Calls = std::vector<std::string>;

class GTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
    Engine::SCALE = 1;
    Engine::cameraX = 0;
    Engine::cameraY = 0;
    g = std::make_unique<G>();
    g->graphics = &surface;
  }
  void TearDown() override {
    // The cache is static and outlives g. Entries left here would spoil the counts in a later
    // test, and the map and the key list describe the same entries, so both are cleared.
    G::drawnStringCache.clear();
    G::drawnStringCacheKeys.clear();
    kettrin::models::GameModel::resetStatics();
    kettrin::Data::resetStatics();
  }
  kettrin::testing::FixtureGame game;
  platform::Graphics surface;
  // Declared after surface, so it is destroyed first and its pointer never outlasts the surface.
  std::unique_ptr<G> g;
};

}  // namespace

TEST_F(GTest, CameraShiftAppliesToActorsOfTheScene) {
  // Drawing for an actor whose corner is at logical x 30, camera at 100, scale 2.
  Engine::cameraX = 100;
  g->scaleX = g->scaleY = 2;
  g->drawActor = true;
  g->x = 60;
  // The corner is scaled, the camera is not: 60 + 5 * 2 - 100 = -30. The shift holds for this one
  // call, which is why x is 60 again afterwards.
  g->drawRect(5, 0, 10, 10);
  EXPECT_EQ(calls(surface), (Calls{"noLine", "rect(-30,0,20,20)", "noLine"}));
  EXPECT_EQ(g->x, 60);
  // On the screen (no actor drawing) the camera takes no part.
  surface.clear();
  g->translateToScreen();
  g->drawRect(5, 0, 10, 10);
  EXPECT_EQ(calls(surface), (Calls{"noLine", "rect(10,0,20,20)", "noLine"}));
}

TEST_F(GTest, ShapesScaleFillAndStroke) {
  g->scaleX = 2;
  g->scaleY = 3;
  g->strokeSize = 2;
  g->strokeColor = 0xFF0000;
  g->fillColor = 0x00FF00;
  g->alpha = 0.5;
  g->fillRect(1, 1, 10, 10);
  g->drawRoundRect(0, 0, 10, 10, 4);
  g->drawCircle(0, 0, 5);
  g->drawLine(0, 0, 1, 1);
  // Positions and sizes scale per axis, so the rectangle at (1, 1) lands at (2, 3) with size 20 x
  // 30. The stroke width 2 and the corner ellipse 4 stay unscaled, and the radius follows scaleX:
  // 5 * 2 = 10.
  EXPECT_EQ(calls(surface), (Calls{"line(2,16711680,0.5)", "fill(65280,0.5)", "rect(2,3,20,30)", "endFill", "noLine",
                                   "line(2,16711680,0.5)", "roundRect(0,0,20,30,4,4)", "noLine",
                                   "line(2,16711680,0.5)", "circle(0,0,10)", "noLine", "line(2,16711680,0.5)",
                                   "moveTo(0,0)", "lineTo(2,3)", "noLine"}));
}

TEST_F(GTest, PixelsUseTheAssetScaleTruncatedAndNoOutline) {
  Engine::SCALE = 1.5;
  g->strokeSize = 2;
  g->x = 10;
  g->y = 20;
  // The offset is scaled by Engine::SCALE and loses its fraction: 3 * 1.5 = 4.5 gives 4, so x is
  // 10 + 4 = 14 and y is 20 + 6 = 26. The pixel itself stays 1 x 1.
  g->fillPixel(3, 4);
  EXPECT_EQ(calls(surface), (Calls{"line(2,0,1)", "noLine", "fill(0,1)", "rect(14,26,1,1)", "endFill", "noLine"}));
}

TEST_F(GTest, MoveToAndTranslate) {
  g->scaleX = g->scaleY = 2;
  g->moveTo(3, 4);
  EXPECT_EQ(g->x, 6);
  EXPECT_EQ(g->y, 8);
  g->translate(1, 1);
  EXPECT_EQ(g->x, 8);
  // Inside an actor's drawing without an actor set, the origin moves from where it is.
  g->drawActor = true;
  g->moveTo(1, 0);
  EXPECT_EQ(g->x, 10);
}

TEST_F(GTest, PolygonsCloseAndAlwaysUndoTheirShift) {
  Engine::cameraX = 50;
  g->drawActor = true;
  // The camera's shift is put on the origin here and held until endDrawingPolygon, so that the
  // points in between all share it.
  g->beginFillPolygon();
  g->addPointToPolygon(0, 0);
  g->addPointToPolygon(10, 0);
  g->addPointToPolygon(10, 10);
  g->endDrawingPolygon();
  EXPECT_EQ(calls(surface), (Calls{"noLine", "moveTo(-50,0)", "moveTo(-50,0)", "fill(0,1)", "lineTo(-50,0)",
                                   "lineTo(-40,0)", "lineTo(-40,10)", "lineTo(-50,0)", "endFill", "noLine"}));
  EXPECT_EQ(g->x, 0);
  // One point: nothing closed, but the fill ends and the shift is undone.
  surface.clear();
  g->beginFillPolygon();
  g->addPointToPolygon(5, 5);
  g->endDrawingPolygon();
  EXPECT_EQ(g->x, 0);
  EXPECT_EQ(calls(surface).back(), "noLine");
  EXPECT_EQ(calls(surface)[calls(surface).size() - 2], "endFill");
  // Ending without a polygon changes nothing.
  g->endDrawingPolygon();
  // There is no shift left to undo; adding the camera's 50 back a second time would leave 50 here.
  EXPECT_EQ(g->x, 0);
  // An outline polygon has no fill.
  surface.clear();
  g->drawActor = false;
  g->beginDrawPolygon();
  g->addPointToPolygon(0, 0);
  g->addPointToPolygon(1, 1);
  g->endDrawingPolygon();
  EXPECT_EQ(calls(surface), (Calls{"noLine", "moveTo(0,0)", "moveTo(0,0)", "lineTo(0,0)", "lineTo(1,1)", "lineTo(0,0)",
                                   "noLine"}));
}

TEST_F(GTest, ImagesWithAlphaAndRotation) {
  auto image = std::make_shared<platform::BitmapData>(30, 20, true, 0xFF336699);
  g->alpha = 0.5;
  g->drawImage(image, 2, 3);
  ASSERT_EQ(surface.commands().size(), 3u);
  const auto& fill = std::get<platform::gfx::BitmapFill>(surface.commands()[0]);
  EXPECT_NE(fill.bitmap, image);
  // 0.5 * 255 = 127.5 is cut to 127. The fade goes into a copy, because the caller's image must
  // keep its own pixels, as the next check confirms.
  EXPECT_EQ(fill.bitmap->getPixel32(0, 0) >> 24, 127u * 0xFF / 255);
  EXPECT_EQ(image->getPixel32(0, 0), 0xFF336699u);
  EXPECT_EQ(calls(surface)[1], "rect(2,3,30,20)");
  // Turned: a padded copy, and a covering square of side 38 centred on the turned image.
  surface.clear();
  g->alpha = 1;
  const double angle = M_PI / 2;
  g->drawImage(image, 100, 100, angle);
  EXPECT_EQ(calls(surface)[0], "bitmapFill(32x22)");
  const auto& r = std::get<platform::gfx::DrawRect>(surface.commands()[1]);
  EXPECT_EQ(r.w, 38);
  EXPECT_EQ(r.h, 38);
  // A quarter turn about (100, 100) puts the image's centre at (100 - 10, 100 + 15).
  EXPECT_NEAR(r.x + 19, 90, 1e-9);
  // Half the side is 19, so this is the square's centre. The image's centre lies (15, 10) from the
  // pivot, and a quarter turn makes that (-10, 15). The tolerance is needed because the cosine of
  // M_PI / 2 is not exactly 0.
  EXPECT_NEAR(r.y + 19, 115, 1e-9);
  const auto& turned = std::get<platform::gfx::BitmapFill>(surface.commands()[0]);
  // The image's own top-left pixel (padded pixel (1, 1)) lands on the pivot.
  platform::Point corner = turned.matrix.transformPoint(platform::Point(1, 1));
  EXPECT_NEAR(corner.x, 100, 1e-9);
  EXPECT_NEAR(corner.y, 100, 1e-9);
}

TEST_F(GTest, ToARGBWraps) {
  EXPECT_EQ(G::toARGB(0xFF0000, 128), static_cast<int32_t>(0x80FF0000u));
  // 0x80FF0000 is 2164195328, too large for a signed 32-bit value; less 2^32 it is -2130771968.
  // Alphas from 128 up therefore give negative results.
  EXPECT_EQ(G::toARGB(0xFF0000, 128), -2130771968);
  EXPECT_EQ(G::toARGB(0, 255), static_cast<int32_t>(0xFF000000u));
}

TEST_F(GTest, TextImagesAreCachedAndAgeOut) {
  auto font = std::make_shared<kettrin::models::Font>(500, 999, "T", false);
  std::vector<testsupport::BmChar> chars = {{65, 0, 0, 4, 5, 0, 0, 5}, {66, 5, 0, 4, 5, 0, 0, 5}};
  auto bitmapFont = std::make_shared<kettrin::graphics::fonts::BitmapFont>();
  auto xml = platform::Xml::parse(testsupport::bmFontXml(chars));
  bitmapFont->loadAngelCode(testsupport::bmFontPage(chars), xml.firstElement());
  font->font = bitmapFont;
  g->setFont(font.get());
  g->setFont(nullptr);
  EXPECT_EQ(g->font, font.get());

  g->drawString("", 0, 0);
  EXPECT_TRUE(G::drawnStringCache.empty());
  EXPECT_TRUE(surface.empty());

  g->drawString("AB", 1, 2);
  ASSERT_EQ(G::drawnStringCacheKeys.size(), 1u);
  // The key starts with the text, the font's ID and the alpha, so the same text at alpha 0.5 gets
  // an image of its own below.
  EXPECT_EQ(G::drawnStringCacheKeys[0], "AB:500:1:0:1");
  EXPECT_EQ(calls(surface), (Calls{"bitmapFill(10x5)", "rect(1,2,10,5)", "endFill"}));
  auto image = G::drawnStringCache.at("AB:500:1:0:1").img;
  // The same text in the next frame reuses the image; another alpha is another entry.
  G::visitStringCache();
  g->drawString("AB", 1, 2);
  EXPECT_EQ(G::drawnStringCache.at("AB:500:1:0:1").img, image);
  // The pass lowered the lifetime from 5 to 4, and drawing the text again set it back to 5.
  EXPECT_EQ(G::drawnStringCache.at("AB:500:1:0:1").lifetime, 5);
  g->alpha = 0.5;
  g->drawString("AB", 1, 2);
  EXPECT_EQ(G::drawnStringCacheKeys.size(), 2u);
  EXPECT_EQ(g->getCacheKey("AB", font.get(), 0.5), "AB:500:0.5:0:1");

  // Drawn in frame 1 only: still there after the passes of frames 1 to 4, gone in frame 5.
  G::drawnStringCache.clear();
  G::drawnStringCacheKeys.clear();
  g->alpha = 1;
  g->drawString("A", 0, 0);
  image = G::drawnStringCache.begin()->second.img;
  for (int frame = 1; frame <= 4; ++frame) {
    G::visitStringCache();
    EXPECT_EQ(G::drawnStringCache.size(), 1u) << frame;
  }
  // The fifth pass takes the lifetime from 1 to 0, and the entry leaves the map and the key list
  // while its image is disposed.
  G::visitStringCache();
  EXPECT_TRUE(G::drawnStringCache.empty());
  EXPECT_TRUE(G::drawnStringCacheKeys.empty());
  EXPECT_TRUE(image->disposed());
}

TEST_F(GTest, AgeingRemovesFromTheMiddleBySwappingTheLastKey) {
  G::drawnStringCacheKeys = {"a", "b", "c"};
  G::drawnStringCache["a"] = {3, nullptr};
  G::drawnStringCache["b"] = {1, nullptr};
  G::drawnStringCache["c"] = {3, nullptr};
  G::visitStringCache();
  EXPECT_EQ(G::drawnStringCacheKeys, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(G::drawnStringCache.at("a").lifetime, 2);
  // c must age in the same pass in which it changes slots: 3 would mean it was skipped, 1 that it
  // was counted down twice.
  EXPECT_EQ(G::drawnStringCache.at("c").lifetime, 2);
  G::drawnStringCacheKeys.clear();
  G::drawnStringCache.clear();
  G::visitStringCache();  // empty: nothing happens
}

TEST_F(GTest, DefaultFontAndSettingsReset) {
  ASSERT_TRUE(g->defaultFont);
  EXPECT_EQ(g->defaultFont->ID, -1);
  EXPECT_TRUE(g->defaultFont->isDefault);
  EXPECT_TRUE(g->defaultFont->font);  // the built-in font when no default font file exists
  g->alpha = 0.2;
  g->strokeSize = 3;
  // Written to the field directly, since setFont(nullptr) keeps the old font.
  g->font = nullptr;
  g->resetGraphicsSettings();
  EXPECT_EQ(g->alpha, 1);
  EXPECT_EQ(g->strokeSize, 0);
  EXPECT_EQ(g->font, g->defaultFont);
  Engine::SCALE = 2;
  g->resetFont();
  // resetFont takes the scale in force now, not the one from when g was built.
  EXPECT_EQ(g->defaultFont->fontScale, 2);
}

TEST_F(GTest, ActorCornerAndHudActors) {
  kettrin::models::Actor actor(nullptr, 1, 0, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr, false, false, false,
                               false, {}, true, false, kettrin::models::PhysicsMode::SIMPLE_PHYSICS);
  // Without smooth motion the corner comes from colX and colY: 30 * 2 = 60 and 4 * 2 = 8.
  actor.smoothMove = false;
  actor.colX = 30;
  actor.colY = 4;
  Engine::cameraX = 100;
  g->scaleX = g->scaleY = 2;
  g->translateToActor(&actor);
  EXPECT_EQ(g->x, 60);
  EXPECT_EQ(g->y, 8);
  g->drawRect(5, 0, 10, 10);
  EXPECT_EQ(calls(surface)[1], "rect(-30,8,20,20)");
  EXPECT_EQ(g->x, 60);
  // On the HUD the camera takes no part.
  actor.isHUD = true;
  surface.clear();
  g->drawRect(5, 0, 10, 10);
  EXPECT_EQ(calls(surface)[1], "rect(70,8,20,20)");
  // Smooth motion: the drawn position less half the size (rounded down) and the origin offset.
  actor.smoothMove = true;
  actor.drawX = 50;
  actor.drawY = 40;
  actor.cacheWidth = 21;
  actor.cacheHeight = 10;
  actor.currOffset = platform::Point(1, 2);
  g->moveTo(3, 4);
  // moveTo starts from the actor's corner, not from the 60 where the origin stood. Half of 21 is
  // cut to 10, so x is 39 * 2 + 6 = 84.
  EXPECT_EQ(g->x, (50 - 10 - 1) * 2 + 6);
  EXPECT_EQ(g->y, (40 - 5 - 2) * 2 + 8);
}
