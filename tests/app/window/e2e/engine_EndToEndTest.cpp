// The real program on a fixture game, with a window. Scene 0 (a red colour background under a
// green picture, a row of yellow tiles, heroes with dynamic bodies falling onto the tiles) runs
// until its scene behaviour switches to scene 1 (blue, half the row of tiles, coins). Both
// scenes must show on screen and in the log, and nothing of scene 0 may be left: no actor, no
// body, no picture, no tile, no behaviour and no listener of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "tests/app/window/ProgramRun.h"
#include "app/Universal.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/app/Application.h"
#include "platform/app/Screenshot.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Log.h"
#include "tests/support/FixtureGame.h"
#include "tests/support/PixelNear.h"
#include "tests/support/SceneFixture.h"

namespace scripts {

// The scene behaviour of scene 0: counts the frames drawn and switches to scene 1 at the
// SWITCH_FRAME-th. `live` counts the instances that exist.
class Design_103_103_SwitchAfterFrames : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(Design_103_103_SwitchAfterFrames, SceneScript)
  static constexpr int SWITCH_FRAME = 120;
  static inline int live = 0;
  static inline int framesDrawn = 0;
  static inline int switches = 0;

  struct Alive {
    Alive() { ++live; }
    ~Alive() { --live; }
  } alive;

  void init() override {
    using kettrin::behavior::DrawingList;
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t x, int32_t y, DrawingList&) {
      if (wrapper != nullptr && !wrapper->enabled) return;
      if (x != 0 || y != 0) return;
      if (++framesDrawn == SWITCH_FRAME) {
        ++switches;
        switchScene(1);
      }
    });
  }
  void forwardMessage(const std::string&) override {}
};

}  // namespace scripts

KETTRIN_REGISTER(scripts::Design_103_103_SwitchAfterFrames, "scripts.Design_103_103_SwitchAfterFrames",
                 kettrin::behavior::SceneScript) {}

namespace {

using kettrin::Engine;
using kettrin::testing::FixtureGame;
using kettrin::testing::SceneSpec;
using Switcher = scripts::Design_103_103_SwitchAfterFrames;

constexpr int32_t SWITCHER_BEHAVIOR = 103;
constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, YELLOW = 0xFFFF00;
// The scenes are 36 x 20 cells of 16 pixels; the window shows them at twice their size.
constexpr int COLUMNS = 36, ROWS = 20, CELL = 16, ZOOM = 2;
// The picture of scene 0 covers its top-left 200 x 100 pixels.
constexpr int PICTURE_W = 200, PICTURE_H = 100;

// The picture and the tileset sheet (tile 0 yellow, tile 1 magenta) at every asset scale the
// screen may choose.
void writeImages(const FixtureGame& game) {
  const std::vector<std::pair<std::string, double>> bases = {{"1x", 1}, {"1.5x", 1.5}, {"2x", 2}, {"3x", 3}, {"4x", 4}};
  for (const auto& [base, scale] : bases) {
    const int cell = static_cast<int>(CELL * scale);
    platform::BitmapData sheet(2 * cell, cell, true, 0xFF000000 | YELLOW);
    sheet.fillRect(platform::Rectangle(cell, 0, cell, cell), 0xFFFF00FF);
    game.writeAsset("graphics/" + base + "/tileset-" + std::to_string(FixtureGame::Ids::GROUND_TILESET) + ".png",
                    sheet.encodePng());
    platform::BitmapData picture(static_cast<int>(PICTURE_W * scale), static_cast<int>(PICTURE_H * scale), true,
                                 0xFF000000 | GREEN);
    game.writeAsset("graphics/" + base + "/background-" + std::to_string(FixtureGame::Ids::HILLS_BACKGROUND) + "-0.png",
                    picture.encodePng());
  }
}

// A scene of one colour background, optionally the picture, the actor layer "Main" with
// `tiles` tiles of tile 0 from the left of the bottom row, and `count` actors of a type.
void writeTestScene(const FixtureGame& game, int32_t id, int32_t color, bool picture, int tiles, int32_t typeID,
                    int count, std::vector<int32_t> behaviors) {
  SceneSpec s;
  s.id = id;
  s.width = COLUMNS * CELL;
  s.height = ROWS * CELL;
  s.tileWidth = CELL;
  s.tileHeight = CELL;
  s.gravityY = 10;
  s.behaviors = std::move(behaviors);
  SceneSpec::Layer bg;
  bg.kind = SceneSpec::LayerKind::Color;
  bg.color1 = static_cast<int32_t>(color);
  s.layers.push_back(bg);
  int32_t order = 0;
  s.layers.push_back(SceneSpec::interactive(0, "Main", order++));
  if (picture) s.layers.push_back(SceneSpec::image(1, "Hills", order++, FixtureGame::Ids::HILLS_BACKGROUND));
  for (int i = 0; i < count; ++i) {
    SceneSpec::Placement p;
    p.aid = 10 * (id + 1) + i;
    p.x = 240 + 60 * i;
    p.y = 150;
    p.typeID = typeID;
    s.actors.push_back(p);
  }
  std::vector<kettrin::tools::ScnWriter::Cell> cells(COLUMNS * ROWS);
  for (int c = 0; c < tiles; ++c) {
    cells[static_cast<std::size_t>((ROWS - 1) * COLUMNS + c)] = {FixtureGame::Ids::GROUND_TILESET, 0, 0};
  }
  kettrin::tools::ScnWriter scn;
  scn.addLayer(0, cells);
  writeScene(game, s, &scn);
}

// What the frame service saw of one scene.
struct Seen {
  int32_t sceneID = -1;
  uint32_t background = 0, picture = 0, tileLeft = 0, tileRight = 0;
  std::set<int32_t> actorTypes;
  int actors = 0;
  // Bodies with an owner that is neither the camera nor a live actor.
  int strayBodies = -1;
  int dynamicBodies = 0;
  std::size_t backgroundLayers = 0;
  bool switcherPresent = false;
  std::size_t drawingListeners = 0;
};

Seen look(Engine& e, platform::Window& window) {
  Seen s;
  platform::Screenshot shot = platform::Screenshot::capture(window);
  auto at = [&](int x, int y) { return shot.pixel(x * ZOOM, y * ZOOM) & 0xFFFFFF; };
  s.sceneID = e.scene ? e.scene->ID : -1;
  s.background = at(400, 60);
  s.picture = at(PICTURE_W / 2, PICTURE_H / 2);
  const int bottom = (ROWS - 1) * CELL + CELL / 2;
  s.tileLeft = at(CELL / 2, bottom);
  s.tileRight = at((COLUMNS - 2) * CELL + CELL / 2, bottom);
  std::set<const physics::KpActor*> live{static_cast<const physics::KpActor*>(e.camera)};
  for (auto& [id, a] : *e.allActors) {
    ++s.actors;
    s.actorTypes.insert(a->typeID);
    live.insert(a);
  }
  s.strayBodies = 0;
  for (physics::KpBody* b = e.world ? e.world->getBodyList() : nullptr; b; b = b->getNext()) {
    if (b->getUserData() != nullptr && !live.count(b->getUserData())) ++s.strayBodies;
    if (b->getType() == physics::KpBody::kp_dynamicBody) ++s.dynamicBodies;
  }
  s.backgroundLayers = e.backgroundLayers ? e.backgroundLayers->size() : 0;
  s.switcherPresent = e.behaviors && e.behaviors->hasBehavior("SwitchAfterFrames");
  s.drawingListeners = e.whenDrawingListeners ? e.whenDrawingListeners->size() : 0;
  return s;
}

::testing::AssertionResult near(uint32_t actual, uint32_t expected) {
  return kettrin::testing::pixelNear(0xFF000000 | actual, 0xFF000000 | expected, 3, false);
}

TEST(EngineEndToEndTest, ABehaviourSwitchesScenesAndTheFirstLeavesNothingBehind) {
  FixtureGame game;
  game.writeAsset("data/behaviors.mbs",
                  FixtureGame::behaviorsFile({{SWITCHER_BEHAVIOR, "SwitchAfterFrames",
                                               "scripts.Design_103_103_SwitchAfterFrames", "scene"}}));
  writeImages(game);
  writeTestScene(game, 0, static_cast<int32_t>(RED), true, COLUMNS, FixtureGame::Ids::HERO_TYPE, 3,
                 {SWITCHER_BEHAVIOR});
  writeTestScene(game, 1, static_cast<int32_t>(BLUE), false, COLUMNS / 2, FixtureGame::Ids::COIN_TYPE, 2, {});
  Switcher::framesDrawn = 0;
  Switcher::switches = 0;

  std::vector<std::string> lines;
  int frames = 0;
  int firstSceneFrames = 0, secondSceneFrames = 0;
  int liveInFirst = -1;
  Seen first, second;

  ApplicationMain::makeApplication = [&] {
    auto app = std::make_unique<platform::Application>();
    platform::Application* raw = app.get();
    app->addFrameService([&, raw] {
      ++frames;
      if (frames == 1) {
        // The shipped configuration is in release mode; this run wants the log.
        platform::log::setEnabled(true);
        platform::log::setSink([&lines](const std::string& line, bool) { lines.push_back(line); });
        kettrin::Config::initSceneID = 0;
      }
      if (frames > 2000) raw->exit(99);  // the engine never came, or the switch never happened
      Engine* e = Engine::engine;
      if (e == nullptr || e->scene == nullptr) return;
      if (e->scene->ID == 0 && ++firstSceneFrames == Switcher::SWITCH_FRAME / 2) {
        // Half way: the heroes have fallen onto the tiles.
        first = look(*e, *raw->window());
        liveInFirst = Switcher::live;
      }
      if (e->scene->ID == 1 && ++secondSceneFrames == 150) {
        second = look(*e, *raw->window());
        raw->exit(0);
      }
    });
    return app;
  };

  EXPECT_EQ(ApplicationMain::main(), 0);

  // Scene 0 was shown: colour, picture, the full row of tiles, three heroes with bodies, and
  // its behaviour running.
  EXPECT_EQ(first.sceneID, 0);
  EXPECT_TRUE(near(first.background, RED));
  EXPECT_TRUE(near(first.picture, GREEN));
  EXPECT_TRUE(near(first.tileLeft, YELLOW));
  EXPECT_TRUE(near(first.tileRight, YELLOW));
  EXPECT_EQ(first.actorTypes, (std::set<int32_t>{FixtureGame::Ids::HERO_TYPE}));
  EXPECT_EQ(first.actors, 3);
  EXPECT_EQ(first.dynamicBodies, 3);
  EXPECT_EQ(first.backgroundLayers, 1u);
  EXPECT_TRUE(first.switcherPresent);
  EXPECT_EQ(first.drawingListeners, 1u);
  EXPECT_EQ(liveInFirst, 1);

  // The behaviour made the switch, once, and scene 0 ended a few frames after it.
  EXPECT_EQ(Switcher::switches, 1);
  EXPECT_GE(Switcher::framesDrawn, Switcher::SWITCH_FRAME);
  EXPECT_LE(firstSceneFrames, Switcher::SWITCH_FRAME + 10);

  // Scene 1 was shown, and nothing of scene 0 is left.
  EXPECT_EQ(second.sceneID, 1);
  EXPECT_TRUE(near(second.background, BLUE));
  EXPECT_TRUE(near(second.picture, BLUE)) << "the picture of scene 0 is gone";
  EXPECT_TRUE(near(second.tileLeft, YELLOW));
  EXPECT_TRUE(near(second.tileRight, BLUE)) << "the tiles of scene 0 are gone";
  EXPECT_EQ(second.actorTypes, (std::set<int32_t>{FixtureGame::Ids::COIN_TYPE}));
  EXPECT_EQ(second.actors, 2);
  EXPECT_EQ(second.strayBodies, 0);
  EXPECT_EQ(second.dynamicBodies, 0);
  EXPECT_EQ(second.backgroundLayers, 0u);
  EXPECT_FALSE(second.switcherPresent);
  EXPECT_EQ(second.drawingListeners, 0u);
  EXPECT_EQ(Switcher::live, 0) << "the behaviour of scene 0 still exists";

  auto logged = [&](const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("Switching to scene 1"));
  // The heroes' own behaviours have no class in this program; the scene's has one.
  EXPECT_FALSE(logged("Could not init Behavior: SwitchAfterFrames"));

  kettrin::testing::endProgramRun();
}

}  // namespace
