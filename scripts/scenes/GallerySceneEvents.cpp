// The gallery, a level scene: restarts the level music, keeps actors up to 72 pixels left
// and right of the screen running, and stores the respawn point as the scene starts.
#include <string>

#include "engine/behavior/SceneScript.h"
#include "scripts/GameState.h"

namespace scripts::scenes {

class GallerySceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(GallerySceneEvents, SceneScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    loopSoundOnChannel(getSound(scripts::game::sound::LEVEL_MUSIC), scripts::game::channel::MUSIC);
    setOffscreenTolerance(0, 72, 0, 72);
    shoutToScene(scripts::game::msg::SAVE);
  }
};

KETTRIN_REGISTER(GallerySceneEvents, "scripts.SceneEvents_0", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::scenes
