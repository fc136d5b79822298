// Behaviours, actor values, messages, listener bookkeeping and the screen anchoring of actors.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/scene/Layer.h"
#include "physics/dynamics/KpBody.h"

namespace kettrin::models {

void Actor::addBehavior(std::shared_ptr<behavior::Behavior> b) {
  if (behaviors && b) behaviors->add(std::move(b));
}

bool Actor::hasBehavior(const std::string& name) const { return behaviors && behaviors->hasBehavior(name); }

void Actor::enableBehavior(const std::string& name) {
  if (behaviors) behaviors->enableBehavior(name);
}

void Actor::disableBehavior(const std::string& name) {
  if (behaviors) behaviors->disableBehavior(name);
}

bool Actor::isBehaviorEnabled(const std::string& name) const {
  return behaviors && behaviors->isBehaviorEnabled(name);
}

// Sets the flags directly on the behaviours and does not go through the manager's enableBehavior.
void Actor::enableAllBehaviors() {
  if (!behaviors) return;
  for (const auto& b : behaviors->behaviors) {
    if (b) b->enabled = true;
  }
}

platform::Value Actor::getValue(const std::string& behaviorName, const std::string& attributeName) {
  if (!behaviors) return {};
  return behaviors->getAttribute(behaviorName, attributeName);
}

void Actor::setValue(const std::string& behaviorName, const std::string& attributeName,
                     const platform::Value& value) {
  if (!behaviors) return;
  // The attribute's display name becomes the script's field name, as getValue reads it.
  std::string field = attributeName;
  // If the behaviour is not in the cache or has no script, the attribute name is used exactly as
  // given.
  const std::shared_ptr<behavior::Behavior>* found = behaviors->cache.find(behaviorName);
  if (found != nullptr && *found && (*found)->script) {
    field = (*found)->script->toInternalName(attributeName);
  }
  behaviors->setAttribute(behaviorName, field, value);
}

platform::Value Actor::shout(const std::string& message, const std::vector<platform::Value>& args) {
  if (!behaviors) return {};
  return behaviors->call(message, args);
}

platform::Value Actor::say(std::string_view behaviorName, std::string_view message,
                           const std::vector<platform::Value>& args) {
  if (!behaviors) return {};
  return behaviors->call2(behaviorName, message, args);
}

// The list is passed on as a view without copying its values; its storage lasts until the call
// returns.
platform::Value Actor::say(std::string_view behaviorName, std::string_view message,
                           std::initializer_list<platform::Value> args) {
  if (!behaviors) return {};
  return behaviors->call2(behaviorName, message, std::span<const platform::Value>(args.begin(), args.size()));
}

void Actor::setActorValue(const std::string& name, const platform::Value& value) {
  if (registry) registry->set(name, value);
}

// An unknown name gives a default Value instead of an error. Use hasActorValue to ask whether
// something is really stored.
platform::Value Actor::getActorValue(std::string_view name) const {
  if (!registry) return {};
  const platform::Value* v = registry->find(name);
  return v != nullptr ? *v : platform::Value();
}

bool Actor::hasActorValue(const std::string& name) const {
  if (!registry) return false;
  const platform::Value* v = registry->find(name);
  // A stored null counts as absent, so setting a value to null has the same effect on this test as
  // never setting it.
  return v != nullptr && !v->isNull();
}

// Notes that a callback belongs to a list, so that removeAllListeners can find it later; adding it
// to the list itself is not done here. The position of the list in allListenerReferences is its
// key in allListeners: the third distinct list gets key 2, and further callbacks for it join
// record 2.
void Actor::registerListener(const std::shared_ptr<platform::ListenerListBase>& list,
                             std::shared_ptr<const void> callback) {
  if (destroyed || !list) return;
  // The record is made with the first listener registered: most actors register none.
  if (!allListeners) allListeners = std::make_unique<std::map<int32_t, std::vector<std::shared_ptr<const void>>>>();
  if (!allListenerReferences)
    allListenerReferences = std::make_unique<std::vector<std::shared_ptr<platform::ListenerListBase>>>();
  auto& refs = *allListenerReferences;
  // Lists are compared by address, so two lists with equal content still get separate records.
  auto it = std::find(refs.begin(), refs.end(), list);
  int32_t i;
  if (it == refs.end()) {
    refs.push_back(list);
    i = static_cast<int32_t>(refs.size()) - 1;
    // A record of an earlier life keeps its storage for this one.
    (*allListeners)[i].clear();
  } else {
    i = static_cast<int32_t>(it - refs.begin());
  }
  (*allListeners)[i].push_back(std::move(callback));
}

// Takes every callback recorded by registerListener out of the list it was recorded for. The index
// i ties the two containers together, so neither may be reordered on its own.
void Actor::removeAllListeners() {
  if (!allListeners || !allListenerReferences) return;
  auto& refs = *allListenerReferences;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const auto& list = refs[i];
    if (!list) continue;
    auto record = allListeners->find(static_cast<int32_t>(i));
    if (record == allListeners->end()) continue;
    for (const auto& cb : record->second) {
      // Repeats until the list reports no further match, because one callback can sit in a list
      // more than once. If it was also recorded twice, the second record simply finds nothing.
      while (list->removeIdentity(cb.get())) {
      }
    }
  }
  // Only the references go; the callback records stay behind and are emptied when registerListener
  // uses their index again. A second call therefore does nothing.
  refs.clear();
}

// Does nothing for an actor that is already on the HUD or while there is no HUD layer.
void Actor::anchorToScreen() {
  Engine* e = Engine::engine;
  if (isHUD || e == nullptr || !e->hudLayer) return;
  e->moveActorToLayer(this, e->hudLayer.get());
}

// The way back from anchorToScreen: the actor goes to the layer held in cachedLayer.
void Actor::unanchorFromScreen() {
  Engine* e = Engine::engine;
  if (!isHUD || e == nullptr) return;
  e->moveActorToLayer(this, cachedLayer);
}

// The flag is tested before anything else, so the body is touched only on a real change. With
// alterBody false just the flag changes, and a later call with true then returns early.
void Actor::makeAlwaysSimulate(bool alterBody) {
  if (alwaysSimulate) return;
  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && alterBody && body != nullptr) {
    body->setAlwaysActive(true);
    body->setActive(true);
  }
  alwaysSimulate = true;
}

// Besides losing its always-active mark, the body is made inactive at once; it does not stay
// active until some later check.
void Actor::makeSometimesSimulate(bool alterBody) {
  if (!alwaysSimulate) return;
  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && alterBody && body != nullptr) {
    body->setAlwaysActive(false);
    body->setActive(false);
  }
  alwaysSimulate = false;
}

}  // namespace kettrin::models
