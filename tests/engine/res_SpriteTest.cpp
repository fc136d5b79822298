// Sprites and animations: strips cut into frames at the asset scale, durations as stored and
// floored, boxes and fixture definitions of the sprite reader, the shared animation clocks,
// missing images and atlas-driven loading.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/SpriteReader.h"
#include "engine/io/mbs/Typedefs.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Hitbox.h"
#include "mbs/io/MbsReader.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "platform/bitmap/BitmapData.h"
#include "res_Support.h"
#include "tools/mbswriter/MbsWriter.h"

using namespace kettrin;
using namespace kettrin::models;
using namespace kettrin::models::actor;
using namespace kettrin::io::mbs;
using kettrin::testing::FixtureGame;
using res_test::ResourceTest;

namespace {

// The whole numbers of an animation's durations list.
std::vector<int32_t> spriteDurations(const platform::ListPtr& list) {
  std::vector<int32_t> out;
  if (list) {
    for (const platform::Value& v : *list) out.push_back(v.intValue());
  }
  return out;
}

class SpriteTest : public ResourceTest {
 protected:
  Sprite* sprite(int32_t id) { return dynamic_cast<Sprite*>(Data::get()->resources->get(id).get()); }
  Animation& walk() { return *sprite(Ids::HERO_SPRITE)->animations.at(Ids::WALK_ANIMATION); }
  Animation& idle() { return *sprite(Ids::HERO_SPRITE)->animations.at(Ids::IDLE_ANIMATION); }
  // An animation of the coin sprite, whose atlas is not active, so nothing loads.
  std::unique_ptr<Animation> clock(std::vector<int32_t> durations, int32_t frames, bool looping, bool sync = true) {
    return std::make_unique<Animation>(5, "Clock", sprite(Ids::COIN_SPRITE), nullptr, nullptr, looping, sync, 10, 10, 0,
                                       0, std::move(durations), frames, frames, 1);
  }
};

// An animation record with one shape per entry: a polygon of the given points, or a circle.
struct ShapeSpec {
  std::vector<std::pair<double, double>> points;  // empty: a circle of radius 4 at (1, 2)
  bool sensor = false;
};

struct WrittenAnimation {
  std::shared_ptr<MbsReader> reader;
  std::shared_ptr<MbsAnimation> view;
};

WrittenAnimation animationRecord(const std::vector<ShapeSpec>& specs, int32_t width = 100, int32_t across = 3) {
  auto w = MbsWriter::create(Typedefs::get());
  MbsAnimation a(w);
  a.allocateNew();
  a.setId(3);
  a.setName("Test");
  a.setWidth(width);
  a.setHeight(40);
  a.setAcross(across);
  a.setDown(1);
  a.setNumFrames(across);
  auto& durations = a.createDurations(4);
  for (int32_t d : {105, 99, 5, -5}) durations.writeInt(d);
  auto& shapes = a.createShapes(static_cast<int32_t>(specs.size()));
  int32_t id = 0;
  for (const auto& spec : specs) {
    MbsAnimShape& s = shapes.getNextObject();
    s.setId(id++);
    s.setGroupID(7);
    s.setSensor(spec.sensor);
    if (spec.points.empty()) {
      MbsCircle c(w);
      c.allocateNew();
      c.setRadius(4);
      c.getPosition().setX(1);
      c.getPosition().setY(2);
      s.setShape(c);
    } else {
      MbsPolygon p(w);
      p.allocateNew();
      auto& pts = p.createPoints(static_cast<int32_t>(spec.points.size()));
      for (auto [x, y] : spec.points) {
        MbsPoint& pt = pts.getNextObject();
        pt.setX(x);
        pt.setY(y);
      }
      s.setShape(p);
    }
  }
  w->setRoot(a);
  auto r = MbsReader::create(Typedefs::get(), false, true);
  r->readData(w->toBytes(), "animation.mbs");
  return {r, r->getRoot().as<MbsAnimation>()};
}

}  // namespace

TEST_F(SpriteTest, StripsAreCutIntoFramesLeftToRightRowByRow) {
  Sprite* hero = sprite(Ids::HERO_SPRITE);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->width(), 16);
  EXPECT_EQ(hero->height(), 24);
  // Built while its atlas is active: loaded before the reader returned.
  Animation& w = walk();
  ASSERT_TRUE(w.graphicsLoaded);
  ASSERT_EQ(w.frames.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const auto& f = *w.frames[static_cast<std::size_t>(i)];
    ASSERT_EQ(f.width(), 16);
    ASSERT_EQ(f.height(), 24);
    EXPECT_EQ(f.getPixel32(0, 0), FixtureGame::walkFrameColor(i)) << i;
    EXPECT_EQ(f.getPixel32(15, 23), FixtureGame::walkFrameColor(i)) << i;
  }
  // A single frame is the strip image itself.
  ASSERT_EQ(idle().frames.size(), 1u);
  EXPECT_EQ(idle().frames[0]->width(), 16);
  EXPECT_EQ(idle().frames[0]->getPixel32(5, 5), 0xFF808080u);
  EXPECT_EQ(idle().originX, 8);
  EXPECT_EQ(idle().originY, 12);
}

TEST_F(SpriteTest, FramesAreMadeAtTheirFirstUseTogetherFromOneReadingOfTheirStrip) {
  Animation& w = walk();
  ASSERT_EQ(w.frames.size(), 4u);
  ASSERT_TRUE(w.graphicsLoaded);
  // Loaded from a whole file, nothing decoded yet: every frame waits for its first use.
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(w.frames[i]->cpuCopyReleased()) << i;
    EXPECT_EQ(w.frames[i]->width(), 16) << i;
  }
  // The first use of one brings back its siblings too.
  EXPECT_EQ(w.frames[2]->getPixel32(3, 3), FixtureGame::walkFrameColor(2));
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(w.frames[i]->cpuCopyReleased()) << i;
    EXPECT_EQ(w.frames[i]->pixels().front(), FixtureGame::walkFrameColor(static_cast<int>(i))) << i;
    EXPECT_EQ(w.frames[i]->pixels().back(), FixtureGame::walkFrameColor(static_cast<int>(i))) << i;
  }
  // Frames 0 and 1 drawn: on the card, their copies let go there.
  for (std::size_t i : {0u, 1u}) {
    w.frames[i]->setGpuImage(std::make_unique<platform::GpuImage>());
    ASSERT_TRUE(w.frames[i]->releaseCpuCopy()) << i;
  }
  // Frame 1 used again is made alone: its sibling on the card is left there.
  EXPECT_EQ(w.frames[1]->getPixel32(3, 3), FixtureGame::walkFrameColor(1));
  EXPECT_TRUE(w.frames[0]->cpuCopyReleased());
  // Its strip gone from the disk: a frame made again reads as transparent, and says so.
  game.removeAsset("graphics/1x/sprite-10-" + std::to_string(Ids::WALK_ANIMATION) + ".png");
  EXPECT_EQ(w.frames[0]->getPixel32(0, 0), 0u);
  EXPECT_EQ(w.frames[0]->pixels().size(), 16u * 24u);
  EXPECT_TRUE(log.has("Cannot read image assets/graphics/1x/sprite-10-")) << log.lines.back();
  EXPECT_EQ(w.frames[3]->getPixel32(0, 0), FixtureGame::walkFrameColor(3));
}

TEST_F(SpriteTest, FramesAreCutAtTheAssetScale) {
  platform::BitmapData strip(48, 72, true, 0);
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 48; ++x) strip.setPixel32(x, y, FixtureGame::walkFrameColor(x / 24 + 2 * (y / 36)));
  game.writeAsset("graphics/1.5x/sprite-10-1.png", strip.encodePng());
  Engine::IMG_BASE = "1.5x";
  Engine::SCALE = 1.5;
  Animation& w = walk();
  ASSERT_TRUE(w.graphicsLoaded);
  for (int i = 0; i < 4; ++i) {
    const auto& f = *w.frames[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.width(), 24);
    EXPECT_EQ(f.height(), 36);
    EXPECT_EQ(f.getPixel32(23, 35), FixtureGame::walkFrameColor(i)) << i;
  }
  // The logical frame size stays.
  EXPECT_EQ(w.frameWidth, 16);
  // No 1.5x image of the idle strip: logged, shown as the placeholder.
  EXPECT_FALSE(idle().graphicsLoaded);
  EXPECT_EQ(idle().frames[0], Animation::UNLOADED);
  EXPECT_TRUE(log.has("graphics/1.5x/sprite-10-0.png"));
}

TEST_F(SpriteTest, DurationsAreFlooredToTenMilliseconds) {
  EXPECT_EQ(spriteDurations(walk().durations), (std::vector<int32_t>{100, 90, 0, 100}));
  EXPECT_EQ(spriteDurations(idle().durations), (std::vector<int32_t>{100}));
  auto rec = animationRecord({});
  io::SpriteReader reader;
  auto a = reader.readAnimation(*rec.view, nullptr);
  EXPECT_EQ(spriteDurations(a->durations), (std::vector<int32_t>{100, 90, 0, -10}));
  // 100 / 3 truncated.
  EXPECT_EQ(a->frameWidth, 33);
}

TEST_F(SpriteTest, HitboxesAndFixtureDefinitionsOfTheFixture) {
  Animation& a = idle();
  ASSERT_NE(a.simpleShapes, nullptr);
  // The circle gives no box.
  ASSERT_EQ(a.simpleShapes->size(), 1u);
  const auto& box = *a.simpleShapes->at(0);
  EXPECT_EQ(box.get_width(), 10);
  EXPECT_EQ(box.get_height(), 20);
  EXPECT_EQ(box.get_x(), 2);
  EXPECT_EQ(box.get_y(), 3);
  EXPECT_TRUE(box.solid);
  EXPECT_EQ(box.groupID, GameModel::INHERIT_ID);

  ASSERT_NE(a.physicsShapes, nullptr);
  ASSERT_EQ(a.physicsShapes->size(), 2u);
  const FixtureDef& polygonDef = *a.physicsShapes->at(0);
  EXPECT_EQ(polygonDef.density, 1.5);
  EXPECT_EQ(polygonDef.friction, 0.25);
  EXPECT_EQ(polygonDef.restitution, 0.75);
  EXPECT_FALSE(polygonDef.isSensor);
  EXPECT_EQ(polygonDef.groupID, GameModel::INHERIT_ID);
  const auto* polygon = dynamic_cast<const physics::KpPolygonShape*>(polygonDef.shape);
  ASSERT_NE(polygon, nullptr);
  ASSERT_EQ(polygon->getVertexCount(), 4);
  // Centred on the 16 x 24 frame, in physics units.
  const double expected[4][2] = {{-0.6, -0.9}, {0.4, -0.9}, {0.4, 1.1}, {-0.6, 1.1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(polygon->getVertices()[i].x, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(polygon->getVertices()[i].y, expected[i][1], 1e-12) << i;
  }
  const FixtureDef& circleDef = *a.physicsShapes->at(1);
  EXPECT_TRUE(circleDef.isSensor);
  EXPECT_EQ(circleDef.groupID, 4);
  const auto* circle = dynamic_cast<const physics::KpCircleShape*>(circleDef.shape);
  ASSERT_NE(circle, nullptr);
  EXPECT_DOUBLE_EQ(circle->m_radius, 0.5);
  EXPECT_NEAR(circle->m_p.x, 0.0, 1e-12);
  EXPECT_NEAR(circle->m_p.y, -0.3, 1e-12);
}

TEST_F(SpriteTest, BoxesComeFromFourPointPolygonsOnly) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> points;
    int32_t w, h, x, y;
  } cases[] = {
      {"listed from the smallest corner", {{2, 3}, {12, 3}, {12, 23}, {2, 23}}, 10, 20, 2, 3},
      {"listed from another corner", {{12, 3}, {12, 23}, {2, 23}, {2, 3}}, 10, 20, 12, 3},
      {"left of the origin", {{-10, 1}, {-4, 1}, {-4, 5}, {-10, 5}}, 10, 4, -10, 1},
      {"fractional", {{2.7, 1}, {12.2, 1}, {12.2, 6}, {2.7, 6}}, 10, 5, 2, 1},
  };
  io::SpriteReader reader;
  for (const auto& c : cases) {
    auto rec = animationRecord({{c.points, false}, {c.points, true}});
    auto boxes = reader.readSimpleShapes(*rec.view, 33, 40);
    ASSERT_EQ(boxes->size(), 2u) << c.what;
    const auto& b = *boxes->at(0);
    EXPECT_EQ(b.get_width(), c.w) << c.what;
    EXPECT_EQ(b.get_height(), c.h) << c.what;
    EXPECT_EQ(b.get_x(), c.x) << c.what;
    EXPECT_EQ(b.get_y(), c.y) << c.what;
    EXPECT_EQ(b.groupID, 7);
    EXPECT_TRUE(b.solid);
    EXPECT_FALSE(boxes->at(1)->solid) << "a sensor is not solid";
  }
  // Three and five points and circles give no box, but physics fixtures all the same.
  auto rec = animationRecord({{{{0, 0}, {10, 0}, {0, 10}}}, {{{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}}}, {{}, true}});
  EXPECT_TRUE(reader.readSimpleShapes(*rec.view, 33, 40)->empty());
  auto fixtures = reader.readShapes(*rec.view, 33, 40);
  ASSERT_EQ(fixtures->size(), 3u);
  EXPECT_TRUE(fixtures->at(2)->isSensor);
  // The circle is centred on the 33 x 40 frame: (1 + 4 - 16.5, 2 + 4 - 20) pixels.
  const auto* circle = dynamic_cast<const physics::KpCircleShape*>(fixtures->at(2)->shape);
  ASSERT_NE(circle, nullptr);
  EXPECT_NEAR(circle->m_p.x, -1.15, 1e-12);
  EXPECT_NEAR(circle->m_p.y, -1.4, 1e-12);
}

TEST_F(SpriteTest, SharedClocksStepOneFrameAtMostPerStep) {
  auto a = clock({100, 100}, 2, true);
  for (int i = 0; i < 10; ++i) a->update(10);
  EXPECT_EQ(a->sharedFrameIndex, 0);
  a->update(10);
  EXPECT_EQ(a->sharedFrameIndex, 1);
  EXPECT_DOUBLE_EQ(a->sharedTimer, 10);

  auto big = clock({100, 100}, 2, true);
  big->update(500);
  EXPECT_EQ(big->sharedFrameIndex, 1);
  EXPECT_DOUBLE_EQ(big->sharedTimer, 400);
  big->update(10);
  EXPECT_EQ(big->sharedFrameIndex, 0);

  // Not looping: stops at the last frame while the timer keeps being reduced.
  auto once = clock({10, 20}, 2, false);
  once->update(15);
  once->update(25);
  EXPECT_EQ(once->sharedFrameIndex, 1);
  EXPECT_DOUBLE_EQ(once->sharedTimer, 10);
  once->update(25);
  EXPECT_EQ(once->sharedFrameIndex, 1);
  EXPECT_DOUBLE_EQ(once->sharedTimer, 15);

  // Missing durations count as 0.
  auto short_ = clock({50}, 3, true);
  short_->update(60);
  short_->update(1);
  EXPECT_EQ(short_->sharedFrameIndex, 2);

  auto single = clock({10}, 1, true);
  single->update(100);
  EXPECT_EQ(single->sharedFrameIndex, 0);
}

TEST_F(SpriteTest, LoopingAnimationsOfTwoFramesOrMoreJoinTheSharedClocks) {
  // The fixture's hero: only the looping four-frame walk.
  Animation& w = walk();
  EXPECT_EQ(Animation::allAnimations, (std::vector<Animation*>{&w}));
  Animation* spin = sprite(Ids::COIN_SPRITE)->animations.at(0).get();
  auto unsynced = clock({100, 100}, 2, true, false);
  auto once = clock({100, 100}, 2, false);
  auto single = clock({100}, 1, true);
  EXPECT_EQ(Animation::allAnimations, (std::vector<Animation*>{&w, spin, unsynced.get()}));
  Animation::updateAll(110);
  EXPECT_EQ(w.sharedFrameIndex, 1);
  EXPECT_EQ(unsynced->sharedFrameIndex, 1);
  EXPECT_EQ(once->sharedFrameIndex, 0);
  // An animation that goes away leaves the list.
  unsynced.reset();
  EXPECT_EQ(Animation::allAnimations, (std::vector<Animation*>{&w, spin}));
  Animation::resetStatics();
  EXPECT_TRUE(Animation::allAnimations.empty());

  Animation placeholder(-1, "recyclingDefault", nullptr, nullptr, nullptr, true, true, 1, 1, 0, 0, {10}, 3, 1, 1);
  ASSERT_EQ(placeholder.frames.size(), 1u);
  EXPECT_EQ(placeholder.frames[0], Animation::UNLOADED);
  EXPECT_TRUE(Animation::allAnimations.empty());
  EXPECT_EQ(Animation::UNLOADED->width(), 1);
  EXPECT_EQ(Animation::UNLOADED->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST_F(SpriteTest, GraphicsFollowTheAtlas) {
  Sprite* coin = sprite(Ids::COIN_SPRITE);
  Animation& spin = *coin->animations.at(0);
  EXPECT_FALSE(spin.graphicsLoaded);
  EXPECT_EQ(spin.frames, (std::vector<Animation::Frame>{Animation::UNLOADED, Animation::UNLOADED}));
  EXPECT_FALSE(log.has("sprite-11-0.png"));
  EXPECT_TRUE(spin.checkImageReadable());

  // The coin's strip is missing: logged, placeholders, tried again on the next load.
  coin->loadGraphics();
  EXPECT_EQ(log.count("sprite-11-0.png"), 1);
  EXPECT_FALSE(spin.graphicsLoaded);
  coin->loadGraphics();
  EXPECT_EQ(log.count("sprite-11-0.png"), 2);
  EXPECT_EQ(log.count("Missing image assets/graphics/1x/sprite-11-0.png of animation"), 2);
  // A damaged strip is not missing: the line says it cannot be decoded, and why.
  game.writeAsset("graphics/1x/sprite-11-0.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
  coin->loadGraphics();
  ASSERT_EQ(log.count("sprite-11-0.png"), 3);
  EXPECT_TRUE(log.has("Cannot decode image assets/graphics/1x/sprite-11-0.png (")) << log.lines.back();
  EXPECT_TRUE(log.has(") of animation")) << log.lines.back();
  EXPECT_FALSE(spin.graphicsLoaded);
  game.removeAsset("graphics/1x/sprite-11-0.png");

  Animation& w = walk();
  auto first = w.frames[0];
  w.loadGraphics();
  EXPECT_EQ(w.frames[0], first);
  w.unloadGraphics();
  EXPECT_FALSE(w.graphicsLoaded);
  EXPECT_TRUE(first->disposed());
  for (const auto& f : w.frames) EXPECT_EQ(f, Animation::UNLOADED);
  w.unloadGraphics();
  sprite(Ids::HERO_SPRITE)->reloadGraphics(Ids::WALK_ANIMATION);
  EXPECT_TRUE(w.graphicsLoaded);
  EXPECT_EQ(w.frames[3]->getPixel32(1, 1), FixtureGame::walkFrameColor(3));

  // A sprite without animations.
  Sprite* late = sprite(12);
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(late->animations.empty());
  EXPECT_EQ(late->width(), 0);
}
