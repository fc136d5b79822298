#pragma once
// What the player's event scripts share: the grip that follows ground contact, the position
// published in "Player X"/"Player Y", the invincible flicker, and the recycling of the
// hearts displays. Built on the level objects' helpers.
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/models/Actor.h"
#include "engine/utils/motion/Easing.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::player::kit {

using kettrin::behavior::Script;
using kettrin::models::Actor;

inline constexpr double kGroundFriction = 0.3;
inline constexpr double kPositionOffset = 32;
inline constexpr int32_t kFlickerSteps = 15;
inline constexpr double kFlickerDelay = 100;

inline bool isTrue(const Actor* a, const char* name) {
  return a != nullptr && platform::asBoolean(a->getActorValue(name));
}

// Friction 0.3 while the actor stands on ground, 0 in the air (Jumping clears it while
// rising and relies on this to restore it).
inline void grip(Actor* a) { a->setFriction(isTrue(a, game::value::ON_GROUND) ? kGroundFriction : 0); }

inline void publishPosition(Actor* a) {
  Script::setGameAttribute(game::attr::PLAYER_X, platform::Value(a->getX(true) + kPositionOffset));
  Script::setGameAttribute(game::attr::PLAYER_Y, platform::Value(a->getY(true) + kPositionOffset));
}

inline void setAlpha(Actor* a, double alpha) { a->fadeTo(alpha, 0, kettrin::utils::motion::Easing::linear); }

// Step k of the flicker (1 to 15): visible on odd steps, hidden on even ones; the last one
// ends the invincibility. Each link is a task bound to the actor, so the chain ends with it.
inline void flickerStep(Actor* a, int32_t k) {
  setAlpha(a, k % 2 == 1 ? 1 : 0);
  if (k == kFlickerSteps) {
    a->setActorValue(game::value::INVINCIBLE, platform::Value(false));
    return;
  }
  Script::runLater(kFlickerDelay, [a, k](kettrin::behavior::TimedTask&) { flickerStep(a, k + 1); }, a);
}

// Invincible and hidden at once, then 15 links of 100 ms: vulnerable again after 1500 ms.
inline void startFlicker(Actor* a) {
  a->setActorValue(game::value::INVINCIBLE, platform::Value(true));
  setAlpha(a, 0);
  Script::runLater(kFlickerDelay, [a](kettrin::behavior::TimedTask&) { flickerStep(a, 1); }, a);
}

inline void recycleLiveOf(std::span<const int32_t> types) {
  for (int32_t type : types) {
    for (Actor* a : level::kit::liveActorsOf(type)) Script::recycleActor(a);
  }
}

// The other actor is of the group, or (for an actor type such as the boss projectile) of
// the type.
inline bool isOfType(const Actor* a, int32_t typeID) {
  return a != nullptr && a->getType() != nullptr && a->getType() == Script::getActorType(typeID);
}

}  // namespace scripts::player::kit
