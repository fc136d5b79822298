// The scripting interface over what a running scene shows: the colour background, image
// backgrounds, new layers, layer looks (alpha, fades, blends, drawing surface) and the screen
// values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/ScrollingBitmap.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/utils/LazyIntMap.h"
#include "engine/utils/motion/TweenManager.h"
#include "engine_Support.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace kettrin {
namespace {

using behavior::Script;
using models::background::ColorBackground;
using models::scene::Layer;
using models::scene::layers::BackgroundLayer;
using models::scene::layers::RegularLayer;
using testing::EngineFixture;
using utils::motion::TweenManager;
using Ids = testing::FixtureGame::Ids;

// Scene 0 "Start" (1000 x 400, cells 32 x 32): actor layers "Front" (ID 0) in front of
// "Back" (ID 1); in drawing order Back, Front.
struct BackgroundApi : ::testing::Test {
  // The fixture holds the engine; e is a plain pointer into it, set in SetUp and valid only while
  // f keeps that engine alive.
  EngineFixture f;
  Engine* e = nullptr;

  // The tween manager keeps its state in statics, which outlive a test. Resetting before and after
  // stops a fade left half done by one test from running on into the next.
  void SetUp() override {
    TweenManager::resetStatics();
    e = &f.start();
  }
  void TearDown() override { TweenManager::resetStatics(); }

  // Child 0 of the master is drawn first, so the names read from back to front. The cast is used
  // unchecked: a test may call this only while the master's children are all RegularLayers.
  std::vector<std::string> drawingOrder() const {
    std::vector<std::string> names;
    for (int i = 0; i < e->master->numChildren(); ++i) {
      names.push_back(dynamic_cast<RegularLayer*>(e->master->getChildAt(i))->layerName);
    }
    return names;
  }
  const platform::Graphics& colorLayer() const { return e->colorLayer->graphics(); }
  // A plain fill and a gradient both leave commands on the colour layer, so the recorded commands
  // are searched for a GradientFill to tell them apart.
  bool paintsGradient() const {
    for (const auto& c : colorLayer().commands()) {
      if (std::holds_alternative<platform::gfx::GradientFill>(c)) return true;
    }
    return false;
  }
  // Gives null both for an unknown name and for a layer of another kind, so callers that read
  // through the result rely on a name they know to be a Layer.
  Layer* layer(const std::string& name) const { return dynamic_cast<Layer*>(e->getLayerByName(name)); }
};

// A transparent first colour wins whatever the second is, while a transparent second colour only
// turns the gradient into a plain fill. Two colours give a gradient only when neither is
// transparent.
TEST_F(BackgroundApi, ColorBackgroundTransparentLeavesTheColourLayerEmpty) {
  struct Case {
    int32_t color;
    std::optional<int32_t> color2;
    bool painted, gradient;
  };
  // Opaque colours have the top bit set and do not fit a positive int32_t: 0xff336699 becomes a
  // negative number with the same bits. The explicit cast allows that conversion.
  const auto argb = [](uint32_t c) { return static_cast<int32_t>(c); };
  const int32_t blue = argb(0xff336699), black = argb(0xff000000), green = argb(0xff00ff00);
  const std::vector<Case> cases{
      {ColorBackground::TRANSPARENT, std::nullopt, false, false},
      {ColorBackground::TRANSPARENT, green, false, false},
      {ColorBackground::TRANSPARENT, ColorBackground::TRANSPARENT, false, false},
      {blue, std::nullopt, true, false},
      {blue, ColorBackground::TRANSPARENT, true, false},
      {blue, black, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.color) + " " + std::to_string(c.color2.value_or(0)));
    // Something painted before, which every call clears first.
    Script::setColorBackground(argb(0xff101010), argb(0xff202020));
    // Without this check the transparent cases could pass on a layer that had never been painted
    // at all.
    ASSERT_FALSE(colorLayer().empty());
    Script::setColorBackground(c.color, c.color2);
    EXPECT_EQ(!colorLayer().empty(), c.painted);
    EXPECT_EQ(paintsGradient(), c.gradient);
  }
  // By name, an absent second colour is a plain colour.
  const platform::Value args[] = {platform::Value(blue)};
  Script::staticClass().getStatic("setColorBackground").call(args);
  EXPECT_FALSE(colorLayer().empty());
  EXPECT_FALSE(paintsGradient());
}

// The order argument is a position in the drawing list, counted from the back. Position 1 of Back,
// Front lands between them, and whatever stood there moves one step forward.
TEST_F(BackgroundApi, AddedLayersAreInsertedAtTheirOrder) {
  ASSERT_EQ(drawingOrder(), (std::vector<std::string>{"Back", "Front"}));
  Script::addTileLayer("Tiles", 1);
  EXPECT_EQ(drawingOrder(), (std::vector<std::string>{"Back", "Tiles", "Front"}));
  Layer* tiles = layer("Tiles");
  ASSERT_NE(tiles, nullptr);
  // The scene already uses IDs 0 and 1, so added layers go on from 2, whatever position they are
  // drawn at.
  EXPECT_EQ(tiles->ID, 2);
  EXPECT_EQ(tiles->order, 1);
  EXPECT_EQ(tiles->scrollFactorX, 1);
  EXPECT_EQ(tiles->alpha(), 1);
  ASSERT_NE(tiles->tiles, nullptr);
  EXPECT_EQ(tiles->tiles->name(), "Tiles");
  EXPECT_EQ(tiles->tiles->layerID, 2);
  // 1000 / 32 and 400 / 32, whole parts.
  EXPECT_EQ(tiles->tiles->numCols, 31);
  // 400 / 32 is 12.5, cut to 12 rows; the last 16 pixels of the scene's height get no row of their
  // own.
  EXPECT_EQ(tiles->tiles->numRows, 12);
  EXPECT_EQ(e->getLayerById(2), tiles);
  EXPECT_NE(std::find(e->interactiveLayers->begin(), e->interactiveLayers->end(), tiles), e->interactiveLayers->end());

  // The first name picks the background resource and the second names the new layer. Order 0 puts
  // it behind Back and shifts the three others.
  Script::addBackground("Hills", "Far", 0);
  EXPECT_EQ(drawingOrder(), (std::vector<std::string>{"Far", "Back", "Tiles", "Front"}));
  auto* far = dynamic_cast<BackgroundLayer*>(e->getLayerByName("Far"));
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->ID, 3);
  EXPECT_EQ(far->resourceID, Ids::HILLS_BACKGROUND);
  EXPECT_EQ(far->scrollFactorX, 0);
  EXPECT_EQ(far->blendMode(), platform::BlendMode::NORMAL);
  EXPECT_EQ(e->backgroundLayers->back(), far);

  // An order past the end puts the layer in front.
  auto image = std::make_shared<platform::BitmapData>(8, 8);
  Script::addBackgroundFromImage(image, true, "Glass", 99);
  EXPECT_EQ(drawingOrder().back(), "Glass");
  auto* glass = dynamic_cast<BackgroundLayer*>(e->getLayerByName("Glass"));
  ASSERT_NE(glass, nullptr);
  // A layer made straight from an image has no resource behind it, which -1 marks.
  EXPECT_EQ(glass->resourceID, -1);
  ASSERT_NE(glass->scrollingBitmap(), nullptr);
  // The actor layers keep their front and back.
  EXPECT_EQ(e->topLayer->layerName, "Front");
  EXPECT_EQ(e->bottomLayer->layerName, "Back");
}

TEST_F(BackgroundApi, UnknownBackgroundsAddAndChangeNothing) {
  // Kept for the whole test: the rejected calls are compared with it, and so is the final count.
  const auto before = drawingOrder();
  for (const std::string name : {"Nowhere", "Ground"}) {
    SCOPED_TRACE(name);
    f.log.clear();
    Script::addBackground(name, "Bad", 0);
    EXPECT_EQ(drawingOrder(), before);
    EXPECT_TRUE(f.logged("addBackground: " + name + " is no image background"));
  }
  // Nothing is checked right after this call; a layer added here by mistake would show in the
  // count at the end of the test.
  Script::addBackgroundFromImage(nullptr, false, "Bad", 0);
  Script::addBackground("Hills", "Hills", 0);
  auto* hills = dynamic_cast<BackgroundLayer*>(e->getLayerByName("Hills"));
  ASSERT_NE(hills, nullptr);
  // A name that is no image background, or a layer that is no background layer: nothing.
  Script::changeBackground(hills, "Ground");
  Script::changeBackground(hills, "Nowhere");
  EXPECT_EQ(hills->resourceID, Ids::HILLS_BACKGROUND);
  // A valid name does change the layer, so the unchanged ID above comes from the names being
  // refused and not from a call that has no effect.
  Script::changeBackground(hills, "Sky");
  EXPECT_EQ(hills->resourceID, Ids::SKY_BACKGROUND);
  Script::changeBackground(layer("Front"), "Hills");
  Script::changeBackground(nullptr, "Hills");
  // The one extra layer is Hills. Both "Bad" layers and the last two changeBackground calls must
  // have added nothing.
  EXPECT_EQ(drawingOrder().size(), before.size() + 1);
}

// Each setter is tried on a layer it applies to and on one it does not. Only the scroll speed
// treats null as a request to change every background layer.
TEST_F(BackgroundApi, ScrollSpeedsFactorsAndImagesGoToTheirKindOfLayer) {
  Script::addBackgroundFromImage(std::make_shared<platform::BitmapData>(8, 8), true, "One", 0);
  Script::addBackgroundFromImage(std::make_shared<platform::BitmapData>(8, 8), true, "Two", 0);
  auto* one = dynamic_cast<BackgroundLayer*>(e->getLayerByName("One"));
  auto* two = dynamic_cast<BackgroundLayer*>(e->getLayerByName("Two"));
  ASSERT_TRUE(one != nullptr && two != nullptr);
  ASSERT_TRUE(one->scrollingBitmap() != nullptr && two->scrollingBitmap() != nullptr);

  // A null layer: every background layer.
  Script::setScrollSpeedForBackground(nullptr, 3, -4);
  for (BackgroundLayer* b : {one, two}) {
    EXPECT_EQ(b->scrollingBitmap()->xVelocity, 3);
    EXPECT_EQ(b->scrollingBitmap()->yVelocity, -4);
  }
  // Zero on both axes switches scrolling off for the named layer alone; the other keeps the 3, -4
  // it was given above.
  Script::setScrollSpeedForBackground(two, 0, 0);
  EXPECT_FALSE(two->scrollingBitmap()->scrolling);
  EXPECT_TRUE(one->scrollingBitmap()->scrolling);
  // An actor layer is ignored here and is not taken for the null case: the background still has
  // speed 3, not 9.
  Script::setScrollSpeedForBackground(layer("Front"), 9, 9);
  EXPECT_EQ(one->scrollingBitmap()->xVelocity, 3);

  Script::setScrollFactorForLayer(one, 0.25, 0.5);
  EXPECT_EQ(one->scrollFactorX, 0.25);
  // For a background layer the factor must also reach its scrolling bitmap, which holds a parallax
  // value of its own.
  EXPECT_EQ(one->scrollingBitmap()->parallaxY, 0.5);
  Layer* front = layer("Front");
  Script::setScrollFactorForLayer(front, 0.75, 2);
  EXPECT_EQ(front->scrollFactorX, 0.75);
  EXPECT_EQ(front->scrollFactorY, 2);
  // Null is accepted and does nothing visible to the test; the call only has to return.
  Script::setScrollFactorForLayer(nullptr, 5, 5);

  auto picture = std::make_shared<platform::BitmapData>(4, 4);
  Script::changeBackgroundImage(one, picture);
  ASSERT_NE(one->bitmap, nullptr);
  EXPECT_EQ(one->bitmap->bitmapData(), picture);
  // A null image leaves the current picture in place instead of blanking the layer.
  Script::changeBackgroundImage(one, nullptr);
  EXPECT_EQ(one->bitmap->bitmapData(), picture);
  Script::changeBackgroundImage(front, picture);
}

TEST_F(BackgroundApi, LayerFadesClampAndReuseOneTween) {
  struct Case {
    RegularLayer* target;
    // Alpha values, where 1 is opaque. Some targets lie outside 0 to 1 on purpose: 3 must end as
    // 100 percent and -1 as 0.
    double from, to, seconds;
    double expected;  // percent, once the fade has run
  };
  Script::addBackgroundFromImage(std::make_shared<platform::BitmapData>(8, 8), false, "Sky", 0);
  RegularLayer* sky = e->getLayerByName("Sky");
  RegularLayer* front = layer("Front");
  const std::vector<Case> cases{
      {front, 1, 0.5, 2, 50},  {front, 0, 3, 0.5, 100}, {sky, 1, -1, 0.3, 0},
      {sky, 0.2, 0.8, 1, 80},  {front, 0.4, 0.4, 1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target->layerName + " to " + std::to_string(c.to));
    c.target->setAlpha(c.from);
    Script::fadeTileLayerTo(c.target, c.to, c.seconds);
    // An update advances 10 ms, so a second takes 100 updates. The extra one carries the tween
    // past its end even if the product is cut down: 2 s gives 201 updates, or 2010 ms.
    const int steps = static_cast<int>(c.seconds * 100) + 1;
    for (int i = 0; i < steps; ++i) TweenManager::update(10);
    EXPECT_NEAR(Script::getTileLayerOpacity(c.target), c.expected, 1e-9);
    EXPECT_GE(c.target->alpha(), 0);
    EXPECT_LE(c.target->alpha(), 1);
  }
  // Half way through a fade, hiding the layer and fading again starts from 0.
  front->setAlpha(1);
  Script::fadeTileLayerTo(front, 0, 1);
  for (int i = 0; i < 50; ++i) TweenManager::update(10);
  // 50 updates are 500 of 1000 ms, and the fade is linear, so alpha has gone from 1 to 0.5.
  EXPECT_NEAR(Script::getTileLayerOpacity(front), 50, 1e-9);
  Script::hideTileLayer(front);
  Script::fadeTileLayerTo(front, 1, 1);
  for (int i = 0; i < 25; ++i) TweenManager::update(10);
  // 250 of 1000 ms on the way from 0 to 1 gives 25 percent. Had the new fade started from the half
  // opacity reached before hiding, this would read 62.5.
  EXPECT_NEAR(Script::getTileLayerOpacity(front), 25, 1e-9);
  EXPECT_EQ(Script::getTileLayerOpacity(nullptr), 0);
  Script::fadeTileLayerTo(nullptr, 1, 1);
}

TEST_F(BackgroundApi, BlendModesReachTheTilesOfActorLayersOnly) {
  Layer* front = layer("Front");
  ASSERT_NE(front->tiles, nullptr);
  // The test needs only some mode that differs from the default, so that both setting it and going
  // back can be seen.
  const int add = platform::BlendMode::NORMAL + 1;
  Script::setBlendModeForLayer(front, add);
  EXPECT_EQ(front->blendMode(), add);
  EXPECT_EQ(front->tiles->blendMode(), add);
  // An absent mode means NORMAL, and it has to reach the tiles as well as the layer, or the two
  // would be drawn with different blends.
  Script::setBlendModeForLayer(front, std::nullopt);
  EXPECT_EQ(front->blendMode(), platform::BlendMode::NORMAL);
  EXPECT_EQ(front->tiles->blendMode(), platform::BlendMode::NORMAL);
  // The other actor layer is left alone.
  EXPECT_EQ(layer("Back")->blendMode(), platform::BlendMode::NORMAL);

  Script::addBackgroundFromImage(std::make_shared<platform::BitmapData>(8, 8), false, "Sky", 0);
  RegularLayer* sky = e->getLayerByName("Sky");
  Script::setBlendModeForLayer(sky, add);
  EXPECT_EQ(sky->blendMode(), add);
  Script::setBlendModeForLayer(nullptr, add);
}

// The targets are compared by address: drawing must go to the very graphics object of the chosen
// overlay, not to a copy of it.
TEST_F(BackgroundApi, DrawingLayerFollowsActorLayersAndTheSceneLayer) {
  ASSERT_NE(e->g, nullptr);
  Layer* back = layer("Back");
  Script::setDrawingLayer(back);
  EXPECT_EQ(e->g->graphics.get(), &back->overlay->graphics());
  // A background layer or a null actor changes nothing.
  Script::addBackgroundFromImage(std::make_shared<platform::BitmapData>(8, 8), false, "Sky", 0);
  Script::setDrawingLayer(e->getLayerByName("Sky"));
  Script::setDrawingLayerToActorLayer(nullptr);
  // Still Back's overlay, so neither refused call moved the target or cleared it.
  EXPECT_EQ(e->g->graphics.get(), &back->overlay->graphics());
  Script::setDrawingLayerToSceneLayer();
  EXPECT_EQ(e->g->graphics.get(), &e->transitionLayer->graphics());

  auto* coin = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::COIN_TYPE).get());
  models::Actor* a = e->createActorOfType(coin, 0, 0, 0);
  ASSERT_NE(a, nullptr);
  Script::setDrawingLayerToActorLayer(a);
  // Compared with the layer the actor reports, so the check holds whichever layer the engine
  // placed it on.
  EXPECT_EQ(e->g->graphics.get(), &a->layer->overlay->graphics());
}

TEST_F(BackgroundApi, ShakeDefaultsAndTheBareFlagOfPause) {
  // By name with no arguments, as with none given directly.
  Script::staticClass().getStatic("startShakingScreen").call({});
  EXPECT_TRUE(e->isShaking);
  EXPECT_EQ(e->shakeIntensity, 0.05);
  // The timer counts milliseconds while the script passes seconds: the default of half a second is
  // stored as 500, and 1.25 below as 1250.
  EXPECT_EQ(e->shakeTimer, 500);
  Script::stopShakingScreen();
  EXPECT_FALSE(e->isShaking);
  Script::startShakingScreen();
  EXPECT_EQ(e->shakeTimer, 500);
  Script::startShakingScreen(0.2, 1.25);
  EXPECT_EQ(e->shakeIntensity, 0.2);
  EXPECT_EQ(e->shakeTimer, 1250);
  Script::stopShakingScreen();
  EXPECT_EQ(e->master->x(), 0);

  // The hero type is pausable.
  auto* hero = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::HERO_TYPE).get());
  models::Actor* a = e->createActorOfType(hero, 0, 0, 0);
  ASSERT_NE(a, nullptr);
  // The pause checks below mean something only for a pausable actor, so the test stops here if the
  // type is not one.
  ASSERT_TRUE(a->isPausable());
  Script::pauseAll();
  EXPECT_TRUE(e->isPaused());
  // pauseAll raises the engine's flag but leaves the actor running; only pause, further down,
  // reaches the actor itself.
  EXPECT_FALSE(a->isPaused());
  Script::unpauseAll();
  EXPECT_FALSE(e->isPaused());
  Script::pause();
  EXPECT_TRUE(a->isPaused());
  Script::unpause();
  EXPECT_FALSE(a->isPaused());
  // This flag is static and would carry over into later tests if unpause left it set.
  EXPECT_FALSE(Engine::paused);
}

TEST_F(BackgroundApi, MarginsAreCutAndEveryLoadSetsThemBack) {
  // The arguments go top, left, bottom, right. Fractions are dropped, not rounded: 32.9 is stored
  // as 32.
  Script::setOffscreenTolerance(0, 32.9, 0, 32);
  EXPECT_EQ(Engine::paddingTop, 0);
  EXPECT_EQ(Engine::paddingLeft, 32);
  EXPECT_EQ(Engine::paddingBottom, 0);
  EXPECT_EQ(Engine::paddingRight, 32);
  Script::switchScene(1);
  // The switch takes effect during later frames, not in the call, so frames are run until scene 1
  // is current. The limit of ten keeps a failed switch from looping forever.
  for (int i = 0; i < 10 && Script::getCurrentScene() != 1; ++i) f.frame(100);
  ASSERT_EQ(Script::getCurrentScene(), 1);
  // The margins are static and would otherwise survive the change of scene. Only left and right
  // are checked because only they were set to something other than 0.
  EXPECT_EQ(Engine::paddingLeft, 0);
  EXPECT_EQ(Engine::paddingRight, 0);
}

}  // namespace
}  // namespace kettrin
