// The actor registry: creation from placements and types, recycling pools, revival, removal,
// the deferred queue and moves between layers.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/EngineInternal.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/models/scene/Layer.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"
#include "platform/system/Clock.h"

namespace kettrin {

using models::PhysicsMode;

namespace {

// Builds actors and moves them between play, a parked state and final removal, keeping the lookups
// by ID, type, group and layer in step. createActor constructs and registers an actor;
// createActorOfType wraps it with a made-up placement, then starts scripts and reports the
// creation. The recycled getters prefer to revive an actor that recycleActor parked and fall back
// to creation. ownedActors_ holds ownership while the maps and lists hold plain pointers, so
// taking an actor out of a list does not free it.
constexpr double kDegToRad = 0.01745329251994278;

// Returns a reference to the map's own slot and fills it on first use, so callers can append
// without a null check. Even a mere lookup leaves an empty list behind for that key.
template <class Map>
std::shared_ptr<Engine::ActorList>& listFor(Map& map, int32_t key) {
  std::shared_ptr<Engine::ActorList>& list = map[key];
  if (!list) list = std::make_shared<Engine::ActorList>();
  return list;
}

// Types and groups share one map keyed by address. The list is copied as a shared pointer, so it
// stays alive if a listener changes the map during the call.
void invokeTypeGroup(const std::shared_ptr<TypeGroupListenerMap>& map, const void* key, models::Actor* actor) {
  if (!map || key == nullptr) return;
  auto it = map->find(key);
  if (it == map->end()) return;
  std::shared_ptr<ActorListeners> list = it->second;
  Engine::invokeListeners2(list, actor);
}

}  // namespace

// The raw pointer stays valid after the move, because only ownership changes hands and the object
// stays where it is.
Engine::Actor* Engine::adoptActor(std::unique_ptr<Actor> actor) {
  Actor* a = actor.get();
  if (a != nullptr) ownedActors_.push_back(std::move(actor));
  return a;
}

// Scripts and creation listeners are not run here; createActorOfType does that once the actor is
// fully registered. A caller using this directly gets an actor whose scripts have not been started
// by it.
Engine::Actor* Engine::createActor(models::scene::ActorInstance* instance) {
  if (instance == nullptr) return nullptr;
  ActorType* type = instance->actorType;
  if (type == nullptr) {
    // A placement of a missing resource, or of one that is not an actor type.
    KLOG("Actor " + std::to_string(instance->elementID) + ": resource " + std::to_string(instance->actorID) +
         " is not an actor type; skipped");
    return nullptr;
  }
  // 1. The type's sprite; another kind of resource under its ID counts as none.
  models::actor::Sprite* sprite = type->getSprite();
  // 2.
  const physics::KpBodyDef* bodyDef = NO_PHYSICS ? nullptr : type->bodyDef.get();
  auto made = std::make_unique<Actor>(this, instance->elementID, instance->groupID, instance->x, instance->y,
                                      instance->layerID, -1, -1, sprite, instance->behaviorValues, type, bodyDef,
                                      false, false, false, false, models::ActorShape(), type->autoScale,
                                      type->ignoreGravity, type->physicsMode);
  Actor* a = adoptActor(std::move(made));
  // 3. The start angle, turned about the centre.
  if (instance->angle != 0) {
    // With an offset origin, the origin is put at the centre for the turn and then restored, so
    // the angle does not swing the picture around the offset point.
    if (a->currOffset.x != 0 || a->currOffset.y != 0) {
      const int32_t ox = platform::toInt(a->currOrigin.x);
      const int32_t oy = platform::toInt(a->currOrigin.y);
      a->setOriginPoint(platform::toInt(a->cacheWidth / 2), platform::toInt(a->cacheHeight / 2));
      a->setAngle(instance->angle, false);
      a->setOriginPoint(ox, oy);
    } else {
      a->setAngle(instance->angle, false);
    }
  }
  // 4. The start scale, about the origin.
  if (instance->scaleX != 1 || instance->scaleY != 1) {
    const double cx = platform::toInt(a->cacheWidth / 2);
    const double cy = platform::toInt(a->cacheHeight / 2);
    if (a->currOrigin.x != cx || a->currOrigin.y != cy) {
      // The shift that scaling about the origin needs, before rotation. With origin x 0, centre
      // 16, scale 2 and offset -16, dx is (0 - 16) * 2 + 16 = -16.
      const double dx = (a->currOrigin.x - cx) * instance->scaleX - a->currOffset.x;
      const double dy = (a->currOrigin.y - cy) * instance->scaleY - a->currOffset.y;
      // The shift is turned with the actor. For dx -16 and dy 0, an angle of 0 moves x by -16,
      // while 90 degrees moves y by -16 and leaves x alone.
      const double angle = instance->angle * kDegToRad;
      const double s = std::sin(angle);
      const double c = std::cos(angle);
      // Placing a new actor resets its speed and collides with nothing.
      a->setX(a->getX(false) + c * dx - s * dy, true, true);
      a->setY(a->getY(false) + s * dx + c * dy, true, true);
    }
    a->growTo(instance->scaleX, instance->scaleY, 0, nullptr);
  }
  // 5, 6.
  a->setName(type->name);
  // An actor joins its pool at birth, while still in play. Parking later only sets its recycled
  // flag, so readers of the pool must test that flag.
  listFor(*recycledActorsOfType, type->ID)->push_back(a);
  // 7.
  if (type->physicsMode != PhysicsMode::MINIMAL_PHYSICS) {
    // A group ID without an entry is passed over silently, and the actor is then added to no group
    // here.
    auto it = groups->find(instance->groupID);
    if (it != groups->end() && it->second) it->second->addChild(a);
  }
  // 8. The ID; an explicit ID that a live actor holds already is logged and replaced.
  // The next ID counts with Int wrap: the data may give an actor the largest Int.
  const int32_t next = platform::wrap32(int64_t{nextID} + 1);
  // With nextID at 7, AUTO_ID gives 8 and advances nextID to 8. A free explicit ID 12 is kept and
  // raises nextID to 12; a free 3 is kept and leaves nextID at 7; a taken one is replaced by 8.
  if (instance->elementID == AUTO_ID) {
    a->ID = nextID = next;
  } else if (allActors->count(instance->elementID)) {
    KLOG("Actor ID " + std::to_string(instance->elementID) + " is used already; taking " + std::to_string(next));
    a->ID = nextID = next;
  } else {
    a->ID = instance->elementID;
    nextID = std::max(nextID, a->ID);
  }
  (*allActors)[a->ID] = a;
  // 9.
  a->internalUpdate(0, false);
  a->updateDrawingMatrix();
  // 10, 11.
  if (type->ID != -1) listFor(*actorsOfType, type->ID)->push_back(a);
  // Set only once creation has succeeded. Reviving a parked actor does not pass through here.
  behavior::Script::lastCreatedActor = a;
  return a;
}

Engine::Actor* Engine::createActorOfType(ActorType* type, double x, double y, int32_t layerID) {
  if (type == nullptr) {
    KLOG("Tried to create actor with null or invalid type.");
    return nullptr;
  }
  // The placement lives on the stack just for this call. Its coordinates are integers, so a
  // fractional x or y is not kept on this path.
  models::scene::ActorInstance instance(AUTO_ID, platform::toInt(x), platform::toInt(y), 1, 1, layerID, 0,
                                        type->groupID, type->ID, nullptr, false);
  instance.actorType = type;
  Actor* a = createActor(&instance);
  if (a == nullptr) return nullptr;
  // Scripts start before the listeners run, so a listener meets an initialised actor; those of the
  // type come before those of the group.
  a->initScripts();
  invokeTypeGroup(whenTypeGroupCreatedListeners, type, a);
  invokeTypeGroup(whenTypeGroupCreatedListeners, a->getGroup(), a);
  return a;
}

Engine::Actor* Engine::getRecycledActorOfType(ActorType* type, double x, double y, int32_t layerOrder) {
  Layer* layer = getLayerByOrder(layerOrder);
  // The layer order is translated to a layer ID here; an order that matches no layer becomes -1.
  Actor* a = getRecycledActorOfTypeOnLayer(type, x, y, layer ? layer->ID : -1);
  // An actor obtained while the engine is paused must be paused too, or it would run on its own
  // among halted ones.
  if (a != nullptr && paused) {
    a->updateDrawingMatrix();
    a->pause();
  }
  return a;
}

Engine::Actor* Engine::getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int32_t layerID) {
  if (type == nullptr) return createActorOfType(type, x, y, layerID);
  // Searched in creation order, so the oldest parked actor of the type is revived first.
  std::shared_ptr<ActorList> pool = listFor(*recycledActorsOfType, type->ID);
  for (Actor* a : *pool) {
    // A removed actor is destroyed and never comes back.
    if (a == nullptr || !a->recycled || a->destroyed) continue;
    a->createTime = platform::getTimer();
    // Reuses a map node set aside by recycleActor, which saves an allocation. The ID must be
    // absent from the map, because inserting a node under an existing key would leave the old
    // entry in place; the other branch overwrites instead.
    if (!spareActorEntries.empty() && !allActors->count(a->ID)) {
      std::map<int32_t, Actor*>::node_type entry = std::move(spareActorEntries.back());
      spareActorEntries.pop_back();
      entry.key() = a->ID;
      entry.mapped() = a;
      allActors->insert(std::move(entry));
    } else {
      (*allActors)[a->ID] = a;
    }
    // The recycled flag must fall before the scripts run, or a script asking for another actor of
    // this type could be handed this same one.
    a->dead = a->dying = a->recycled = a->killLeaveScreen = false;
    a->switchToDefaultAnimation();
    a->enableAllBehaviors();
    // Reverses the parking of the body done in recycleActor.
    if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body != nullptr) {
      a->body->setActive(true);
      a->body->setAwake(true);
      if (world) world->unparkBody(a->body);
    }
    // The values of the last life go. Cleared in place: read through getActorValue and
    // hasActorValue, a name that holds no value answers as one never set, and the names keep
    // their storage for the behaviours that set them again.
    if (a->registry && a->registry.use_count() == 1) {
      for (auto& [name, value] : *a->registry) value = platform::Value();
    } else {
      // Either there is no map or something else holds it too; a fresh one leaves the other
      // holder's values untouched.
      a->registry = std::make_shared<platform::ValueMap>();
    }
    a->enableActorDrawing();
    a->setXY(x, y, false, true);
    if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS) {
      // recycleActor set these to the parked position, so they must follow the actor to its new
      // place.
      a->colX = x;
      a->colY = y;
    }
    a->setAngle(0, false);
    a->setIgnoreGravity(a->defaultGravity);
    a->setAlpha(1);
    a->realScaleX = a->realScaleY = 1;
    // Parking switched this off; the body definition supplies the starting value again.
    if (a->bodyDef) a->continuousCollision = a->bodyDef->bullet;
    a->updateDrawingMatrix(true);
    moveActorToLayer(a, getLayerById(layerID));
    a->initScripts();
    invokeTypeGroup(whenTypeGroupCreatedListeners, type, a);
    invokeTypeGroup(whenTypeGroupCreatedListeners, a->getGroup(), a);
    // Leaving at once matters: scripts and listeners may create actors of this type, which appends
    // to the vector being walked and can invalidate the loop's iterators.
    return a;
  }
  // No parked actor was found, so the pool grows by one.
  return createActorOfType(type, x, y, layerID);
}

void Engine::recycleActor(Actor* a) {
  // 1.
  if (a == nullptr || a->recycled || a->destroyed) return;
  // 2, 3.
  std::shared_ptr<ActorListeners> typeList, groupList;
  // Both lists are fetched before any listener runs, so a killed listener that alters the map does
  // not change who is told of this death.
  if (whenTypeGroupDiesListeners) {
    auto t = whenTypeGroupDiesListeners->find(a->getType());
    if (t != whenTypeGroupDiesListeners->end()) typeList = t->second;
    auto g = whenTypeGroupDiesListeners->find(a->getGroup());
    if (g != whenTypeGroupDiesListeners->end()) groupList = g->second;
  }
  invokeListeners(a->whenKilledListeners);
  invokeListeners2(typeList, a);
  invokeListeners2(groupList, a);
  // A killed listener may have parked it already.
  if (a->recycled) return;
  // 4.
  if (a->isHUD) a->unanchorFromScreen();
  if (a->alwaysSimulate) a->makeSometimesSimulate(false);
  // The body loses its always-active flag too, so a revived actor starts as sometimes simulated.
  if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body != nullptr) a->body->setAlwaysActive(false);
  // 5, 6.
  a->firstMove = false;
  a->setXY(PARKED_POSITION, PARKED_POSITION, false, true);
  a->colX = a->colY = PARKED_POSITION;
  a->recycled = true;
  a->killLeaveScreen = a->lastScreenState = a->lastSceneState = false;
  // 7.
  a->cancelTweens();
  a->clearFilters();
  a->resetBlendMode();
  a->setAlpha(1);
  a->realScaleX = a->realScaleY = 1;
  a->switchToDefaultAnimation();
  a->disableActorDrawing();
  a->removeAttachedImages();
  // 8. Every contact of the body ends (regions report the exit).
  if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body != nullptr) {
    // Gathered first (ending a contact may unlink it), the usual few on the stack.
    std::array<physics::KpContact*, 32> few;
    std::vector<physics::KpContact*> more;
    std::size_t n = 0;
    for (physics::KpContactEdge* e = a->body->getContactList(); e != nullptr; e = e->next) {
      // With 40 contacts, the first 32 go to the array and the other 8 to the vector, which
      // allocates nothing while it stays empty. Array slots from n on are uninitialised and must
      // not be read.
      if (n < few.size()) {
        few[n++] = e->contact;
      } else {
        more.push_back(e->contact);
      }
    }
    for (std::size_t i = 0; i < n; ++i) physics::KpContactListener::kp_defaultListener.endContact(few[i]);
    for (physics::KpContact* c : more) physics::KpContactListener::kp_defaultListener.endContact(c);
  }
  // 9, 10.
  a->removeAllListeners();
  a->resetListeners();
  removeActorFromLayer(a, a->layer);
  // 11.
  if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body != nullptr) {
    a->body->setActive(false);
    a->body->setAwake(false);
    const ActorType* type = a->getType();
    // A bullet setting changed during this life is put back to the type's own, so it does not
    // carry over to the next.
    a->body->setBullet(type && type->bodyDef ? type->bodyDef->bullet : false);
    if (world) world->parkBody(a->body);
  }
  // 12, 13.
  a->xSpeed = a->ySpeed = a->rSpeed = 0;
  a->continuousCollision = false;
  if (tasks) {
    // Tasks left behind would act on a parked actor or on its next life. The remaining tasks keep
    // their order.
    tasks->erase(std::remove_if(tasks->begin(), tasks->end(),
                                [a](const std::shared_ptr<TimedTask>& t) { return t && t->actor == a; }),
                 tasks->end());
  }
  // 14. The entry is kept (up to 64) for the next actor revived.
  if (allActors) {
    auto it = allActors->find(a->ID);
    // The entry is taken out only if it still points at this actor, since another may have been
    // registered under the same ID.
    if (it != allActors->end() && it->second == a) {
      constexpr std::size_t kMostSpare = 64;
      if (spareActorEntries.size() < kMostSpare) {
        if (spareActorEntries.capacity() == 0) spareActorEntries.reserve(kMostSpare);
        // Extracting detaches the node without freeing it. While parked, the actor is therefore
        // not found by getActor.
        spareActorEntries.push_back(allActors->extract(it));
      } else {
        allActors->erase(it);
      }
    }
  }
}

void Engine::removeActor(Actor* a) {
  if (a == nullptr) return;
  if (allActors) {
    auto it = allActors->find(a->ID);
    if (it != allActors->end() && it->second == a) allActors->erase(it);
  }
  removeActorFromLayer(a, a->layer);
  if (groups) {
    auto it = groups->find(a->getGroupID());
    if (it != groups->end() && it->second) it->second->removeChild(a);
  }
  // A parked actor leaves its pool too, so that nothing can revive it.
  const bool wasParked = a->recycled;
  // The flag is saved first because the pool clean-up below depends on it.
  a->recycled = false;
  // The type fields are still read after this call, so destroy must not free the object.
  a->destroy();
  if (a->type != nullptr && a->typeID != -1 && actorsOfType) {
    auto it = actorsOfType->find(a->typeID);
    if (it != actorsOfType->end() && it->second) {
      auto pos = std::find(it->second->begin(), it->second->end(), a);
      if (pos != it->second->end()) it->second->erase(pos);
    }
  }
  // Only a parked actor leaves the pool here. One removed from play keeps its entry, which the
  // revival loop skips.
  if (wasParked && a->type != nullptr && recycledActorsOfType) {
    auto it = recycledActorsOfType->find(a->type->ID);
    if (it != recycledActorsOfType->end() && it->second) {
      auto pos = std::find(it->second->begin(), it->second->end(), a);
      if (pos != it->second->end()) it->second->erase(pos);
    }
  }
}

void Engine::optimizePool() {
  if (!recycledActorsOfType) return;
  for (auto& [id, list] : *recycledActorsOfType) {
    if (!list) continue;
    // Collected first, because erasing from the list while walking it would invalidate the loop. A
    // pool of one live and two parked actors ends up with just the live one.
    std::vector<Actor*> parked;
    for (Actor* a : *list) {
      if (a != nullptr && a->recycled) parked.push_back(a);
    }
    for (Actor* a : parked) {
      auto pos = std::find(list->begin(), list->end(), a);
      if (pos != list->end()) list->erase(pos);
      removeActor(a);
    }
  }
}

void Engine::createActorInNextScene(ActorType* type, double x, double y, int32_t layerID) {
  // Only queued: no actor exists yet, and a null type is not rejected at this point.
  actorsToCreateInNextScene.push_back(std::make_shared<models::scene::DeferredActor>(type, x, y, layerID));
}

void Engine::moveActorToLayer(Actor* a, RegularLayer* layer) {
  if (a == nullptr || layer == nullptr) return;
  Layer* actorLayer = dynamic_cast<Layer*>(layer);
  if (actorLayer == nullptr) {
    KLOG("Layer \"" + std::to_string(layer->ID) + "\" holds no actors; assuming top layer");
    actorLayer = topLayer;
  }
  // The argument's static type is now Layer, so this picks the other overload rather than calling
  // itself.
  moveActorToLayer(a, actorLayer);
}

void Engine::moveActorToLayer(Actor* a, Layer* layer) {
  if (a == nullptr || layer == nullptr || layer == a->layer) return;
  // Layers that scroll at different rates place the same actor differently on screen, so going
  // from factor 1 to 0.5 calls for a new matrix.
  if (a->layer == nullptr || a->layer->scrollFactorX != layer->scrollFactorX ||
      a->layer->scrollFactorY != layer->scrollFactorY) {
    a->updateMatrix = true;
  }
  if (layer == hudLayer.get()) {
    if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body != nullptr) a->body->setAlwaysActive(true);
    a->isHUD = true;
    // Remembers the layer it came from, and must be read before the removal below clears a->layer.
    a->cachedLayer = a->layer;
  }
  // Removal comes before the new layer is assigned, because removeActorFromLayer ignores a layer
  // that is not the actor's current one.
  if (a->layer != nullptr) removeActorFromLayer(a, a->layer);
  if (layer->actorContainer) layer->actorContainer->addChild(a);
  a->layer = layer;
}

void Engine::removeActorFromLayer(Actor* a, Layer* layer) {
  if (a == nullptr || layer == nullptr || layer != a->layer) return;
  if (layer == hudLayer.get()) {
    // Leaving the HUD returns the body to the actor's own simulation setting rather than simply
    // switching the flag off.
    if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && a->body != nullptr) a->body->setAlwaysActive(a->alwaysSimulate);
    a->isHUD = false;
    a->cachedLayer = nullptr;
  }
  // The layer pointer is cleared only when the actor really is a child of this container;
  // otherwise it stays as it was.
  if (layer->actorContainer && layer->actorContainer->contains(a) && a->parent() == layer->actorContainer.get()) {
    layer->actorContainer->removeChild(a);
    a->layer = nullptr;
  }
}

Engine::Actor* Engine::getActor(int32_t ID) const {
  if (!allActors) return nullptr;
  auto it = allActors->find(ID);
  return it == allActors->end() ? nullptr : it->second;
}

// The result is never null. A stored list is handed out itself, not a copy, so later changes show
// through it, and it includes parked actors, which recycleActor leaves in place.
std::shared_ptr<Engine::ActorList> Engine::getActorsOfType(ActorType* type) const {
  if (type == nullptr) {
    KLOG("Error: getActorsOfType was passed a null type");
    return std::make_shared<ActorList>();
  }
  if (actorsOfType) {
    auto it = actorsOfType->find(type->ID);
    if (it != actorsOfType->end() && it->second) return it->second;
  }
  return std::make_shared<ActorList>();
}

std::shared_ptr<Engine::ActorList> Engine::getRecycledActorsOfType(ActorType* type) const {
  // Unlike getActorsOfType, this answers null when there is no list. The list also holds actors in
  // play, so check the recycled flag.
  if (type == nullptr || !recycledActorsOfType) return nullptr;
  auto it = recycledActorsOfType->find(type->ID);
  return it == recycledActorsOfType->end() ? nullptr : it->second;
}

void Engine::removeTask(TimedTask* task) {
  if (!tasks) return;
  // Matched by address; a task that is not queued is ignored. Erasing drops the queue's share of
  // ownership, which may free the task.
  auto it = std::find_if(tasks->begin(), tasks->end(), [task](const std::shared_ptr<TimedTask>& t) { return t.get() == task; });
  if (it != tasks->end()) tasks->erase(it);
}

}  // namespace kettrin
