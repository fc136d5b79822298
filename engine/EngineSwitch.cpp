// Scene switching and cleanup.
#include <limits>

#include "engine/Engine.h"
#include "engine/EngineInternal.h"
#include "engine/Input.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/event/NativeListener.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/Scene.h"
#include "engine/models/Terrain.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/utils/Utils.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpDebugDraw.h"
#include "physics/dynamics/KpDebugGraphics.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/joints/KpJoint.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Log.h"

namespace kettrin {

using graphics::transitions::Transition;

// Changes scenes in two stages. switchScene records the target and starts the leave transition,
// and enterScene later starts the enter transition, tears the old scene down and loads the new
// one. A switch asked for while either transition is active is ignored. cleanup works in a fixed
// order: pending input, display, behaviors, camera, physics, actors, then the scene's tables, and
// last the memory of the actors and their world. The tables must stay whole until the actors found
// through them have been destroyed.
void Engine::switchScene(int32_t sceneID, std::shared_ptr<Transition> leaveT, std::shared_ptr<Transition> enterT) {
  // 1.
  if ((enter && enter->isActive()) || (leave && leave->isActive())) return;
  // 2.
  KLOG("Switching to scene " + std::to_string(sceneID));
  // 3.
  if (leaveT && leaveT->isComplete()) leaveT->reset();
  // Null and zero-length transitions are both replaced, here and for enterT, so leave and enter
  // are non-null afterwards and can be used without a check.
  if (!leaveT || leaveT->duration == 0) leaveT = std::make_shared<Transition>(0);
  // 4.
  if (!enterT || enterT->duration == 0) enterT = std::make_shared<Transition>(1.0);
  // 5 - 7.
  leave = leaveT;
  enter = enterT;
  // A finished leave transition was reset above, so the same object can serve for several
  // switches.
  if (!leave->isComplete()) leave->start();
  sceneToEnter = sceneID;
}

bool Engine::isTransitioning() const { return (enter && enter->isActive()) || (leave && leave->isActive()); }

bool Engine::isTransitioningOut() const { return leave && leave->isActive(); }

void Engine::enterScene() {
  if (enter && !enter->isComplete()) enter->start();
  if (leave) leave->cleanup();
  leave = nullptr;
  // Stays false through both cleanup and loading, while the scene's tables are missing or half
  // filled.
  sceneInitialized = false;
  cleanup();
  loadScene(sceneToEnter);
  sceneInitialized = true;
}

// Lets go of the tables without destroying the actors they list. cleanup must do that first, since
// it finds them through allActors and recycledActorsOfType.
void Engine::dropSceneTables() {
  layersToDraw = nullptr;
  scene = nullptr;
  whenKeyPressedListeners = nullptr;
  hasKeyPressedListeners = false;
  tasks = nullptr;
  regions = nullptr;
  terrainRegions = nullptr;
  joints = nullptr;
  allActors = nullptr;
  reverseGroups = nullptr;
  groups = nullptr;
  recycledActorsOfType = nullptr;
  actorsOfType = nullptr;
  actorsPerLayer = nullptr;
  layers = nullptr;
  // The layers by order are the scene's own: none of them outlives its table.
  topLayer = middleLayer = bottomLayer = nullptr;
  layersByName = nullptr;
  interactiveLayers = nullptr;
  backgroundLayers = nullptr;
  dynamicTiles = nullptr;
  animatedTiles = nullptr;
  disableCollisionList = nullptr;
  collisionPairs = nullptr;
  whenAnyKeyPressedListeners = whenAnyKeyReleasedListeners = nullptr;
  whenAnyGamepadPressedListeners = whenAnyGamepadReleasedListeners = nullptr;
  whenTypeGroupCreatedListeners = whenTypeGroupDiesListeners = nullptr;
  typeGroupPositionListeners = nullptr;
  collisionListeners = nullptr;
  soundListeners = nullptr;
  channelListeners = nullptr;
  whenUpdatedListeners = nullptr;
  whenDrawingListeners = nullptr;
  whenMousePressedListeners = whenMouseReleasedListeners = nullptr;
  whenMouseMovedListeners = whenMouseDraggedListeners = nullptr;
  whenPausedListeners = nullptr;
  whenSwipedListeners = nullptr;
  whenMTStartListeners = whenMTDragListeners = whenMTEndListeners = nullptr;
  whenFocusChangedListeners = nullptr;
  fullscreenListeners = screenSizeListeners = gameScaleListeners = nullptr;
  nativeListeners = nullptr;
}

void Engine::cleanup() {
  // Input that came for the scene ending here (in the frame of its switch) reaches it before
  // it goes, as it would have had it been handled when it came; none is left for the next.
  Input::deliverInput(std::numeric_limits<double>::infinity());
  // 1.
  if (debugDrawer != nullptr && debugDrawer->getSprite() != nullptr) debugDrawer->getSprite()->clear();
  // 2.
  if (interactiveLayers) {
    for (Layer* layer : *interactiveLayers) {
      if (layer) layer->clear();
    }
  }
  // Emptied but kept: the HUD layer is made once in begin and serves every scene.
  if (hudLayer) hudLayer->clear();
  // 3.
  if (master) utils::Utils::removeAllChildren(*master);
  // 4.
  if (behaviors) behaviors->destroy();
  // 5.
  if (camera) {
    // Only the engine's pointer is dropped after this; the object itself is freed with
    // ownedActors_ at the end.
    camera->destroy();
    camera = nullptr;
  }
  // 6. Joints, then bodies, from the heads of the world's lists (parked bodies are not in it;
  // their actors destroy them below, once).
  if (world) {
    while (physics::KpJoint* j = world->getJointList()) {
      world->destroyJoint(j);
      // The head of the list is read anew each round. If it is still the same joint, destroying it
      // did not unlink it, and the loop stops instead of spinning forever. The body loop does
      // likewise.
      if (world->getJointList() == j) break;
    }
    while (physics::KpBody* b = world->getBodyList()) {
      world->destroyBody(b);
      if (world->getBodyList() == b) break;
    }
  }
  // 7.
  if (actorsOfType) {
    for (auto& [id, list] : *actorsOfType) {
      // Only the lists are emptied; their actors are destroyed through the pools and allActors
      // below.
      if (list) list->clear();
    }
  }
  // 8.
  if (recycledActorsOfType) {
    for (auto& [id, list] : *recycledActorsOfType) {
      if (!list) continue;
      for (Actor* a : *list) {
        if (a != nullptr && !a->destroyed) a->destroy();
      }
      list->clear();
    }
  }
  // 9.
  if (allActors) {
    // Works on a copy, so a destroy that takes its actor out of allActors cannot upset the loop.
    std::vector<Actor*> live;
    for (auto& [id, a] : *allActors) live.push_back(a);
    for (Actor* a : live) {
      if (a != nullptr) a->destroy();
    }
    allActors->clear();
  }
  // Everything else the engine made for the scene (regions, terrain, the camera).
  for (auto& a : ownedActors_) {
    // The destroyed flag skips those already handled above, so none is destroyed twice.
    if (a && !a->destroyed) a->destroy();
  }
  // 10.
  if (scene) scene->unload();
  // 11.
  dropSceneTables();
  releaseMirroredCollisions();
  // 12.
  behavior::Script::lastCreatedActor = nullptr;
  // These references are cleared before the actors and world are freed, so scripts in the next
  // scene cannot reach into the old one.
  behavior::Script::lastCreatedJoint = nullptr;
  behavior::Script::lastCreatedRegion = nullptr;
  behavior::Script::lastCreatedTerrainRegion = nullptr;
  // 13.
  Input::update();
  // 14. The actors of the old scene are freed before the world that owns their bodies.
  ownedActors_.clear();
  retiredLayers_.clear();
  world = nullptr;
  screenBounds_ = nullptr;
}

}  // namespace kettrin
