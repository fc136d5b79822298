/*
 * Opens the four game-wide data files and scans the resource and behaviour lists once, noting
 * where each definition lies. The objects themselves are built later, when the lazy maps call back
 * into the loaders here or when a whole record type is asked for. A built resource is filed by ID
 * and by name, so both ways lead to the same object. Atlas switching then loads or drops the
 * graphics of an atlas's members. loadAll must open the files before it scans them, and the lists
 * stay open because later builds read from them.
 */
#include "engine/Data.h"

#include "engine/behavior/Behavior.h"
#include "engine/io/BehaviorReader.h"
#include "engine/io/mbs/MbsResource.h"
#include "engine/io/mbs/Typedefs.h"
#include "engine/io/mbs/actortype/MbsActorType.h"
#include "engine/io/mbs/actortype/MbsSprite.h"
#include "engine/io/mbs/snippet/MbsSnippetDef.h"
#include "engine/models/GameModel.h"
#include "engine/models/Resource.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "mbs/core/MbsDynamicList.h"
#include "mbs/core/MbsList.h"
#include "mbs/io/MbsReader.h"
#include "platform/assets/Assets.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

namespace kettrin {

using namespace kettrin::io::mbs;

namespace {

constexpr const char* GAME_FILE = "assets/data/game.mbs";
constexpr const char* SCENES_FILE = "assets/data/scenes.mbs";
constexpr const char* RESOURCES_FILE = "assets/data/resources.mbs";
constexpr const char* BEHAVIORS_FILE = "assets/data/behaviors.mbs";

// Throws when the file has no bytes, so loadAll can use the returned reader without checking it.
std::shared_ptr<MbsReader> openFile(const char* name, bool initStringList) {
  auto bytes = platform::Assets::getFileBytes(name);
  if (!bytes) throw platform::ScriptError(std::string("Data - Could not read ") + name + ".");
  auto reader = MbsReader::create(Typedefs::get(), false, initStringList);
  reader->readData(std::move(bytes), name);
  return reader;
}

// Sound data does not depend on the asset scale.
bool isSound(const models::Resource& r) { return dynamic_cast<const models::Sound*>(&r) != nullptr; }

}  // namespace

std::unique_ptr<Data> Data::instance;

Data* Data::get() {
  if (!instance) {
    // Kept only once every file was read, so that a failure leaves no half-made registry.
    auto data = std::make_unique<Data>();
    // The static instance is still null during this call, so nothing reached from loadAll may call
    // get(): it would start a second registry.
    data->loadAll();
    instance = std::move(data);
  }
  return instance.get();
}

// Pointers obtained from get() before this call dangle afterwards.
void Data::resetStatics() { instance.reset(); }

// Runs before any file is parsed, so a missing game file ends in one general error while the path
// goes to the log.
Data::Data() {
  if (!platform::Assets::getBytes(GAME_FILE)) {
    KLOG_ERROR(std::string("Data - Could not read ") + GAME_FILE + ".");
    throw platform::ScriptError("Data - Could not load game. Check your logs for a possible cause.");
  }
}

Data::~Data() = default;

void Data::loadAll() {
  gameMbs = openFile(GAME_FILE, true);
  sceneListMbs = openFile(SCENES_FILE, true);
  resourceListMbs = openFile(RESOURCES_FILE, false);
  behaviorListMbs = openFile(BEHAVIORS_FILE, false);
  // The loaders capture this, so the lazy maps must not outlive the registry or be moved to
  // another one. They start empty and fill on request.
  behaviors = std::make_unique<utils::LazyIntMap<BehaviorPtr>>(std::map<int32_t, BehaviorPtr>{},
                                                              [this](const int32_t& id) { return loadBehaviorFromMbs(id); });
  resources = std::make_unique<utils::LazyIntMap<ResourcePtr>>(std::map<int32_t, ResourcePtr>{},
                                                              [this](const int32_t& id) { return loadResourceFromMbs(id); });
  resourceMap = std::make_unique<utils::LazyStringMap<ResourcePtr>>(
      std::map<std::string, ResourcePtr>{}, [this](const std::string& key) { return loadResourceFromMbsByName(key); });
  loadReaders();
  scanBehaviorMbs();
  scanResourceMbs();
}

void Data::scanBehaviorMbs() {
  behaviorLookup.clear();
  behaviorReader = std::make_shared<MbsSnippetDef>(behaviorListMbs);
  auto list = behaviorListMbs->getRoot().as<MbsList>();
  if (!list) return;
  for (int32_t i = 0, n = list->length(); i < n; ++i) {
    // The address is taken before getNextObject, which moves the list on to the next element. Read
    // afterwards, it would belong to the following definition.
    const int32_t pos = list->elementAddress;
    auto* def = dynamic_cast<MbsSnippetDef*>(&list->getNextObject());
    if (!def) {
      KLOG_ERROR("behaviors.mbs holds something other than behaviour definitions; the rest is not read");
      return;
    }
    behaviorLookup[def->getId()] = pos;
  }
}

void Data::scanResourceMbs() {
  resourceLookup.clear();
  resourceNameLookup.clear();
  resourceReaderPool = MbsDynamicHelper::createObjectPool();
  auto list = resourceListMbs->getRoot().as<MbsDynamicList>();
  if (!list) return;
  // One view is moved from record to record, so the scan reads just IDs and names and builds no
  // resource. MbsResource serves here for records of every type.
  MbsResource view(resourceListMbs);
  for (int32_t i = 0, n = list->length(); i < n; ++i) {
    const int32_t pos = list->elementAddress;
    // An element is a typecode followed by the address of its record. With 4-byte integers and
    // 8-byte elements, the element at 100 has its typecode at 100 and its record address at 104,
    // and the next element starts at 108.
    const int32_t recordAddress = resourceListMbs->readInt(mbsAddress(pos, MbsTypes::INTEGER->getSize()));
    list->elementAddress = mbsAddress(pos, list->elementSize);
    view.setAddress(recordAddress);
    const int32_t id = view.getId();
    // Keeps the element's address, not the record's, because building the resource later needs the
    // typecode as well.
    resourceLookup[id] = pos;
    const MbsType* type = resourceListMbs->readTypecode(pos);
    std::string key(view.getName());
    // Must match nameKey, or a sprite would be looked up under one key and filed under another. A
    // sprite named "Hero" becomes "Sprite_Hero", which leaves "Hero" to an actor type of that
    // name.
    if (type == MbsSprite::descriptor()) key = "Sprite_" + key;
    // When two resources share a key, the later one in the list takes it in this lookup.
    resourceNameLookup[key] = id;
  }
}

std::string Data::nameKey(const models::Resource& resource) {
  if (dynamic_cast<const models::actor::Sprite*>(&resource)) return "Sprite_" + resource.name;
  return resource.name;
}

// Fills both maps whichever way the resource was requested, so a later request by the other key
// finds this object instead of building a second one.
void Data::file(const ResourcePtr& resource) {
  resources->map[resource->ID] = resource;
  resourceMap->map[nameKey(*resource)] = resource;
}

// Returns null for an unknown ID, for an element that is not a record and for a type no reader
// accepts; in these cases nothing is filed here.
Data::ResourcePtr Data::loadResourceFromMbs(int32_t id) {
  auto it = resourceLookup.find(id);
  if (it == resourceLookup.end()) {
    KLOG_ERROR("Error: resource with id " + std::to_string(id) + " doesn't exist.");
    return nullptr;
  }
  MbsDynamic record = MbsDynamicHelper::readDynamicUsingPool(resourceListMbs, it->second, resourceReaderPool);
  if (!record.isRecord()) return nullptr;
  ResourcePtr resource = readResource(record.asRecord()->getMbsType()->getName(), record);
  if (resource) {
    file(resource);
    prepareSpriteOf(*resource);
  }
  return resource;
}

Data::ResourcePtr Data::loadResourceFromMbsByName(const std::string& key) {
  auto it = resourceNameLookup.find(key);
  if (it != resourceNameLookup.end()) return loadResourceFromMbs(it->second);
  KLOG_ERROR("Resource with name " + key + " doesn't exist.");
  return nullptr;
}

Data::ResourcePtr Data::readResource(const std::string& typeName, const MbsDynamic& record) {
  for (const auto& reader : readers) {
    if (reader->accepts(typeName)) return reader->read(record);
  }
  return nullptr;
}

void Data::loadAllResourcesOfType(const MbsType* type) {
  auto list = resourceListMbs->getRoot().as<MbsDynamicList>();
  if (!list) return;
  MbsResource view(resourceListMbs);
  for (int32_t i = 0, n = list->length(); i < n; ++i) {
    const int32_t pos = list->elementAddress;
    list->elementAddress = mbsAddress(pos, list->elementSize);
    // Types are compared by descriptor address, so the caller must pass the type's own
    // descriptor() result.
    if (resourceListMbs->readTypecode(pos) != type) continue;
    view.setAddress(resourceListMbs->readInt(mbsAddress(pos, MbsTypes::INTEGER->getSize())));
    const int32_t id = view.getId();
    // A resource already handed out stays the one in use, with whatever holds it.
    auto built = resources->map.find(id);
    if (built != resources->map.end() && built->second) continue;
    // The result can be ignored because the call files the resource itself.
    loadResourceFromMbs(id);
  }
}

const std::map<int32_t, bool>& Data::soundRecords() {
  if (soundRecords_) return *soundRecords_;
  // Created before the list is read, so even an empty result is remembered and the walk is not
  // repeated.
  soundRecords_.emplace();
  auto list = resourceListMbs->getRoot().as<MbsDynamicList>();
  if (!list) return *soundRecords_;
  MbsMusic view(resourceListMbs);
  for (int32_t i = 0, n = list->length(); i < n; ++i) {
    const int32_t pos = list->elementAddress;
    list->elementAddress = mbsAddress(pos, list->elementSize);
    if (resourceListMbs->readTypecode(pos) != MbsMusic::descriptor()) continue;
    view.setAddress(resourceListMbs->readInt(mbsAddress(pos, MbsTypes::INTEGER->getSize())));
    (*soundRecords_)[view.getId()] = view.getStream();
  }
  return *soundRecords_;
}

const std::map<int32_t, std::vector<int32_t>>& Data::spriteAnimations() {
  if (spriteAnimations_) return *spriteAnimations_;
  spriteAnimations_.emplace();
  auto list = resourceListMbs->getRoot().as<MbsDynamicList>();
  if (!list) return *spriteAnimations_;
  MbsSprite view(resourceListMbs);
  for (int32_t i = 0, n = list->length(); i < n; ++i) {
    const int32_t pos = list->elementAddress;
    list->elementAddress = mbsAddress(pos, list->elementSize);
    if (resourceListMbs->readTypecode(pos) != MbsSprite::descriptor()) continue;
    view.setAddress(resourceListMbs->readInt(mbsAddress(pos, MbsTypes::INTEGER->getSize())));
    // Indexing creates the entry at once, so a sprite without animations is still present, with an
    // empty list.
    std::vector<int32_t>& animations = (*spriteAnimations_)[view.getId()];
    auto& records = view.getAnimations();
    for (int32_t a = 0, m = records.length(); a < m; ++a) animations.push_back(records.getNextObject().getId());
  }
  return *spriteAnimations_;
}

// Looks in the map directly, since asking through get() would build the resource. An entry holding
// null counts as not built.
bool Data::built(int32_t id) const {
  auto it = resources->map.find(id);
  return it != resources->map.end() && it->second != nullptr;
}

// Does nothing if the sprite is already built, is unknown or belongs to an inactive atlas. For an
// actor type with sprite 12, whose animations are 3 and 4, it prepares the pictures named for (12,
// 3) and (12, 4) without building the sprite.
void Data::prepareSpriteOf(const models::Resource& resource) {
  const auto* type = dynamic_cast<const models::actor::ActorType*>(&resource);
  if (type == nullptr || type->spriteID == type->ID || built(type->spriteID)) return;
  auto sprite = resourceLookup.find(type->spriteID);
  if (sprite == resourceLookup.end()) return;
  // The sprite's own atlas decides: its pictures load when it is built only while that is active.
  MbsResource view(resourceListMbs);
  view.setAddress(resourceListMbs->readInt(mbsAddress(sprite->second, MbsTypes::INTEGER->getSize())));
  auto& atlases = models::GameModel::get()->atlases;
  auto atlas = atlases.find(view.getAtlasID());
  if (atlas == atlases.end() || !atlas->second || !atlas->second->active) return;
  auto animations = spriteAnimations().find(type->spriteID);
  if (animations == spriteAnimations().end()) return;
  for (int32_t animation : animations->second)
    platform::Assets::preparePicture(models::actor::Animation::pictureName(type->spriteID, animation));
}

// An unknown ID gives null without a log line, unlike an unknown resource.
Data::BehaviorPtr Data::loadBehaviorFromMbs(int32_t id) {
  auto it = behaviorLookup.find(id);
  if (it == behaviorLookup.end()) return nullptr;
  // All behaviour builds share this one view, and each call moves it to another record, so nothing
  // may rely on its position between calls.
  behaviorReader->setAddress(it->second);
  return io::BehaviorReader::readBehavior(*behaviorReader);
}

std::vector<models::actor::ActorType*> Data::getAllActorTypes() {
  if (!actorTypesLoaded) {
    loadAllResourcesOfType(MbsActorType::descriptor());
    // Set after the load has finished, so a load that throws is tried again on the next call.
    actorTypesLoaded = true;
  }
  std::vector<models::actor::ActorType*> out;
  for (const auto& [id, resource] : resources->map) {
    // The pointers are borrowed: the registry's map keeps the objects alive, not the returned
    // list.
    if (auto* type = dynamic_cast<models::actor::ActorType*>(resource.get())) out.push_back(type);
  }
  return out;
}

void Data::loadAtlas(int32_t atlasID) {
  KLOG("Load Atlas: " + std::to_string(atlasID));
  auto& atlases = models::GameModel::get()->atlases;
  auto it = atlases.find(atlasID);
  if (it == atlases.end() || !it->second || it->second->active) return;
  auto atlas = it->second;
  // Set before the members are requested, because one built for the first time in this loop loads
  // its pictures only if the atlas is already active.
  atlas->active = true;
  // Walks a copy, so the loop does not depend on the atlas's own list staying unchanged while
  // resources are built.
  const std::vector<int32_t> members = atlas->members;
  for (int32_t id : members) {
    if (ResourcePtr resource = resources->get(id)) resource->loadGraphics();
  }
}

void Data::unloadAtlas(int32_t atlasID) {
  KLOG("Unload Atlas: " + std::to_string(atlasID));
  auto& atlases = models::GameModel::get()->atlases;
  auto it = atlases.find(atlasID);
  if (it == atlases.end() || !it->second || !it->second->active) return;
  auto atlas = it->second;
  // Cleared first, so a member that is built only now, by the request below, does not load
  // pictures for an atlas being dropped.
  atlas->active = false;
  const std::vector<int32_t> members = atlas->members;
  for (int32_t id : members) {
    if (ResourcePtr resource = resources->get(id)) resource->unloadGraphics();
  }
}

void Data::reloadScaledResources() {
  std::vector<ResourcePtr> built;
  // The snapshot holds a reference to each resource and leaves out those built while the reload
  // runs.
  for (const auto& [id, resource] : resources->map) built.push_back(resource);
  for (const auto& resource : built) {
    if (!resource || isSound(*resource) || dynamic_cast<models::actor::ActorType*>(resource.get())) continue;
    // Resources of inactive atlases are passed over; loadAtlas loads their graphics when their
    // atlas is switched on.
    if (resource->isAtlasActive()) resource->reloadGraphics(-1);
  }
}

}  // namespace kettrin
