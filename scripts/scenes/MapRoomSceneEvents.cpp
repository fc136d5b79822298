// The map room: gives the player the map each time the scene starts. Readers only test for
// the entry, so a repeated visit's extra entry changes nothing.
#include <string>

#include "engine/behavior/SceneScript.h"
#include "scripts/GameState.h"

namespace scripts::scenes {

class MapRoomSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(MapRoomSceneEvents, SceneScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    const platform::Value items = getGameAttribute(scripts::game::attr::ITEMS_LIST);
    if (items.isList()) items.list()->push_back(platform::Value(scripts::game::item::MAP));
  }
};

KETTRIN_REGISTER(MapRoomSceneEvents, "scripts.SceneEvents_29", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::scenes
