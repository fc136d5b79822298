// The scene behaviour that keeps the respawn position and brings the player back there:
// "Save" records where the player stands now, "Respawn" restarts the scene with the player
// at the recorded position.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

class RespawnPoint : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(RespawnPoint, SceneScript)

  double _RespawnX = 0;
  double _RespawnY = 0;
  bool _Draw = true;

  void forwardMessage(const std::string&) override {}
  void init() override {}

  // "Player X" and "Player Y" hold the player's rounded corner plus 32.
  void _customEvent_Save() {
    setGameAttribute(game::attr::RESPAWN_X, platform::Value(kit::numberAttribute(game::attr::PLAYER_X) - 32));
    setGameAttribute(game::attr::RESPAWN_Y, platform::Value(kit::numberAttribute(game::attr::PLAYER_Y) - 32));
  }

  void _customEvent_Respawn() {
    kit::queueForNextScene(game::actortype::PLAYER, kit::numberAttribute(game::attr::RESPAWN_X),
                           kit::numberAttribute(game::attr::RESPAWN_Y), 1);
    reloadCurrentScene(createFadeOut(0.4, game::FADE_COLOR), createFadeIn(0.4, game::FADE_COLOR));
  }
};

KETTRIN_REGISTER(RespawnPoint, "scripts.Design_339_339_RespawnPoint", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Respawn X", _RespawnX);
  KETTRIN_ATTRIBUTE("Respawn Y", _RespawnY);
  KETTRIN_ATTRIBUTE("Draw?", _Draw);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Save);
  KETTRIN_MEMBER(_customEvent_Respawn);
}

KETTRIN_CREATES(RespawnPoint, game::actortype::PLAYER);

}  // namespace scripts::level
