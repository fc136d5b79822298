// Scene loading: the scene's files, the atlas rule, the scene-wide tables and the scene's
// content in its fixed order.
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/EngineInternal.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/event/NativeListener.h"
#include "engine/io/ShapeReader.h"
#include "engine/models/Actor.h"
#include "engine/models/Atlas.h"
#include "engine/models/Background.h"
#include "engine/models/GameModel.h"
#include "engine/models/GroupDef.h"
#include "engine/models/Region.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/Terrain.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/RegionDef.h"
#include "engine/models/scene/TerrainDef.h"
#include "engine/models/scene/Wireframe.h"
#include "physics/collision/KpAABB.h"
#include "physics/collision/shapes/KpEdgeShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpDebugDraw.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/joints/KpJointDef.h"
#include "physics/dynamics/joints/KpLineJointDef.h"
#include "physics/dynamics/joints/KpRevoluteJointDef.h"
#include "physics/dynamics/joints/KpDistanceJoint.h"
#include "physics/dynamics/joints/KpDistanceJointDef.h"
#include "physics/dynamics/joints/KpLineJoint.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"
#include "platform/app/Heap.h"
#include "platform/assets/Assets.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin {

namespace {

template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace

void Engine::makeSceneTables() {
  collisionPairs = std::make_unique<CollisionPairMemo>();
  tasks = make<TaskList>();
  behaviors = std::make_unique<behavior::BehaviorManager>();
  groups = make<std::map<int32_t, std::shared_ptr<Group>>>();
  reverseGroups = make<std::map<std::string, Group*>>();
  disableCollisionList = make<ActorList>();
  actorsOfType = make<std::map<int32_t, std::shared_ptr<ActorList>>>();
  recycledActorsOfType = make<std::map<int32_t, std::shared_ptr<ActorList>>>();
  regions = make<std::map<int32_t, Region*>>();
  terrainRegions = make<std::map<int32_t, Terrain*>>();
  joints = make<std::map<int32_t, physics::KpJoint*>>();
  dynamicTiles = make<std::map<std::string, platform::Value>>();
  animatedTiles = make<std::vector<Tile*>>();
  allActors = make<std::map<int32_t, Actor*>>();
  actorsPerLayer = make<std::map<int32_t, platform::Sprite*>>();
  nextID = 0;

  whenKeyPressedListeners = make<ControlListenerMap>();
  hasKeyPressedListeners = false;
  whenTypeGroupCreatedListeners = make<TypeGroupListenerMap>();
  whenTypeGroupDiesListeners = make<TypeGroupListenerMap>();
  soundListeners = make<SoundListenerMap>();
  typeGroupPositionListeners = make<PositionListenerMap>();
  collisionListeners = make<CollisionListenerMap>();
  channelListeners = make<ChannelListenerMap>();
  whenAnyKeyPressedListeners = KeyListeners::create();
  whenAnyKeyReleasedListeners = KeyListeners::create();
  whenAnyGamepadPressedListeners = GamepadListeners::create();
  whenAnyGamepadReleasedListeners = GamepadListeners::create();
  nativeListeners = make<std::vector<std::shared_ptr<event::NativeListener>>>();
  whenUpdatedListeners = UpdateListeners::create();
  whenDrawingListeners = DrawListeners::create();
  whenMousePressedListeners = PlainListeners::create();
  whenMouseReleasedListeners = PlainListeners::create();
  whenMouseMovedListeners = PlainListeners::create();
  whenMouseDraggedListeners = PlainListeners::create();
  whenPausedListeners = BoolListeners::create();
  whenSwipedListeners = SwipeListeners::create();
  whenMTStartListeners = TouchListeners::create();
  whenMTDragListeners = TouchListeners::create();
  whenMTEndListeners = TouchListeners::create();
  whenFocusChangedListeners = BoolListeners::create();
  fullscreenListeners = PlainListeners::create();
  screenSizeListeners = PlainListeners::create();
  gameScaleListeners = PlainListeners::create();
}

void Engine::prepareResources() {
  // Pictures are decoded ahead for the sprite of each actor type read from now on while its
  // sprite is still to be built (Data queues them as it reads the type: the types the scene
  // reads at its load and makes later); those queued for the scene before and not used go.
  platform::Assets::prepareOnlyPictures({});
}

std::set<int32_t> Engine::heldMembers() const {
  models::GameModel* model = models::GameModel::get();
  std::set<int32_t> held;
  for (const auto& [id, same] : *loadedAtlases) {
    auto atlas = model->atlases.find(id);
    if (atlas == model->atlases.end() || !atlas->second || !atlas->second->active) continue;
    held.insert(atlas->second->members.begin(), atlas->second->members.end());
  }
  return held;
}

void Engine::releasePrepared() {
  platform::Assets::prepareOnlyPictures({});
  const std::set<int32_t> held = heldMembers();
  std::vector<std::string> sounds, streams;
  for (const auto& [id, streamed] : Data::get()->soundRecords()) {
    if (held.count(id) == 0) continue;
    if (streamed) {
      streams.push_back(models::Sound::streamingFileName(id, models::Sound::EXTENSION));
    } else {
      sounds.push_back(models::Sound::loadedFileName(id, models::Sound::EXTENSION));
    }
  }
  platform::Assets::keepPreparedSounds(sounds);
  platform::Assets::keepPreparedStreams(streams);
}

void Engine::prepareSounds(const std::set<int32_t>& playable) {
  Data* data = Data::get();
  // The members of the atlases the scene holds.
  const std::set<int32_t> held = heldMembers();
  // The sounds the scene can play, decoded; every streamed sound of the atlases held opened and
  // started. (A music stream made ahead holds only its first buffers; one opened only for the
  // scenes that start it made the first start of a room's music open its file in that step.)
  std::vector<std::string> sounds, streams;
  for (const auto& [id, streamed] : data->soundRecords()) {
    if (held.count(id) == 0) continue;
    if (streamed) {
      streams.push_back(models::Sound::streamingFileName(id, models::Sound::EXTENSION));
    } else if (playable.count(id) != 0 && !data->built(id)) {
      // A sound built already holds its samples for as long as its atlas is held: decoded again,
      // they would be there twice.
      sounds.push_back(models::Sound::loadedFileName(id, models::Sound::EXTENSION));
    }
  }
  // What was prepared for the scene before and this one cannot play is let go.
  platform::Assets::prepareOnlySounds(sounds);
  platform::Assets::prepareOnlyStreams(streams);
}

void Engine::loadScene(int32_t sceneID) {
  // 1.
  collisionPairs = std::make_unique<CollisionPairMemo>();
  paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
  tasks = make<TaskList>();
  // 2. The scene, or the configured first scene.
  models::GameModel* model = models::GameModel::get();
  scene = nullptr;
  if (model->scenes) {
    auto find = [&](int32_t id) -> std::shared_ptr<models::Scene> {
      auto it = model->scenes->find(id);
      return it == model->scenes->end() ? nullptr : it->second;
    };
    if (sceneID != -1) scene = find(sceneID);
    if (scene == nullptr) scene = find(Config::initSceneID);
  }
  // 3.
  std::string failure;
  if (scene != nullptr) {
    try {
      scene->load();
    } catch (const std::exception& e) {
      failure = e.what();
      scene = nullptr;
    }
  }
  if (scene == nullptr) {
    // The lists exist (empty) so that input and focus handlers find nothing to call; the frame
    // handler stops stepping for good, while the window keeps its other handlers.
    makeSceneTables();
    KLOG_ERROR("Could not load scene: " + std::to_string(sceneID) + (failure.empty() ? "" : " (" + failure + ")"));
    stopFrameHandler();
    return;
  }
  // 4. The atlas rule.
  {
    Data* data = Data::get();
    IntSet hold;
    if (scene->retainsAtlases) {
      hold = *loadedAtlases;
    } else {
      for (const auto& [id, same] : *loadedAtlases) {
        auto it = model->atlases.find(id);
        if (it != model->atlases.end() && it->second && it->second->allScenes) hold[id] = id;
      }
      for (int32_t id : scene->atlases) hold[id] = id;
    }
    for (const auto& [id, same] : *atlasesToLoad) hold[id] = id;
    for (const auto& [id, same] : *atlasesToUnload) hold.erase(id);
    std::vector<int32_t> drop;
    for (const auto& [id, same] : *loadedAtlases) {
      if (!hold.count(id)) drop.push_back(id);
    }
    for (int32_t id : drop) {
      data->unloadAtlas(id);
      loadedAtlases->erase(id);
    }
    // What the unloaded atlases held is gone before anything new is loaded.
    if (!drop.empty()) releasePrepared();
    for (const auto& [id, same] : hold) {
      if (!loadedAtlases->count(id)) {
        data->loadAtlas(id);
        (*loadedAtlases)[id] = id;
      }
    }
  }
  // The pictures of the sprites of actor types read from here on are decoded off the main
  // thread, and the sounds the scene can play (of the atlases held) are decoded, the streamed
  // ones opened and started, before any script of the scene runs: a first use inside a step
  // then neither decodes nor opens a file. What was prepared for the scene before and is not
  // needed now is let go. The resources themselves are built on first use as before.
  prepareResources();
  // 5.
  atlasesToLoad = make<IntSet>();
  atlasesToUnload = make<IntSet>();
  sceneWidth = scene->sceneWidth;
  sceneHeight = scene->sceneHeight;
  // 6 - 8.
  makeSceneTables();
  for (const auto& def : model->groups) {
    if (!def) continue;
    auto group = make<Group>(def->ID, def->name);
    (*groups)[def->ID] = group;
    (*reverseGroups)[def->name] = group.get();
  }
  {
    auto regionsGroup = make<Group>(models::GameModel::REGION_ID, "Regions");
    (*groups)[models::GameModel::REGION_ID] = regionsGroup;
    (*reverseGroups)["Regions"] = regionsGroup.get();
  }
  // 9, 10.
  if (!NO_PHYSICS) initPhysics();
  gravityX = scene->gravityX;
  gravityY = scene->gravityY;
  // 11.
  loadTerrain();
  loadRegions();
  loadTerrainRegions();
  loadActors();
  loadCamera();
  loadJoints();
  // Before the queued actors are made: their types' behaviours are walked from the queue.
  prepareSounds(readCreatableActorTypes());
  loadDeferredActors();
  // 12.
  initBehaviors(behaviors.get(), scene->behaviorValues, this, this, true);
  // 13.
  initActorScripts();
  // What the last scene and the atlases let go of is no longer kept resident.
  platform::heap::giveBackFreePages();
}

void Engine::initPhysics() {
  gravity_ = physics::KpVec2(scene->gravityX, scene->gravityY);
  world = std::make_unique<physics::KpWorld>(gravity_, false);
  physics::KpWorld::setWarmStarting(true);
  physics::KpWorld::setContinuousPhysics(false);
  screenBounds_ = std::make_unique<physics::KpAABB>();
  screenBounds_->lowerBound = physics::KpVec2(0, 0);
  screenBounds_->upperBound = physics::KpVec2(screenWidth / physicsScale, screenHeight / physicsScale);
  world->setScreenBounds(screenBounds_.get());
  auto drawer = std::make_unique<physics::KpDebugDraw>();
  auto surface = std::make_unique<DebugLayerGraphics>(debugLayer->graphics());
  drawer->setSprite(surface.get());
  drawer->setLineThickness(3);
  drawer->setDrawScale(SCALE * 10);
  drawer->setFillAlpha(0);
  drawer->setFlags(physics::KpDebugDraw::e_shapeBit | physics::KpDebugDraw::e_jointBit);
  world->setDebugDraw(drawer.get());
  // The previous scene's drawer goes with its world; the static names the current one.
  detail::debugDrawerStore() = std::move(drawer);
  detail::debugGraphicsStore() = std::move(surface);
  debugDrawer = detail::debugDrawerStore().get();
}

void Engine::loadTerrain() {
  initLayers();
  if (!scene->wireframes || NO_PHYSICS) return;
  for (const auto& wf : *scene->wireframes) {
    if (!wf) continue;
    models::ShapeList edges;
    if (wf->shape) {
      // The chain stays alive as long as any of its edges is held.
      for (const auto& edge : wf->shape->edges) edges.push_back(std::shared_ptr<physics::KpShape>(wf->shape, edge.get()));
    }
    auto terrain = std::make_unique<Actor>(this, AUTO_ID, models::GameModel::TERRAIN_ID, wf->x, wf->y, getTopLayer(),
                                           static_cast<double>(platform::toInt(wf->width)),
                                           static_cast<double>(platform::toInt(wf->height)), nullptr,
                                           std::make_shared<models::BehaviorValues>(), nullptr, nullptr, false, true,
                                           false, false, models::ActorShape(std::move(edges)));
    Actor* a = adoptActor(std::move(terrain));
    a->setName("Terrain");
    a->typeID = -1;
    a->setVisible(false);
    if (Group* group = getGroup(models::GameModel::TERRAIN_ID)) group->addChild(a);
  }
}

void Engine::loadRegions() {
  regions = make<std::map<int32_t, Region*>>();
  if (!scene->regions) return;
  for (const auto& [key, def] : *scene->regions) {
    if (!def) continue;
    platform::Rectangle bounds = def->simpleBounds.value_or(platform::Rectangle());
    Region* region = static_cast<Region*>(adoptActor(std::make_unique<Region>(this, def->x, def->y, def->shapes, bounds)));
    region->setName(def->name);
    if (!NO_PHYSICS) region->setXY(def->x + region->regionWidth / 2, def->y + region->regionHeight / 2);
    region->ID = def->ID == -1 ? nextRegionID() : def->ID;
    (*regions)[region->ID] = region;
    if (NO_PHYSICS) {
      if (Group* group = getGroup(models::GameModel::REGION_ID)) group->addChild(region);
    }
  }
}

void Engine::loadTerrainRegions() {
  terrainRegions = make<std::map<int32_t, Terrain*>>();
  if (NO_PHYSICS || !scene->terrainRegions) return;
  for (const auto& [key, def] : *scene->terrainRegions) {
    if (!def) continue;
    Terrain* t = static_cast<Terrain*>(
        adoptActor(std::make_unique<Terrain>(this, def->x, def->y, def->shapes, def->groupID, def->fillColor)));
    t->setName(def->name);
    t->setX(def->x * physicsScale + t->regionWidth / 2);
    t->setY(def->y * physicsScale + t->regionHeight / 2);
    t->ID = def->ID == -1 ? nextTerrainRegionID() : def->ID;
    (*terrainRegions)[t->ID] = t;
  }
}

void Engine::loadActors() {
  actorsToCreate = make<ActorList>();
  if (!scene->actors) return;
  for (const auto& [key, instance] : *scene->actors) {
    if (!instance) continue;
    if (Actor* a = createActor(instance.get())) actorsToCreate->push_back(a);
  }
}

void Engine::loadCamera() {
  auto cam = std::make_unique<Actor>(this, -1, models::GameModel::DOODAD_ID, 0, 0, getTopLayer(), 2.0, 2.0, nullptr,
                                     nullptr, nullptr, nullptr, true, false, true, false, models::ActorShape(), true,
                                     false);
  camera = adoptActor(std::move(cam));
  camera->setName("Camera");
  camera->isCamera = true;
  cameraX = cameraY = 0;
}

void Engine::loadJoints() {
  if (NO_PHYSICS || !scene->joints) return;
  for (const auto& entry : *scene->joints) {
    const auto& def = entry.second;
    if (!def) continue;
    Actor* a1 = getActor(def->actor1);
    Actor* a2 = getActor(def->actor2);
    auto missing = [&](const char* which, int32_t id) {
      KLOG("Joint " + std::to_string(def->ID) + ": no actor " + std::to_string(id) + " (" + which + "); skipped");
    };
    if (def->type == 1 || def->type == 2 || def->type == 3 || def->type == 7) {
      if (a1 == nullptr || a1->body == nullptr) {
        missing("actor1", def->actor1);
        continue;
      }
      if (a2 == nullptr || a2->body == nullptr) {
        missing("actor2", def->actor2);
        continue;
      }
    }
    physics::KpJoint* joint = nullptr;
    if (def->type == 1) {
      auto* rd = dynamic_cast<physics::KpRevoluteJointDef*>(def.get());
      if (rd == nullptr) {
        KLOG("Joint " + std::to_string(def->ID) + " is not a hinge joint definition; skipped");
        continue;
      }
      physics::KpVec2 anchor = a1->body->getLocalCenter();
      anchor.x *= physicsScale;
      anchor.y *= physicsScale;
      joint = createHingeJoint(a1->body, a2->body, &anchor, def->ID, rd->collideConnected, rd->enableLimit,
                               rd->enableMotor, rd->lowerAngle, rd->upperAngle, rd->maxMotorTorque, -rd->motorSpeed);
    } else if (def->type == 2 || def->type == 7) {
      auto* ld = dynamic_cast<physics::KpLineJointDef*>(def.get());
      if (ld == nullptr) {
        KLOG("Joint " + std::to_string(def->ID) + " is not a sliding joint definition; skipped");
        continue;
      }
      physics::KpVec2 axis = ld->localAxisA;
      joint = createSlidingJoint(a1->body, a2->body, &axis, def->ID, ld->collideConnected, ld->enableLimit,
                                 ld->enableMotor, ld->lowerTranslation, ld->upperTranslation, ld->maxMotorForce,
                                 ld->motorSpeed);
    } else if (def->type == 3) {
      joint = createStickJoint(a1->body, a2->body, def->ID, def->collideConnected);
    } else {
      continue;
    }
    if (joint != nullptr) (*joints)[def->ID] = joint;
  }
}

void Engine::loadDeferredActors() {
  std::vector<std::shared_ptr<models::scene::DeferredActor>> queue = std::move(actorsToCreateInNextScene);
  actorsToCreateInNextScene.clear();
  for (const auto& d : queue) {
    if (!d) continue;
    Actor* a = createActorOfType(d->type, d->x, d->y, d->layer);
    behavior::Script::lastCreatedActor = a;
  }
  actorsToCreateInNextScene.clear();
}

void Engine::initBehaviors(behavior::BehaviorManager* manager, const std::shared_ptr<BehaviorValues>& behaviorValues,
                           platform::Object* parent, Engine* game, bool initialize) {
  if (!behaviorValues || manager == nullptr) return;
  Data* data = Data::get();
  manager->reserve(behaviorValues->size());
  for (const auto& [key, instance] : *behaviorValues) {
    if (!instance || !instance->enabled) continue;
    std::shared_ptr<behavior::Behavior> tmpl = data->behaviors->get(instance->behaviorID);
    if (!tmpl) {
      KLOG("Non-Existent Behavior ID (Init): " + std::to_string(instance->behaviorID));
      continue;
    }
    behavior::AttributeMap attributes;
    auto copyOf = [](const behavior::Attribute& a, platform::Value value) {
      return std::make_shared<behavior::Attribute>(a.ID, a.fieldName, a.fullName, std::move(value), a.type,
                                                   platform::Value(), a.hidden);
    };
    if (tmpl->isEvent) {
      // Every event behaviour starts with lists and maps of its own.
      for (const auto& [name, attr] : tmpl->attributes) {
        if (!attr) continue;
        if (attr->type == "list") {
          attributes.set(name, copyOf(*attr, platform::Value(std::make_shared<platform::ValueList>())));
        } else if (attr->type == "map") {
          attributes.set(name, copyOf(*attr, platform::Value(std::make_shared<platform::ValueMap>())));
        }
      }
    }
    for (const auto& [name, value] : instance->values) {
      const std::shared_ptr<behavior::Attribute>* attr = tmpl->attributes.find(name);
      if (attr == nullptr || !*attr) continue;
      attributes.set(name, copyOf(**attr, value));
    }
    manager->add(std::make_shared<behavior::Behavior>(parent, game, tmpl->ID, tmpl->name, tmpl->classname, true, false,
                                                      std::move(attributes), tmpl->type, tmpl->isEvent));
  }
  if (initialize) manager->initScripts();
}

void Engine::initActorScripts() {
  if (!actorsToCreate) return;
  std::shared_ptr<ActorList> list = actorsToCreate;
  for (std::size_t i = 0; i < list->size(); ++i) {
    Actor* a = (*list)[i];
    if (a != nullptr) a->initScripts();
  }
  actorsToCreate = nullptr;
}

void Engine::setColorBackground(models::Background* background) {
  if (background == nullptr || !colorLayer) return;
  background->draw(colorLayer->graphics(), 0, 0, platform::toInt(screenWidth * SCALE),
                   platform::toInt(screenHeight * SCALE));
}

}  // namespace kettrin
