// The end of an actor's life: dying, destruction and the listener reset used by recycling.
#include "engine/Engine.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/ActorTweenProperties.h"
#include "engine/models/actor/Group.h"
#include "engine/utils/Utils.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"
#include "physics/dynamics/contacts/KpContactEdge.h"

namespace kettrin::models {

// Announces the death and then withdraws the actor's listeners. It releases nothing else; that is
// the work of destroy().
void Actor::die() {
  // Dying twice would announce the death twice.
  if (dying) return;
  // Set before any listener runs, so a listener that calls die() again returns at once.
  dying = true;
  // These take shared ownership of the lists before the first listener runs, so a listener that
  // alters the engine's table cannot end a list that is still to be walked.
  std::shared_ptr<ActorListeners> typeList, groupList;
  Engine* e = Engine::engine;
  if (e != nullptr && e->whenTypeGroupDiesListeners) {
    auto& table = *e->whenTypeGroupDiesListeners;
    if (type != nullptr) {
      // The table is keyed by address, with types and groups side by side in it, which is why both
      // are looked up as plain pointers.
      if (auto it = table.find(static_cast<const void*>(type)); it != table.end()) typeList = it->second;
    }
    if (actor::Group* g = getGroup()) {
      if (auto it = table.find(static_cast<const void*>(g)); it != table.end()) groupList = it->second;
    }
  }
  // The actor's own listeners come first, then those of its type, then those of its group.
  platform::walkListeners(platform::SourceLoc{"Engine", 0, "com.kettrin.Engine.invokeListeners"},
                          whenKilledListeners);
  Actor* self = this;
  if (typeList) {
    platform::walkListeners(platform::SourceLoc{"Engine", 0, "com.kettrin.Engine.invokeListeners2"}, typeList, self);
  }
  if (groupList) {
    platform::walkListeners(platform::SourceLoc{"Engine", 0, "com.kettrin.Engine.invokeListeners2"}, groupList, self);
  }
  // Has to follow the walks, since it takes this actor's callbacks out of every list they were
  // registered with.
  removeAllListeners();
}

// Reports each of the body's contacts to the contact listener as ended, so the tables on both
// sides can drop them. Without a body, world or listener there is nothing to report and it
// returns.
void Actor::endAllContacts() {
  if (body == nullptr || Engine::engine == nullptr || !Engine::engine->world) return;
  physics::KpContactListener* listener = Engine::engine->world->m_contactManager.m_contactListener;
  if (listener == nullptr) return;
  // Ending a contact changes the actors' tables, not the body's contact list; take the
  // contacts first all the same.
  std::vector<physics::KpContact*> ending;
  for (physics::KpContactEdge* edge = body->getContactList(); edge != nullptr; edge = edge->next) {
    if (edge->contact != nullptr) ending.push_back(edge->contact);
  }
  for (physics::KpContact* c : ending) listener->endContact(c);
}

void Actor::destroy() {
  if (destroyed) return;
  // Set first, so that from here on registerListener refuses new callbacks and a running
  // handleCollisions stops before its next record.
  destroyed = true;

  if (animationMap) {
    for (auto& [name, player] : *animationMap) {
      if (player) player->setVisible(false);
    }
  }
  utils::Utils::removeAllChildren(*this);

  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body != nullptr) {
    // Has to come before destroyBody, because it walks the body's contact list, and before the
    // resets below, because ending a contact looks up this actor's tables.
    endAllContacts();
    if (Engine::engine != nullptr && Engine::engine->world) Engine::engine->world->destroyBody(body);
  }
  if (tweenProps) tweenProps->cancel();
  lastCollided = nullptr;

  currAnimation = nullptr;
  animationMap.reset();
  body = nullptr;
  sprite = nullptr;
  shapeMap.reset();
  originMap.reset();
  defaultAnim.reset();
  registry.reset();
  allListeners.reset();
  allListenerReferences.reset();
  whenCreatedListeners.reset();
  whenUpdatedListeners.reset();
  whenDrawingListeners.reset();
  whenKilledListeners.reset();
  mouseOverListeners.reset();
  positionListeners.reset();
  collisionListeners.reset();
  regionContacts.reset();
  contacts.reset();
  // The counts are zeroed together with the tables they stand for; handleCollisions tests them
  // before it does any work.
  contactCount = 0;
  collisionsCount = 0;
  positionListenerCount = 0;
  collisionListenerCount = 0;

  if (collisions) {
    // Deals with the records still in the table at this point. The table itself is one owner, so a
    // count above 1 means that someone else holds the record or its points as well.
    for (const auto& [key, record] : collisions->entries()) {
      // A record a listener kept keeps its points; the pool never hands them out under it.
      if (!record || record.use_count() > 1 || record->points.use_count() > 1) continue;
      auto& pts = *record->points;
      while (!pts.empty()) {
        actor::CollisionPoint::free(pts.back());
        pts.pop_back();
      }
    }
  }
  collisions.reset();
  simpleCollisions.reset();

  if (bodyDef) {
    bodyDef->userData = nullptr;
    bodyDef.reset();
  }
  // The manager is told to destroy its content but is not released, so the methods that test
  // behaviors still find it afterwards.
  if (behaviors) behaviors->destroy();
}

void Actor::resetListeners() {
  // Each record is emptied, not dropped: a recycled actor's behaviours register again as
  // they did, into the same storage.
  if (allListeners)
    for (auto& [index, callbacks] : *allListeners) callbacks.clear();
  // Once the references are gone, removeAllListeners has nothing left to walk. Callbacks sitting
  // in lists outside this actor must therefore have been withdrawn before this call.
  if (allListenerReferences) allListenerReferences->clear();
  if (whenUpdatedListeners) whenUpdatedListeners->clear();
  if (whenDrawingListeners) whenDrawingListeners->clear();
  if (whenKilledListeners) whenKilledListeners->clear();
  if (mouseOverListeners) mouseOverListeners->clear();
  if (positionListeners) positionListeners->clear();
  if (collisionListeners) collisionListeners->clear();
  positionListenerCount = 0;
  collisionListenerCount = 0;
}

}  // namespace kettrin::models
