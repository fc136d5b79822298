#pragma once
// Small helpers shared by the level-object scripts: group membership, the "Items List"
// tests, the live actors of a type, scene look-ups by number and the game's standard fade.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::level::kit {

using kettrin::behavior::Script;
using kettrin::models::Actor;

// True while the script's behaviour is enabled: every listener tests it first.
inline bool enabled(const Script& s) {
  const kettrin::behavior::Behavior* w = s.wrapper;
  return w != nullptr && w->enabled;
}

// An actor belongs to a collision group when the group's runtime object is its group (an
// actor type never equals a group, so the group alone decides).
inline bool inGroup(Actor* a, int32_t groupID) {
  if (a == nullptr) return false;
  auto* group = Script::getActorGroup(groupID);
  return group != nullptr && a->getGroup() == group;
}

// The list that "Items List" holds, or null when it holds none.
inline platform::ListPtr itemsList() {
  platform::Value v = Script::getGameAttribute(game::attr::ITEMS_LIST);
  return v.isList() ? v.list() : nullptr;
}

inline bool owns(const std::string& entry) {
  return kettrin::utils::Utils::contains(itemsList(), platform::Value(entry));
}

// Appends a flag to "Items List" in place, only when it is not there yet, so that the list
// and the save never grow without bound. Nothing when the attribute holds no list.
inline void recordOnce(const std::string& entry) {
  platform::ListPtr list = itemsList();
  if (!list) {
    KLOG("\"Items List\" holds no list: " + entry + " is not recorded");
    return;
  }
  if (!kettrin::utils::Utils::contains(list, platform::Value(entry))) list->push_back(platform::Value(entry));
}

// The live actors of a type (neither null, dead nor recycled), in the engine's list order,
// copied so that the caller may recycle them while walking (flow::liveActors).
inline scenes::flow::LiveActors liveActorsOf(int32_t typeID) { return scenes::flow::LiveActors(typeID); }

// The game attribute as a number: a missing one counts as 0.
inline double numberAttribute(const char* name) { return platform::asNumber(Script::getGameAttribute(name)); }

// The scene of the game model with that number, or null (logged) when there is none.
inline kettrin::models::Scene* sceneNumbered(int32_t id, const std::string& who) {
  kettrin::models::Scene* scene = Script::sceneOf(platform::Value(id));
  if (scene == nullptr) KLOG(who + ": the game has no scene " + std::to_string(id));
  return scene;
}

// The game's standard scene change: 0.4 s fade out and 0.4 s fade in, in the fade colour.
inline void switchWithStandardFade(int32_t sceneID) {
  Script::switchScene(sceneID, Script::createFadeOut(0.4, game::FADE_COLOR), Script::createFadeIn(0.4, game::FADE_COLOR));
}

// The camera on an object's centre x plus an offset and on half the scene's height.
inline void centreCameraOn(Actor* object, double xOffset) {
  if (Script::engine != nullptr && object != nullptr) {
    Script::engine->moveCamera(object->getXCenter() + xOffset, Script::getSceneHeight() * 0.5);
  }
}

inline bool enginePaused() { return Script::engine != nullptr && Script::engine->isPaused(); }

// Creates an actor of the type at (x, y) on the layer of that order; null (logged) when the
// game has no such type.
inline Actor* createOfType(int32_t typeID, double x, double y, int32_t layerOrder) {
  auto* type = Script::getActorType(typeID);
  if (type == nullptr) {
    KLOG("The game has no actor type " + std::to_string(typeID));
    return nullptr;
  }
  return Script::createRecycledActor(type, x, y, layerOrder);
}

// Queues an actor of the type for the next scene on the layer of that ID.
inline void queueForNextScene(int32_t typeID, double x, double y, int32_t layerID) {
  auto* type = Script::getActorType(typeID);
  if (type == nullptr) {
    KLOG("The game has no actor type " + std::to_string(typeID));
    return;
  }
  Script::createActorInNextScene(type, x, y, layerID);
}

inline void shoutToScene(const char* message) { Script::shoutToScene(message); }

inline bool timeTrial() { return platform::asBoolean(Script::getGameAttribute(game::attr::TIME_TRIAL_MODE_ON)); }

// A "Down" held since before a player came to a statue or a door (the statue made it, or it
// arrived on the door): that player takes that statue or door only with a "Down" pressed after
// it came, so a key held through a save or a scene change does not take it away again. The
// held "Down" stays a held key for everything else.
class HeldDown {
 public:
  // The player came now: it waits while a "Down" held from before this step stays held (one
  // pressed in this very step is already a fresh one).
  void came(Actor* player) {
    player_ = Script::isKeyDown("Down") && !Script::isKeyPressed("Down") ? player : nullptr;
  }
  // Once in every engine step, before its touches: a "Down" let go, or the player gone, ends
  // the wait.
  void step() {
    if (player_ != nullptr && (!Script::isKeyDown("Down") || Script::isKeyReleased("Down") || !player_->isAlive()))
      player_ = nullptr;
  }
  // Whether this touch is that player, its "Down" held since it came.
  bool holds(const Actor* other) const { return other != nullptr && other == player_; }

 private:
  // Null once that player is gone.
  platform::Ref<Actor> player_;
};

}  // namespace scripts::level::kit
