#pragma once
// Scene record files ("scene-<id>.mbs") for tests, written with the project's MBS writer from
// a plain description; tile files come from the tile-file writer. Used with FixtureGame:
//
//   kettrin::testing::FixtureGame game;
//   kettrin::testing::SceneSpec spec;  spec.layers.push_back(SceneSpec::interactive(0, "Ground", 0));
//   kettrin::testing::writeScene(game, spec, tiles);   // tiles: a ScnWriter, or none
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/scnwriter/ScnWriter.h"

namespace kettrin::testing {

class FixtureGame;

struct SceneSpec {
  enum class LayerKind { Interactive, Image, Color, Gradient };
  struct Layer {
    LayerKind kind = LayerKind::Interactive;
    int32_t id = 0;
    std::string name;
    int32_t order = 0;
    double scrollFactorX = 1, scrollFactorY = 1;
    int32_t opacity = 100;
    std::string blend = "normal";
    int32_t resourceID = -1;
    bool customScroll = false;
    int32_t color1 = 0, color2 = 0;
  };
  struct Placement {
    int32_t aid = 0, x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    int32_t z = 0;
    double angle = 0;
    int32_t groupID = 0, typeID = 0;
    bool customized = false;
    // Enabled behaviour placements without values (customized placements only).
    std::vector<int32_t> behaviors;
  };
  using Points = std::vector<std::pair<double, double>>;
  struct Region {
    int32_t id = 0;
    std::string name;
    int32_t x = 0, y = 0;
    // A polygon region when points are given (with its box width x height), else a circle.
    Points points;
    int32_t width = 0, height = 0;
    double radius = 0;
    int32_t groupID = 0, color = 0;  // terrain regions only
  };
  struct Wireframe {
    double x = 0, y = 0;
    Points points;
  };
  enum class JointKind { Stick, Hinge, Sliding };
  struct Joint {
    JointKind kind = JointKind::Stick;
    int32_t id = 0, actor1 = 0, actor2 = 0;
    bool collide = false;
    bool limit = false, motor = false;
    double a = 0, b = 0, c = 0, d = 0, x = 0, y = 0;  // kind-specific values in record order
  };

  int32_t id = 0;
  int32_t width = 320, height = 160, tileWidth = 32, tileHeight = 32;
  double gravityX = 0, gravityY = 0;
  // Taken from the tile file when one is written and this is not set.
  std::optional<int32_t> depth;
  int32_t eventSnippetID = -1;
  std::vector<int32_t> behaviors;
  std::vector<Placement> actors;
  std::vector<Layer> layers;
  std::vector<Region> regions;
  std::vector<Region> terrainRegions;
  std::vector<Wireframe> wireframes;
  std::vector<Joint> joints;
  bool retainAtlases = false;
  std::vector<int32_t> atlasMembers;

  static Layer interactive(int32_t id, std::string name, int32_t order) {
    Layer l;
    l.id = id;
    l.name = std::move(name);
    l.order = order;
    return l;
  }
  static Layer image(int32_t id, std::string name, int32_t order, int32_t resourceID) {
    Layer l = interactive(id, std::move(name), order);
    l.kind = LayerKind::Image;
    l.resourceID = resourceID;
    return l;
  }
};

// The record file of a scene.
std::vector<uint8_t> sceneRecordFile(const SceneSpec& spec, int32_t depth);
// Writes "data/scene-<id>.mbs" and, when tiles are given, "data/scene-<id>.scn" into the game.
void writeScene(const FixtureGame& game, const SceneSpec& spec, const tools::ScnWriter* tiles = nullptr);

}  // namespace kettrin::testing
