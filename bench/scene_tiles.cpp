// Cost of a scrolling tile layer and of reading a scene: refilling a 200 x 40-cell layer for a
// 1136 x 640 view as the camera moves (as the engine does each frame), refilling it on every
// frame (a tile changes each frame), and loading and unloading a large scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "support/FixtureGame.h"
#include "support/SceneFixture.h"

using namespace kettrin;
using namespace kettrin::models;
using namespace kettrin::models::scene;

namespace {

constexpr int COLS = 200, ROWS = 40, TILE = 32;

void screen() {
  Engine::SCALE = 1;
  Engine::IMG_BASE = "1x";
  Engine::screenWidth = 1136;
  Engine::screenHeight = 640;
  Engine::sceneWidth = COLS * TILE;
  Engine::sceneHeight = ROWS * TILE;
  Config::pixelsnap = true;
}

std::shared_ptr<Tileset> sheet(int32_t id) {
  auto set = std::make_shared<Tileset>(id, -1, "Bench", 8, 8, TILE, TILE, false);
  for (int i = 0; i < 64; ++i) {
    set->tiles.push_back(std::make_unique<Tile>(i, i % 3 == 0 ? 0 : -1, "", i, std::vector<int32_t>{0}, nullptr,
                                                nullptr, set.get()));
  }
  set->pixels = std::make_shared<platform::BitmapData>(8 * TILE, 8 * TILE);
  set->setupFLTileset();
  return set;
}

void scroll(benchmark::State& state, bool everyFrame) {
  screen();
  auto set = sheet(1);
  Scene scene(1, "Bench");
  scene.tileWidth = TILE;
  scene.tileHeight = TILE;
  scene.sceneWidth = COLS * TILE;
  scene.sceneHeight = ROWS * TILE;
  auto tiles = std::make_shared<TileLayer>(0, &scene, COLS, ROWS);
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) tiles->setTileAt(r, c, set->tiles[static_cast<std::size_t>((r * 7 + c) % 64)].get(), false);
  Layer layer(0, "Bench", 0, 1, 1, 1, 10, tiles);
  double camera = 0;
  const double limit = COLS * TILE - 1136;
  int64_t refills = 0;
  for (auto _ : state) {
    camera += 3;  // about 200 pixels a second at 65 frames a second
    if (camera > limit) camera = 0;
    layer.updatePosition(camera, 100, 10);
    if (layer.cameraMoved || everyFrame) {
      tiles->draw(static_cast<int32_t>(camera), 100);
      layer.cameraMoved = false;
      ++refills;
    }
  }
  state.counters["refills"] = benchmark::Counter(static_cast<double>(refills), benchmark::Counter::kAvgIterations);
}

void BM_ScrollTileLayer(benchmark::State& state) { scroll(state, false); }
void BM_ScrollTileLayerRefillEveryFrame(benchmark::State& state) { scroll(state, true); }

// The largest scene of the fixtures: three 200 x 40 layers full of tiles, 60 regions (half of
// them concave outlines), 40 placements and 20 terrain outlines.
void BM_LoadLargeScene(benchmark::State& state) {
  screen();
  kettrin::testing::FixtureGame game;
  Data::get()->resources->set(70, sheet(70));
  kettrin::testing::SceneSpec spec;
  spec.id = 2;
  spec.width = COLS * TILE;
  spec.height = ROWS * TILE;
  spec.tileWidth = TILE;
  spec.tileHeight = TILE;
  tools::ScnWriter scn;
  for (int l = 0; l < 3; ++l) {
    spec.layers.push_back(kettrin::testing::SceneSpec::interactive(l, "L" + std::to_string(l), l));
    std::vector<tools::ScnWriter::Cell> cells(COLS * ROWS);
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = {70, static_cast<int16_t>((i / 3 + l) % 64), 0};
    scn.addLayer(l, cells);
  }
  for (int i = 0; i < 60; ++i) {
    kettrin::testing::SceneSpec::Region r;
    r.id = i;
    r.x = i * 40;
    if (i % 2 == 0) {
      r.points = {{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 40}, {0, 40}};
      r.width = 100;
      r.height = 40;
    } else {
      r.radius = 16;
    }
    spec.regions.push_back(r);
  }
  for (int i = 0; i < 40; ++i) {
    kettrin::testing::SceneSpec::Placement p;
    p.aid = i;
    p.x = i * 50;
    p.typeID = kettrin::testing::FixtureGame::Ids::HERO_TYPE;
    spec.actors.push_back(p);
  }
  for (int i = 0; i < 20; ++i) spec.wireframes.push_back({i * 100.0, 1000, {{0, 0}, {90, 0}, {90, 30}, {0, 30}}});
  kettrin::testing::writeScene(game, spec, &scn);
  platform::log::setEnabled(false);  // two lines per convex piece of every polygon region
  Scene scene(2, "Large");
  for (auto _ : state) {
    scene.load();
    benchmark::DoNotOptimize(scene.layers->size());
    scene.unload();
  }
  platform::log::setEnabled(true);
  GameModel::resetStatics();
  Data::resetStatics();
}

}  // namespace

BENCHMARK(BM_ScrollTileLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollTileLayerRefillEveryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLargeScene)->Unit(benchmark::kMillisecond);
