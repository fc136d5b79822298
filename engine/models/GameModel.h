#pragma once
// The game-wide model, built once per run from "game.mbs" and completed with the scene list:
// groups and the pairs that collide, the collision map derived from them, game attributes,
// tile collision shapes, atlases, autotile formats and scene stubs.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/models/Atlas.h"
#include "engine/models/CollisionGroupDef.h"
#include "engine/models/GroupDef.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace physics {
class KpPolygonShape;
}
namespace kettrin::io::mbs {
class MbsGame;
}
namespace kettrin::models {
class Scene;
}
namespace kettrin::models::scene {
class AutotileFormat;
}

namespace kettrin::models {

class GameModel : public platform::Reflected {
  KETTRIN_REFLECTED(GameModel)
 public:
  // Group IDs.
  static constexpr int32_t INHERIT_ID = -1000;  // the group of the actor owning a shape
  static constexpr int32_t REGION_ID = -2;
  static constexpr int32_t PLAYER_ID = 0;
  static constexpr int32_t TERRAIN_ID = 1;
  static constexpr int32_t DOODAD_ID = 2;
  static constexpr int32_t ACTOR_ID = 3;

  using ShapeMap = std::map<int32_t, std::shared_ptr<physics::KpPolygonShape>>;
  using AtlasMap = std::map<int32_t, std::shared_ptr<Atlas>>;
  using SceneMap = std::map<int32_t, std::shared_ptr<Scene>>;
  using AutotileFormatMap = std::map<int32_t, std::shared_ptr<scene::AutotileFormat>>;
  using GroupList = std::vector<std::shared_ptr<GroupDef>>;
  using PairList = std::vector<std::shared_ptr<CollisionGroupDef>>;

  // Data groups in data order, then Regions, Players, Terrain, Doodads, Actors.
  GroupList groups;
  // Group ID to the IDs it collides with, both directions of every pair.
  std::map<int32_t, std::vector<int32_t>> groupsCollidesWith;
  // Data pairs, then (group, REGION_ID) for every group when running without physics.
  PairList collisionGroups;
  // Attribute name to start value. The engine copies it with copyGameAttributes.
  platform::MapPtr gameAttributes;
  ShapeMap shapes;
  AtlasMap atlases;
  // None until loadScenes().
  std::optional<SceneMap> scenes;
  AutotileFormatMap autotileFormats;

  // The model, built on first use (reads "game.mbs" through Data).
  static GameModel* get();
  static void resetStatics();
  static std::unique_ptr<GameModel> instance;
  // Square of side (largest group ID + 1): row a, column b true when a and b collide.
  // Empty before the first get() and after resetStatics().
  static std::vector<std::vector<bool>> collisionMap;

  // collisionMap[a][b], false for any ID outside the map (negative IDs included).
  static bool collides(int32_t a, int32_t b);

  GameModel();
  ~GameModel() override;

  // Fills scenes from "scenes.mbs" (once; the reader is dropped afterwards).
  void loadScenes();

  // A deep copy of the start values, so that play never changes the model's.
  platform::MapPtr copyGameAttributes() const;

  ShapeMap readShapes(io::mbs::MbsGame& game);
  AtlasMap readAtlases(io::mbs::MbsGame& game);
  AutotileFormatMap readAutotileFormats(io::mbs::MbsGame& game);
  GroupList readGroups(io::mbs::MbsGame& game);
  PairList readCollisionGroups(io::mbs::MbsGame& game);
  static platform::MapPtr readGameAttributes(io::mbs::MbsGame& game);

 private:
  void build();
};

}  // namespace kettrin::models
