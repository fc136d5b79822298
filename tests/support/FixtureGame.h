#pragma once
// A small game written with the project's MBS writer into a temporary asset root: the four
// game-wide data files and the sprite strips. Tests of the registry, the game model and every
// resource kind read it through the engine as the game reads its own data.
//
//   kettrin::testing::FixtureGame game;            // writes it and points the asset root at it
//   auto* data = kettrin::Data::get();            // reads it
//
// Content (IDs in FixtureGame::Ids):
//   game.mbs      atlases 0 "Main" (all scenes: sprite 10, types 20 and 22, tileset 30,
//                 backgrounds 40 and 41, font 50) and 1 "Extra" (not for all scenes: sprite 11,
//                 type 21, missing 999); groups 4 "Enemies" and 5 "Pickups" with the pairs (4, 3)
//                 and (5, 0); collision shapes 1 (a 10 x 10 square) and 2 (a concave outline);
//                 autotile format 1 with four corner entries and flags [0, 3, 7]; game attributes
//                 of every kind (Int, Float, text, Bool, a list, a map holding a map and a list).
//   scenes.mbs    scenes 0 "Start" and 1 "Level 1".
//   resources.mbs sprite 10 "Hero": animation 0 "Idle" (one 16 x 24 frame, a box and a circle),
//                 animation 1 "Walk" (four 16 x 24 frames in a 2 x 2 strip, durations 105, 99, 5,
//                 100, looping and synchronised); sprite 11 "Coin" (two frames, no image file);
//                 actor type 20 "Hero" (sprite 10, dynamic body, behaviour placements 100 enabled
//                 with values of every kind and 101 disabled, event script 102); actor type 21
//                 "Coin" (sprite 11, kinematic, group 5); actor type 22 "Broken" whose sprite ID
//                 names actor type 20; tileset 30 "Ground" (tiles 0, 1 and 4); background 40 "Sky"
//                 scrolling upwards; background 41 "Hills" standing still; font 50 "Score"; a
//                 custom block 60 that no reader builds; sprite 12 "Late" without animations.
//   behaviors.mbs definitions 100 "Walking" (attributes of every kind), 101 "Jumping",
//                 102 "ActorEvents_20" (an event script).
//   graphics/1x   sprite-10-0.png and sprite-10-1.png; each frame of the walk strip is filled
//                 with its own colour (FixtureGame::walkFrameColor).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kettrin::testing {

class FixtureGame {
 public:
  struct Ids {
    static constexpr int32_t MAIN_ATLAS = 0;
    static constexpr int32_t EXTRA_ATLAS = 1;
    static constexpr int32_t HERO_SPRITE = 10;
    static constexpr int32_t COIN_SPRITE = 11;
    static constexpr int32_t HERO_TYPE = 20;
    static constexpr int32_t COIN_TYPE = 21;
    static constexpr int32_t BROKEN_TYPE = 22;
    static constexpr int32_t GROUND_TILESET = 30;
    static constexpr int32_t SKY_BACKGROUND = 40;
    static constexpr int32_t HILLS_BACKGROUND = 41;
    static constexpr int32_t SCORE_FONT = 50;
    static constexpr int32_t CUSTOM_BLOCK = 60;
    static constexpr int32_t IDLE_ANIMATION = 0;
    static constexpr int32_t WALK_ANIMATION = 1;
    static constexpr int32_t WALKING_BEHAVIOR = 100;
    static constexpr int32_t JUMPING_BEHAVIOR = 101;
    static constexpr int32_t EVENTS_BEHAVIOR = 102;
  };

  // Writes the game and sets the asset root to it.
  FixtureGame();
  // Puts the asset root back and removes the folder.
  ~FixtureGame();
  FixtureGame(const FixtureGame&) = delete;
  FixtureGame& operator=(const FixtureGame&) = delete;

  // The folder standing for "assets/".
  const std::filesystem::path& root() const { return root_; }
  // Writes (or replaces) one asset, name relative to the root ("data/game.mbs").
  void writeAsset(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void removeAsset(const std::string& name) const;

  // The colour of frame i of the walk strip (opaque).
  static uint32_t walkFrameColor(int i);

  // A behaviour definition without attributes; type "actor" or "scene".
  struct BehaviorDef {
    int32_t id = 0;
    std::string name, classname, type;
  };

  // The default files, as written by the constructor.
  static std::vector<uint8_t> gameFile();
  static std::vector<uint8_t> scenesFile();
  static std::vector<uint8_t> resourcesFile();
  static std::vector<uint8_t> behaviorsFile();
  // The default behaviours file with further definitions after the three defaults.
  static std::vector<uint8_t> behaviorsFile(const std::vector<BehaviorDef>& more);

 private:
  std::filesystem::path root_;
};

}  // namespace kettrin::testing
