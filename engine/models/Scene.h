#pragma once
// One scene of the game. A stub (ID and name) for the whole run; load reads its record file
// "assets/data/scene-<ID>.mbs" and its tile file "assets/data/scene-<ID>.scn" into the tables
// below, from which the engine builds the running scene; unload drops them again.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/models/scene/BehaviorValues.h"
#include "engine/models/scene/ShapeList.h"
#include "platform/runtime/Reflected.h"

namespace physics {
class KpJointDef;
}
namespace kettrin::utils {
class PolyDecompBayazit;
}
namespace kettrin::io::mbs {
class MbsActorInstance;
class MbsDynamicList;
class MbsIntList;
class MbsJoint;
class MbsObject;
class MbsRegion;
class MbsTerrainRegion;
class MbsWireframe;
template <class T>
class MbsRecordList;
}  // namespace kettrin::io::mbs

namespace kettrin::models {

class Background;

namespace scene {
class ActorInstance;
class RegionDef;
class TerrainDef;
class Tile;
class TileLayer;
class Wireframe;
namespace layers {
class RegularLayer;
}
}  // namespace scene

// A script value by handle: it reads as gone once the scene has been left.
class Scene : public platform::Reflected, public std::enable_shared_from_this<Scene> {
  KETTRIN_REFLECTED(Scene)
  std::string toText() const override { return "[object Scene]"; }
  using LayerTable = std::map<std::int32_t, std::shared_ptr<scene::layers::RegularLayer>>;
  using TileLayerTable = std::map<std::int32_t, std::shared_ptr<scene::TileLayer>>;
  using ActorTable = std::map<std::int32_t, std::shared_ptr<scene::ActorInstance>>;
  using JointTable = std::map<std::int32_t, std::shared_ptr<physics::KpJointDef>>;
  using RegionTable = std::map<std::int32_t, std::shared_ptr<scene::RegionDef>>;
  using TerrainTable = std::map<std::int32_t, std::shared_ptr<scene::TerrainDef>>;
  using WireframeList = std::vector<std::shared_ptr<scene::Wireframe>>;
  using TileList = std::vector<scene::Tile*>;

  // The bytes of a tile file with its read position; reads are big-endian and bounded.
  struct TileBytes {
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    std::string name;
  };

  Scene(std::int32_t ID, std::string name);
  ~Scene() override;

  // Throws when the record file is missing or unreadable, or when the scene's sizes are not
  // usable (a tile size of 0 or less); the engine reports "Could not load scene".
  void load();
  void unload();
  std::int32_t getID() const { return ID; }

  std::shared_ptr<ActorTable> readActors(io::mbs::MbsRecordList<io::mbs::MbsActorInstance>& list);
  std::shared_ptr<scene::ActorInstance> readActorInstance(io::mbs::MbsActorInstance& r);
  std::shared_ptr<JointTable> readJoints(io::mbs::MbsDynamicList& list);
  std::shared_ptr<physics::KpJointDef> readJoint(io::mbs::MbsJoint& r);
  std::shared_ptr<RegionTable> readRegions(io::mbs::MbsRecordList<io::mbs::MbsRegion>& list);
  std::shared_ptr<scene::RegionDef> readRegion(io::mbs::MbsRegion& r);
  void addPolygonRegion(utils::PolyDecompBayazit& piece);
  std::shared_ptr<TerrainTable> readTerrainRegions(io::mbs::MbsRecordList<io::mbs::MbsTerrainRegion>& list);
  std::shared_ptr<scene::TerrainDef> readTerrainRegion(io::mbs::MbsTerrainRegion& r);
  void addPolygonTerrain(utils::PolyDecompBayazit& piece);
  std::shared_ptr<WireframeList> readWireframes(io::mbs::MbsRecordList<io::mbs::MbsWireframe>& list);
  // bytes may be null (no tile file).
  std::shared_ptr<TileLayerTable> readRawLayers(TileBytes* bytes, std::int32_t count);
  std::shared_ptr<scene::TileLayer> readRawLayer(TileBytes& bytes, std::int32_t length);
  std::shared_ptr<LayerTable> readAllLayers(io::mbs::MbsDynamicList& list, const TileLayerTable& raw);
  std::shared_ptr<Background> readColorBackground(const io::mbs::MbsObject& r);
  std::vector<std::int32_t> readAtlases(io::mbs::MbsIntList& list);

  std::int32_t ID;
  std::string name;
  std::int32_t sceneWidth = 0;
  std::int32_t sceneHeight = 0;
  std::int32_t tileWidth = 0;
  std::int32_t tileHeight = 0;
  double gravityX = 0;
  double gravityY = 0;
  std::shared_ptr<Background> colorBackground;
  std::shared_ptr<LayerTable> layers;
  std::shared_ptr<ActorTable> actors;
  scene::BehaviorValues behaviorValues;
  std::vector<std::int32_t> atlases;
  bool retainsAtlases = false;
  std::shared_ptr<WireframeList> wireframes;
  std::shared_ptr<JointTable> joints;
  std::shared_ptr<RegionTable> regions;
  std::shared_ptr<TerrainTable> terrainRegions;
  // Shared with the engine, which takes this very list at scene start.
  std::shared_ptr<TileList> animatedTiles;
  scene::ShapeList shapeList;
  std::int32_t currW = 0;
  std::int32_t currH = 0;
};

}  // namespace kettrin::models
