#pragma once
// The registry of the game's four game-wide data files. It opens "game.mbs", "scenes.mbs",
// "resources.mbs" and "behaviors.mbs" once and, for the rest of the run, builds resources and
// behaviour definitions on first request (by ID, resources also by name), and switches atlases.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/AbstractReader.h"
#include "engine/utils/LazyIntMap.h"
#include "engine/utils/LazyStringMap.h"
#include "mbs/core/MbsDynamicHelper.h"

namespace kettrin::behavior {
class Behavior;
}
namespace kettrin::io::mbs {
class MbsReader;
class MbsSnippetDef;
class MbsType;
}  // namespace kettrin::io::mbs
namespace kettrin::models {
class Resource;
}
namespace kettrin::models::actor {
class ActorType;
}

namespace kettrin {

class Data {
 public:
  using ResourcePtr = std::shared_ptr<models::Resource>;
  using BehaviorPtr = std::shared_ptr<behavior::Behavior>;

  // The registry, made and filled on first use. Throws (and keeps no registry) when the game
  // data cannot be read.
  static Data* get();
  // Drops the registry; the next get() reads the files again.
  static void resetStatics();
  static std::unique_ptr<Data> instance;

  // The resource readers, asked in this order (see Data readers list).
  std::vector<std::unique_ptr<io::AbstractReader>> readers;
  // Cleared by the game model once it has read it.
  std::shared_ptr<io::mbs::MbsReader> gameMbs;
  std::shared_ptr<io::mbs::MbsReader> resourceListMbs;
  // Cleared by GameModel::loadScenes once it has read it.
  std::shared_ptr<io::mbs::MbsReader> sceneListMbs;
  std::shared_ptr<io::mbs::MbsReader> behaviorListMbs;

  std::unique_ptr<utils::LazyIntMap<ResourcePtr>> resources;
  // By name; sprites under "Sprite_" + name.
  std::unique_ptr<utils::LazyStringMap<ResourcePtr>> resourceMap;
  std::unique_ptr<utils::LazyIntMap<BehaviorPtr>> behaviors;

  // Resource ID to the address of its element (typecode, record address) in the root list.
  std::map<int32_t, int32_t> resourceLookup;
  std::map<std::string, int32_t> resourceNameLookup;
  // Behaviour ID to the address of its definition record.
  std::map<int32_t, int32_t> behaviorLookup;
  std::shared_ptr<io::mbs::MbsSnippetDef> behaviorReader;
  io::mbs::MbsObjectPool resourceReaderPool;
  bool actorTypesLoaded = false;

  // Checks that "game.mbs" exists; throws the registry's error otherwise.
  Data();
  ~Data();

  void loadAll();
  void loadReaders();
  void scanBehaviorMbs();
  void scanResourceMbs();

  ResourcePtr loadResourceFromMbs(int32_t id);
  ResourcePtr loadResourceFromMbsByName(const std::string& key);
  ResourcePtr readResource(const std::string& typeName, const io::mbs::MbsDynamic& record);
  // Builds every resource of that record type that is not built yet.
  void loadAllResourcesOfType(const io::mbs::MbsType* type);
  BehaviorPtr loadBehaviorFromMbs(int32_t id);

  std::vector<models::actor::ActorType*> getAllActorTypes();
  // The game's sounds by ID, each with whether it is streamed, and its sprites by ID, each with
  // the IDs of its animations: read from their records without building them, on the first
  // call, and kept.
  const std::map<int32_t, bool>& soundRecords();
  const std::map<int32_t, std::vector<int32_t>>& spriteAnimations();
  // Whether the resource of that ID has been built.
  bool built(int32_t id) const;

  void loadAtlas(int32_t atlasID);
  void unloadAtlas(int32_t atlasID);
  // After a change of asset scale: reloads the graphics of every built resource of an active
  // atlas, except sounds and actor types.
  void reloadScaledResources();

  // The key under which a resource is filed by name.
  static std::string nameKey(const models::Resource& resource);

 private:
  // Files a built resource under its ID and name key.
  void file(const ResourcePtr& resource);
  // An actor type read while its sprite is still to be built, in an active atlas: its
  // sprite's pictures are decoded ahead, for the type's first actor.
  void prepareSpriteOf(const models::Resource& resource);
  std::optional<std::map<int32_t, bool>> soundRecords_;
  std::optional<std::map<int32_t, std::vector<int32_t>>> spriteAnimations_;
};

}  // namespace kettrin
