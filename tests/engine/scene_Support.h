#pragma once
// Shared set-up of the scene-model suites: the fixture game as asset root, the engine's
// screen and scale statics, tilesets made in code and filed among the game's resources, and
// solid-colour images.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FixtureGame.h"
#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "platform/bitmap/BitmapData.h"

namespace kettrin::testing {

class SceneSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SCALE = 1;
    Engine::IMG_BASE = "1x";
    Engine::screenWidth = 128;
    Engine::screenHeight = 64;
    Engine::sceneWidth = 320;
    Engine::sceneHeight = 160;
    Engine::NO_PHYSICS = false;
    Engine::paused = false;
    Engine::cameraX = 0;
    Engine::cameraY = 0;
    Config::pixelsnap = true;
    Config::antialias = false;
    Config::disposeImages = false;
  }
  void TearDown() override {
    models::scene::TileLayer::resetStatics();
    models::GameModel::resetStatics();
    Data::resetStatics();
  }

  // Files a resource made in code under its ID, as if the data had built it.
  template <class R>
  R* file(std::shared_ptr<R> resource) {
    R* raw = resource.get();
    Data::get()->resources->set(resource->ID, resource);
    return raw;
  }

  // A tileset without atlas; tiles[i] gets frame index i and the given durations.
  static std::shared_ptr<models::scene::Tileset> tileset(int32_t id, int tiles, int tileSize = 16,
                                                        std::vector<int32_t> durations = {0},
                                                        int32_t collision = -1) {
    auto set = std::make_shared<models::scene::Tileset>(id, -1, "Set " + std::to_string(id), 2, 2, tileSize, tileSize,
                                                        false);
    for (int i = 0; i < tiles; ++i) {
      set->tiles.push_back(std::make_unique<models::scene::Tile>(i, collision, "", i, durations, nullptr, nullptr,
                                                                 set.get()));
    }
    return set;
  }

  static std::vector<uint8_t> solidPng(int w, int h, uint32_t argb) {
    platform::BitmapData image(w, h, true, argb);
    return image.encodePng();
  }

  FixtureGame game;
};

}  // namespace kettrin::testing
