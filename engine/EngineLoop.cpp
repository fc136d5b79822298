// The frame loop: onUpdate once per displayed frame, postUpdate's fixed steps, the step itself
// (update) and the frame's script drawing (draw).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/EngineInternal.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/utils/ScratchVector.h"
#include "engine/utils/motion/TweenManager.h"
#include "physics/collision/KpAABB.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Numbers.h"
#include "platform/system/Clock.h"

namespace kettrin {

using models::PhysicsMode;

namespace {

// The walks of the actor table visit a snapshot taken when the walk begins; an actor that left
// the table (or was replaced under its ID) before its turn is skipped. The outermost walk
// reuses the engine's scratch vector, nested walks (a listener pausing the game during the
// actor update) take their own.
int gWalkDepth = 0;

struct WalkGuard {
  WalkGuard() { ++gWalkDepth; }
  ~WalkGuard() { --gWalkDepth; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
};

bool stillLive(const std::map<int32_t, models::Actor*>* table, int32_t id, models::Actor* actor) {
  if (table == nullptr) return false;
  auto it = table->find(id);
  return it != table->end() && it->second == actor;
}

}  // namespace

void Engine::collectActors(std::vector<std::pair<int32_t, Actor*>>& out) const {
  out.clear();
  if (!allActors) return;
  out.reserve(allActors->size());
  for (const auto& [id, actor] : *allActors) {
    if (actor != nullptr) out.emplace_back(id, actor);
  }
}

// Runs fn for every actor that was live when the walk began and is still live at its turn.
template <class Fn>
static void walkActors(Engine& e, std::vector<std::pair<int32_t, models::Actor*>>& scratch,
                       void (Engine::*collect)(std::vector<std::pair<int32_t, models::Actor*>>&) const, Fn&& fn) {
  WalkGuard guard;
  std::vector<std::pair<int32_t, models::Actor*>> local;
  std::vector<std::pair<int32_t, models::Actor*>>& snapshot = gWalkDepth == 1 ? scratch : local;
  (e.*collect)(snapshot);
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    const auto [id, actor] = snapshot[i];
    if (!stillLive(e.allActors.get(), id, actor)) continue;
    fn(actor);
  }
  snapshot.clear();
}

void Engine::onUpdate(platform::Event&) {
  // 1, 2.
  const double currentTime = static_cast<double>(platform::getTimer());
  double elapsed = std::min(currentTime - lastTime, MAX_ELAPSED);
  // The debt kept from frame to frame is bounded too: when a step throws, the steps not run
  // are not made up in a burst on later frames.
  acc = std::min(acc + elapsed, MAX_ELAPSED + STEP_SIZE);
  elapsedTime = elapsed;
  totalElapsedTime += platform::toInt(elapsed);
  // The frame's time is taken now, before any step can throw.
  lastTime = currentTime;

  // 3. A finished leave transition: the switch is made now.
  if (leave) {
    if (leave->isComplete()) {
      leave->deactivate();
      if (enter && !enter->isComplete()) enter->start();
      // The leave transition is cleaned up also when the enter transition has already run.
      leave->cleanup();
      leave = nullptr;
      sceneInitialized = false;
      cleanup();
      loadScene(sceneToEnter);
      sceneInitialized = true;
    }
  } else {
    // 4.
    if (enter && enter->isComplete()) {
      enter->deactivate();
      enter->cleanup();
      enter = nullptr;
    }
    if (!sceneInitialized) return;
  }
  // 5.
  postUpdate(currentTime);
}

void Engine::postUpdate(double currentTime) {
  // 1.
  while (acc > STEP_SIZE) {
    // The input that came by the end of this step takes effect in it; the frame's last step
    // takes all that came.
    const double rest = acc - STEP_SIZE;
    Input::deliverInput(rest > STEP_SIZE ? currentTime - rest : std::numeric_limits<double>::infinity());
    update(STEP_SIZE);
    acc -= STEP_SIZE;
    Input::update();
  }
  // 2.
  lastTime = currentTime;
  // 3. Dead actors go; moved ones get their drawing transform.
  if (allActors && !allActors->empty()) {
    walkActors(*this, walkScratch_, &Engine::collectActors, [this](Actor* a) {
      if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body == nullptr) return;
      if (a->dead || a->dying) {
        removeActor(a);
      } else if (a->updateMatrix || a->resetOrigin) {
        a->updateDrawingMatrix(true);
        a->updateMatrix = false;
        a->resetOrigin = false;
      } else if (a->smoothMove && (a->drawX != a->realX || a->drawY != a->realY)) {
        a->updateDrawingMatrix(true);
      }
    });
  }
  // 4.
  draw();
}

void Engine::update(double elapsed) {
  if (scene == nullptr) return;
  // 1.
  utils::motion::TweenManager::update(platform::toInt(elapsed));
  // 2.
  if (!NO_PHYSICS && world) {
    if (physics::KpAABB* aabb = world->getScreenBounds()) {
      aabb->lowerBound.x = (cameraX / SCALE - paddingLeft) / physicsScale;
      aabb->lowerBound.y = (cameraY / SCALE - paddingTop) / physicsScale;
      // Int sums, which wrap at 32 bits (the margins are statics written by name).
      const int32_t wide = platform::wrap32(int64_t{paddingLeft} + screenWidth + paddingRight);
      const int32_t high = platform::wrap32(int64_t{paddingTop} + screenHeight + paddingBottom);
      aabb->upperBound.x = aabb->lowerBound.x + wide / physicsScale;
      aabb->upperBound.y = aabb->lowerBound.y + high / physicsScale;
    }
  }
  // 3. Mouse.
  {
    const double x = platform::toInt(Input::mouseX / SCALE);
    const double y = platform::toInt(Input::mouseY / SCALE);
    if (Input::mousePressed) {
      behavior::Script::mpx = x;
      behavior::Script::mpy = y;
      invokeListeners(whenMousePressedListeners);
    }
    if (Input::mouseReleased) {
      behavior::Script::mrx = x;
      behavior::Script::mry = y;
      invokeListeners(whenMouseReleasedListeners);
    }
    if (x != mx || y != my) {
      mx = x;
      my = y;
      invokeListeners(whenMouseMovedListeners);
      if (Input::mouseDown && !Input::mousePressed) invokeListeners(whenMouseDraggedListeners);
    }
  }
  // 4. Timed tasks, through the tasks' own walk: a task made by a task made in this walk waits
  // for the next step, so a chain of tasks without delay cannot hold the step.
  if (tasks) {
    std::shared_ptr<TaskList> hold = tasks;
    TimedTask::walk(*hold, STEP_SIZE);
  }
  // 5. Control listeners.
  if (hasKeyPressedListeners && whenKeyPressedListeners) {
    std::shared_ptr<ControlListenerMap> hold = whenKeyPressedListeners;
    // The names are taken first: a listener may register further controls, which wait for the
    // next poll. A name stays in the held map once added, so its key can be pointed to.
    utils::ScratchVector<std::pair<const std::string*, std::shared_ptr<ControlListeners>>> lists;
    for (const auto& [name, list] : *hold) lists->emplace_back(&name, list);
    for (auto& [name, list] : *lists) {
      const bool pressed = Input::pressed(*name);
      const bool released = Input::released(*name);
      if (pressed || released) invokeListeners3(list, pressed, released);
    }
    keyPollOccurred = true;
  }
  // 6.
  invokeListeners2(whenUpdatedListeners, elapsed);
  // 7.
  if (!NO_PHYSICS && world) {
    world->step(0.01, ITERATIONS, ITERATIONS);
    world->clearForces();
    if (DEBUG_DRAW) world->drawDebugData();
  }
  // 8. Regions.
  if (regions && !regions->empty()) {
    std::shared_ptr<std::map<int32_t, Region*>> hold = regions;
    utils::ScratchVector<std::pair<int32_t, Region*>> list;
    list->assign(hold->begin(), hold->end());
    for (auto& [id, region] : *list) {
      // A region removed by an earlier region's listener is skipped.
      auto it = hold->find(id);
      if (region == nullptr || it == hold->end() || it->second != region) continue;
      region->innerUpdate(elapsed, true);
    }
  }
  // 9, 10.
  if (disableCollisionList) disableCollisionList->clear();
  if (collisionPairs) collisionPairs->clear();
  releaseMirroredCollisions();
  // 11.
  models::actor::Animation::updateAll(elapsed);
  // 12.
  actorUpdate(elapsed);
  // 13.
  keyPollOccurred = false;
  if (disableCollisionList) {
    for (Actor* a : *disableCollisionList) a->handlesCollisions = false;
  }
  // 14. Animated tiles.
  if (animatedTiles) {
    for (Tile* tile : *animatedTiles) {
      if (tile == nullptr) continue;
      tile->update(elapsed);
      tileUpdated = tileUpdated || tile->updateSource;
    }
  }
  // 15. The running transition.
  if (leave && leave->isActive()) {
    leave->update(elapsed);
  } else if (enter && enter->isActive()) {
    enter->update(elapsed);
  }
  // 16. Layer scrolling.
  if (layers) {
    for (auto& [id, layer] : *layers) {
      if (layer) layer->updatePosition(cameraX, cameraY, elapsed);
    }
  }
  // 17.
  if (!NO_PHYSICS && DEBUG_DRAW && debugLayer) {
    debugLayer->setX(-cameraX);
    debugLayer->setY(-cameraY);
  }
  // 18.
  if (isShaking) stepShake();
}

bool Engine::actorOnScreen(Actor* a) const {
  if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && (a->body == nullptr || !a->body->isActive())) return false;
  const double left = cameraX / SCALE;
  const double top = cameraY / SCALE;
  return a->colX + a->cacheWidth >= left - paddingLeft && a->colY + a->cacheHeight >= top - paddingTop &&
         a->colX < left + screenWidth + paddingRight && a->colY < top + screenHeight + paddingBottom;
}

void Engine::actorUpdate(double elapsed) {
  if (!allActors) return;
  walkActors(*this, walkScratch_, &Engine::collectActors, [this, elapsed](Actor* a) {
    if (a->dead || a->recycled) return;
    const bool onScreen = actorOnScreen(a);
    // HUD actors count as on screen: they are never recycled by scrolling.
    a->isOnScreenCache = onScreen || a->isHUD;
    const bool visible = a->isOnScreenCache;
    if (a->physicsMode == PhysicsMode::SIMPLE_PHYSICS || a->physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
      if (a->killLeaveScreen && !visible) {
        recycleActor(a);
      } else if (visible || a->alwaysSimulate || a->isHUD) {
        a->innerUpdate(elapsed, false);
      }
    } else {
      if (a->body == nullptr) return;
      if (a->killLeaveScreen && !visible) {
        recycleActor(a);
      } else if (a->body->isActive() || a->alwaysSimulate || a->isHUD) {
        a->innerUpdate(elapsed, false);
      }
    }
    if (a->dead && disableCollisionList) disableCollisionList->push_back(a);
  });
}

void Engine::draw() {
  // 1. Script drawing surfaces.
  if (interactiveLayers) {
    for (Layer* layer : *interactiveLayers) {
      if (layer && layer->overlay) layer->overlay->graphics().clear();
    }
  }
  if (hudLayer && hudLayer->overlay) hudLayer->overlay->graphics().clear();
  if (transitionLayer) transitionLayer->graphics().clear();
  if (g && transitionLayer) {
    g->graphics = {&transitionLayer->graphics(), this};
    g->resetGraphicsSettings();
  }
  // 2. Actor drawing listeners.
  if (g && allActors && !allActors->empty()) {
    walkActors(*this, walkScratch_, &Engine::collectActors, [this](Actor* a) {
      if (!a->whenDrawingListeners || a->whenDrawingListeners->empty() || a->layer == nullptr) return;
      if (!a->layer->overlay) return;
      g->graphics = {&a->layer->overlay->graphics(), a->layer};
      g->drawActor = true;
      g->actor = a;
      double x, y;
      if (a->smoothMove) {
        x = a->drawX - std::floor(a->cacheWidth * 0.5) - a->currOffset.x;
        y = a->drawY - std::floor(a->cacheHeight * 0.5) - a->currOffset.y;
      } else {
        x = a->colX;
        y = a->colY;
      }
      g->x = x * g->scaleX;
      g->y = y * g->scaleY;
      g->resetGraphicsSettings();
      invokeListeners4(a->whenDrawingListeners, *g, 0, 0);
    });
  }
  // 3. Tile layers whose visible cells changed.
  if (interactiveLayers) {
    for (Layer* layer : *interactiveLayers) {
      if (layer == nullptr) continue;
      if (layer->cameraMoved || tileUpdated) {
        if (layer->tiles) {
          layer->tiles->draw(platform::toInt(cameraX * layer->scrollFactorX), platform::toInt(cameraY * layer->scrollFactorY));
        }
        layer->cameraMoved = false;
      }
    }
  }
  tileUpdated = false;
  // 4. Scene drawing listeners, on the transition layer.
  if (g && transitionLayer) {
    g->graphics = {&transitionLayer->graphics(), this};
    g->drawActor = false;
    g->actor = nullptr;
    g->x = g->y = 0;
    g->resetGraphicsSettings();
    invokeListeners4(whenDrawingListeners, *g, 0, 0);
  }
  // 5.
  graphics::G::visitStringCache();
  // 6.
  if (leave && leave->isActive()) {
    leave->draw(nullptr);
  } else if (enter && enter->isActive()) {
    enter->draw(nullptr);
  }
  // 7.
  if (shaders && !shaders->empty() && shaders->front() != nullptr) shaders->front()->capture();
}

}  // namespace kettrin
