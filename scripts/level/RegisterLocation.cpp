// The scene behaviour that records the room the player is in: when its scene starts,
// "Location List" holds the scene's room letter alone.
#include <string>

#include "engine/behavior/SceneScript.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

class RegisterLocation : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(RegisterLocation, SceneScript)

  std::string _RoomLetter;

  void forwardMessage(const std::string&) override {}

  void init() override {
    platform::Value v = getGameAttribute(game::attr::LOCATION_LIST);
    if (!v.isList() || !v.list()) {
      KLOG("\"Location List\" holds no list: the room " + _RoomLetter + " is not recorded");
      return;
    }
    // Emptied in place: the list object the attribute holds stays the same.
    v.list()->clear();
    v.list()->push_back(platform::Value(_RoomLetter));
  }
};

KETTRIN_REGISTER(RegisterLocation, "scripts.Design_406_406_RegisterLocation", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Room Letter", _RoomLetter);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
