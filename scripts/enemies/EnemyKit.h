#pragma once
// Helpers shared by the enemy scripts: the player's position as the player's scripts publish
// it, the two ways of turning towards it, and the say that hurts an actor's own health.
#include <vector>

#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::enemies::kit {

using namespace scripts::level::kit;

// "Player X" holds the player's x + 32; a missing value counts as 0.
inline double playerX() { return numberAttribute(game::attr::PLAYER_X); }

// Characters: right when the player's centre lies beyond the actor's x + 32 (equal faces left).
inline bool playerRightOfCentre(const Actor& a) { return playerX() > a.getX() + 32; }
// Pops: right when "Player X" + 32 lies beyond the actor's x (equal faces left).
inline bool playerRightOfEdge(const Actor& a) { return playerX() + 32 > a.getX(); }

// One damage to the actor's own health manager, as a hit from outside would give it.
inline void damageSelf(Actor* a) {
  if (a != nullptr) a->say(game::behavior::HEALTH_MANAGER, game::msg::DAMAGE, {platform::Value(1)});
}

}  // namespace scripts::enemies::kit
