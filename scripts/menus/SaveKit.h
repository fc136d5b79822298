#pragma once
// What the save and erase buttons share: the erase of the run's progress (a new game from no
// statue, the items list emptied in place) and the menu's return to the title.
#include "engine/behavior/Script.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus::savekit {

inline void eraseProgress() {
  using kettrin::behavior::Script;
  Script::setGameAttribute(game::attr::TIME_TRIAL_MODE_ON, platform::Value(false));
  Script::setGameAttribute(game::attr::DEATH_COUNTER, platform::Value(0));
  Script::setGameAttribute(game::attr::TIME_COUNTER, platform::Value(0));
  Script::setGameAttribute(game::attr::SAVING_STATUE_NUMBER, platform::Value(0));
  Script::setGameAttribute(game::attr::LIFE_FRUITS_COLLECTED, platform::Value(0));
  scenes::flow::emptyItemsList();
}

// Whether a save point has been reached: "Saving Statue Number" present and not 0.
inline bool savePointReached() {
  const platform::Value v = kettrin::behavior::Script::getGameAttribute(game::attr::SAVING_STATUE_NUMBER);
  return !v.isNull() && platform::asNumber(v) != 0;
}

}  // namespace scripts::menus::savekit
