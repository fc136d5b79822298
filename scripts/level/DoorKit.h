#pragma once
// The steps the doors share: the use test, going through (camera, the player out of play,
// the "Use" animation), leaving with the standard fade and the player queued for the next
// scene, and the respawn position of a door's first touch.
#include <string>

#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level::doors {

using kettrin::models::Actor;

// A touch that may use the door: a live member of the players group, no scene change under
// way and "Down" held.
inline bool mayUse(Actor* other) {
  return kit::inGroup(other, game::group::PLAYERS) && other->isAlive() && !kit::Script::isTransitioning() &&
         kit::Script::isKeyDown("Down");
}

inline void goThrough(Actor* door, Actor* player, double xOffset) {
  kit::centreCameraOn(door, xOffset);
  kit::Script::recycleActor(player);
  door->setAnimation("Use");
}

// The player queued at the arrival point, then the switch with the standard fade.
inline void leave(const kettrin::models::Scene& next, double playerX, double playerY) {
  kit::switchWithStandardFade(next.getID());
  kit::queueForNextScene(game::actortype::PLAYER, playerX, playerY, 1);
}

// A door without a next scene cannot lead anywhere: it is refused before the player leaves
// play, so that the game never ends up without a player.
inline bool leadsSomewhere(const kettrin::models::Scene* next, const std::string& who) {
  if (next == nullptr) KLOG(who + ": the door has no next scene; it stays shut");
  return next != nullptr;
}

// The player that arrived on the door (touching it in the first step of its scene, as the
// doors' arrival points and the respawn position put it) with "Down" held: it takes the door
// only with a "Down" pressed after it came.
class Arrival {
 public:
  // Once in every engine step, before its touches (a scene update listener).
  void step() {
    if (steps_ < 2) ++steps_;
    held_.step();
  }
  // Every touch of the door by a player.
  void touched(Actor* player) {
    if (steps_ <= 1) held_.came(player);
  }
  bool holds(const Actor* player) const { return held_.holds(player); }

 private:
  int steps_ = 0;
  kit::HeldDown held_;
};

// The door's rounded top-left corner as the respawn position, once per door instance.
inline bool markRespawn(Actor* door, Actor* other, bool& respawning) {
  if (respawning || !kit::inGroup(other, game::group::PLAYERS)) return false;
  kit::Script::setGameAttribute(game::attr::RESPAWN_Y, platform::Value(door->getY()));
  kit::Script::setGameAttribute(game::attr::RESPAWN_X, platform::Value(door->getX()));
  respawning = true;
  return true;
}

}  // namespace scripts::level::doors
