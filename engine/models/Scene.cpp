// Scene: construction, the loading steps, unloading, and the readers of actor placements,
// joints and atlases. Regions and wireframes are read in SceneRegions.cpp, the tile file and
// the layers in SceneLayers.cpp.
#include "engine/models/Scene.h"

#include "engine/Engine.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/io/AttributeValues.h"
#include "engine/io/mbs/Typedefs.h"
#include "engine/io/mbs/scene/MbsScene.h"
#include "engine/io/mbs/scene/physics/MbsHingeJoint.h"
#include "engine/io/mbs/scene/physics/MbsJoint.h"
#include "engine/io/mbs/scene/physics/MbsSlidingJoint.h"
#include "engine/io/mbs/scene/physics/MbsStickJoint.h"
#include "engine/models/Background.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/RegionDef.h"
#include "engine/models/scene/ResourceLookup.h"
#include "engine/models/scene/TerrainDef.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Wireframe.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "mbs/io/MbsReader.h"
#include "physics/dynamics/joints/KpDistanceJointDef.h"
#include "physics/dynamics/joints/KpLineJointDef.h"
#include "physics/dynamics/joints/KpRevoluteJointDef.h"
#include "platform/assets/Assets.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

using namespace kettrin::io::mbs;

Scene::Scene(std::int32_t ID, std::string name) : ID(ID), name(std::move(name)) {
  currW = 0;
  currH = 0;
}

Scene::~Scene() = default;

// The order matters. The sizes come first because the layer readers divide by them, then the
// tables of the record file, then the tile file. Its raw layers have to exist before
// readAllLayers, which joins them to the layer records by ID.
void Scene::load() {
  const std::string base = "assets/data/scene-" + std::to_string(ID);
  auto reader = MbsReader::create(Typedefs::get(), false, true);
  auto recordBytes = platform::Assets::getFileBytes(base + ".mbs");
  if (!recordBytes) throw platform::Error("Scene " + std::to_string(ID) + ": its record file " + base + ".mbs is missing");
  reader->readData(std::move(recordBytes), base + ".mbs");
  auto record = reader->getRoot().as<MbsScene>();
  if (!record) throw platform::Error("Scene " + std::to_string(ID) + ": " + base + ".mbs holds no scene record");

  // The number of layer blocks to read from the tile file; above 0 it also makes that file
  // mandatory.
  const std::int32_t depth = record->getDepth();
  sceneWidth = record->getWidth();
  sceneHeight = record->getHeight();
  tileWidth = record->getTileWidth();
  tileHeight = record->getTileHeight();
  gravityX = record->getGravityX();
  gravityY = record->getGravityY();
  // Everything below divides by the tile size and sizes grids by the scene size.
  if (tileWidth <= 0 || tileHeight <= 0 || sceneWidth < 0 || sceneHeight < 0) {
    throw platform::Error("Scene " + std::to_string(ID) + ": unusable size " + std::to_string(sceneWidth) + " x " +
                          std::to_string(sceneHeight) + " with tiles of " + std::to_string(tileWidth) + " x " +
                          std::to_string(tileHeight) + " in " + base + ".mbs");
  }
  // A new list for this load instead of a cleared one, because the engine may still hold the
  // previous list. It has to exist before the tile layers are read, as they append their animated
  // tiles to it.
  animatedTiles = std::make_shared<TileList>();

  actors = readActors(record->getActorInstances());
  behaviorValues = io::AttributeValues::readBehaviors(record->getSnippets());
  // Replaces a null result with an empty map, since the event snippet below is stored into it.
  if (!behaviorValues) behaviorValues = std::make_shared<scene::BehaviorValueMap>();
  // A negative ID means that the scene has no event snippet. Otherwise the snippet joins the other
  // behaviors under its ID as text, with no attribute values: ID 12 is stored under "12".
  if (const std::int32_t eventID = record->getEventSnippetID(); eventID >= 0) {
    behaviorValues->set(std::to_string(eventID), std::make_shared<behavior::BehaviorInstance>(eventID, platform::ValueMap{}));
  }
  joints = readJoints(record->getJoints());
  regions = readRegions(record->getRegions());
  terrainRegions = readTerrainRegions(record->getTerrainRegions());
  wireframes = readWireframes(record->getTerrain());

  std::optional<TileBytes> tileBytes;
  // A scene whose depth is 0 may do without a tile file. tileBytes then stays empty, readRawLayers
  // receives null and returns an empty table.
  if (auto bytes = platform::Assets::getBytes(base + ".scn")) {
    tileBytes = TileBytes{std::move(*bytes), 0, base + ".scn"};
  } else if (depth > 0) {
    throw platform::Error("Scene " + std::to_string(ID) + ": its tile file " + base + ".scn is missing");
  }
  auto raw = readRawLayers(tileBytes ? &*tileBytes : nullptr, depth);
  layers = readAllLayers(record->getLayers(), *raw);

  retainsAtlases = record->getRetainAtlases();
  // When the scene retains atlases, the record's atlas list is not read and atlases stays empty.
  atlases = retainsAtlases ? std::vector<std::int32_t>{} : readAtlases(record->getAtlasMembers());
}

// Lets go of the tables so that the scene is a stub again. ID, name, sizes, gravity and the atlas
// list stay, and load can fill the tables anew. An object that someone else still shares lives on
// until that holder lets go too.
void Scene::unload() {
  behaviorValues = nullptr;
  actors = nullptr;
  layers = nullptr;
  colorBackground = nullptr;
  animatedTiles = nullptr;
  terrainRegions = nullptr;
  regions = nullptr;
  joints = nullptr;
  wireframes = nullptr;
}

// Placements are keyed by element ID, so of two with the same ID the later one stays. A placement
// that readActorInstance rejects leaves no entry.
std::shared_ptr<Scene::ActorTable> Scene::readActors(MbsRecordList<MbsActorInstance>& list) {
  auto map = std::make_shared<ActorTable>();
  for (std::int32_t i = 0; i < list.length(); ++i) {
    if (auto instance = readActorInstance(list.getNextObject())) (*map)[instance->elementID] = instance;
  }
  return map;
}

// Returns null for a placement to be skipped, which happens when its actor ID names no resource or
// one that is not an actor type.
std::shared_ptr<scene::ActorInstance> Scene::readActorInstance(MbsActorInstance& r) {
  const std::int32_t elementID = r.getAid();
  const std::int32_t x = r.getX();
  const std::int32_t y = r.getY();
  double scaleX = r.getScaleX();
  double scaleY = r.getScaleY();
  const std::int32_t layerID = r.getZ();
  const std::int32_t angle = platform::toInt(r.getAngle());
  const std::int32_t groupID = r.getGroupID();
  const std::int32_t actorID = r.getId();
  const bool customized = r.getCustomized();
  // A placement that is not customized carries null here instead of an empty map.
  scene::BehaviorValues values = customized ? io::AttributeValues::readBehaviors(r.getSnippets()) : nullptr;
  if (scene::findResource(actorID) == nullptr) return nullptr;
  // A zero on either axis resets both: a scale of 0 by 2 becomes 1 by 1, not 1 by 2.
  if (scaleX == 0 || scaleY == 0) {
    scaleX = 1;
    scaleY = 1;
  }
  auto instance = std::make_shared<scene::ActorInstance>(elementID, x, y, scaleX, scaleY, layerID, angle, groupID,
                                                         actorID, values, customized);
  // A placement naming a resource of another kind is skipped like one naming nothing.
  if (instance->actorType == nullptr) return nullptr;
  // The group of the actor type replaces the one from the record, which the constructor was given
  // above.
  instance->groupID = instance->actorType->groupID;
  return instance;
}

// readObject takes no index and moves through the list, so it is called once per turn, also for
// entries that are then skipped. Entries that are no joint, or a joint of an unsupported kind, are
// left out; with equal IDs the later joint stays.
std::shared_ptr<Scene::JointTable> Scene::readJoints(MbsDynamicList& list) {
  auto map = std::make_shared<JointTable>();
  for (std::int32_t i = 0; i < list.length(); ++i) {
    auto joint = list.readObject().as<MbsJoint>();
    if (!joint) continue;
    if (auto def = readJoint(*joint)) (*map)[def->ID] = def;
  }
  return map;
}

// Picks the definition by the record's class: stick gives a distance joint, hinge a revolute
// joint, sliding a line joint. Each branch fills in just what is particular to its kind; the
// fields common to all are set once at the end.
std::shared_ptr<physics::KpJointDef> Scene::readJoint(MbsJoint& r) {
  const std::int32_t id = r.getId();
  const std::int32_t actor1 = r.getActor1();
  const std::int32_t actor2 = r.getActor2();
  const bool collide = r.getCollide();
  std::shared_ptr<physics::KpJointDef> def;
  if (auto* stick = dynamic_cast<MbsStickJoint*>(&r)) {
    auto d = std::make_shared<physics::KpDistanceJointDef>();
    d->dampingRatio = stick->getDamping();
    d->frequencyHz = stick->getFrequency();
    def = d;
  } else if (auto* hinge = dynamic_cast<MbsHingeJoint*>(&r)) {
    auto d = std::make_shared<physics::KpRevoluteJointDef>();
    d->enableLimit = hinge->getLimit();
    d->enableMotor = hinge->getMotor();
    // Limits and speeds are passed on as the record holds them, with no conversion of units here.
    d->lowerAngle = hinge->getLower();
    d->upperAngle = hinge->getUpper();
    d->maxMotorTorque = hinge->getTorque();
    d->motorSpeed = hinge->getSpeed();
    def = d;
  } else if (auto* slide = dynamic_cast<MbsSlidingJoint*>(&r)) {
    auto d = std::make_shared<physics::KpLineJointDef>();
    d->enableLimit = slide->getLimit();
    d->enableMotor = slide->getMotor();
    d->lowerTranslation = slide->getLower();
    d->upperTranslation = slide->getUpper();
    d->maxMotorForce = slide->getForce();
    d->motorSpeed = slide->getSpeed();
    d->localAxisA.x = slide->getX();
    d->localAxisA.y = slide->getY();
    def = d;
  } else {
    // An unknown kind is logged and dropped, so one such record does not stop the scene from
    // loading.
    KLOG("Error: unsuppported joint type: " + r.getMbsType()->getName());
    return nullptr;
  }
  def->ID = id;
  // The two ends are kept as the numbers from the record; no body is attached at this point.
  def->actor1 = actor1;
  def->actor2 = actor2;
  def->collideConnected = collide;
  return def;
}

// Keeps the IDs of atlases that the game model knows and that are not marked allScenes. From 1, 2
// and 9, with 2 marked allScenes and 9 unknown, just 1 remains. The order of the record is kept.
std::vector<std::int32_t> Scene::readAtlases(MbsIntList& list) {
  std::vector<std::int32_t> out;
  const GameModel* model = GameModel::get();
  for (std::int32_t i = 0; i < list.length(); ++i) {
    // Read before the tests, so that a rejected ID is consumed as well and the next turn gets the
    // next one.
    const std::int32_t id = list.readInt();
    auto it = model->atlases.find(id);
    if (it != model->atlases.end() && it->second && !it->second->allScenes) out.push_back(id);
  }
  return out;
}

// Registers the scalar fields and getID by name. The loaded tables are not among them, so a new
// table is not reachable by name until it is added here.
KETTRIN_REGISTER(Scene, "com.kettrin.models.Scene", ::platform::NoBase) {
  c.field("ID", &Scene::ID);
  c.field("name", &Scene::name);
  c.field("sceneWidth", &Scene::sceneWidth);
  c.field("sceneHeight", &Scene::sceneHeight);
  c.field("tileWidth", &Scene::tileWidth);
  c.field("tileHeight", &Scene::tileHeight);
  c.field("gravityX", &Scene::gravityX);
  c.field("gravityY", &Scene::gravityY);
  c.field("retainsAtlases", &Scene::retainsAtlases);
  c.method("getID", &Scene::getID);
}

}  // namespace kettrin::models
