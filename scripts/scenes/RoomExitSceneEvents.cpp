// The two rooms joined by their exits: 100 ms after a room starts, the player's position is
// stored as its respawn point; a player entering the room's region 0 is carried to the other
// room's entry point through the standard fade.
#include <optional>
#include <span>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

namespace room_exit {

namespace game = scripts::game;

struct Row {
  const char* className;
  int32_t target;
  double entryX, entryY;
  // Where the camera goes across before the room is left, if it moves at all.
  std::optional<double> cameraX;
};

const Row kRows[] = {
    {"scripts.SceneEvents_38", game::scene::ROOM_EXIT_A, 992, 32, 1568},
    {"scripts.SceneEvents_35", game::scene::ROOM_EXIT_B, 1536, 192, std::nullopt},
};

class RoomExitSceneEvents final : public kettrin::behavior::SceneScript {
 public:
  RoomExitSceneEvents(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : SceneScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {
    nameMap["X Offset"] = "_XOffset";
  }
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    runLater(100, [](kettrin::behavior::TimedTask&) {
      setGameAttribute(game::attr::RESPAWN_X, platform::Value(asNumber(getGameAttribute(game::attr::PLAYER_X)) - 32.0));
      setGameAttribute(game::attr::RESPAWN_Y, platform::Value(asNumber(getGameAttribute(game::attr::PLAYER_Y)) - 32.0));
    });
    addActorEntersRegionListener(getRegion(0), [this](kettrin::models::Actor* actor, kettrin::behavior::ActorList&) {
      exit(actor);
    });
  }

  // Declared by the scene's data; nothing reads it.
  double _XOffset = 0;

 private:
  void exit(kettrin::models::Actor* actor) {
    if (!flow::enabled(*this) || !flow::isPlayer(actor)) return;
    if (isTransitioning() || (engine != nullptr && engine->isPaused())) return;
    if (!flow::sceneExists(row_.target)) return;
    for (kettrin::models::Actor* player : flow::liveActors(game::actortype::PLAYER)) recycleActor(player);
    if (row_.cameraX && engine != nullptr) engine->moveCamera(*row_.cameraX, getSceneHeight() * 0.5);
    flow::queue(game::actortype::PLAYER, row_.entryX, row_.entryY, game::PLAYER_LAYER_ID);
    flow::switchTo(row_.target, createFadeOut(0.4, game::FADE_COLOR), createFadeIn(0.4, game::FADE_COLOR));
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<RoomExitSceneEvents>& c, const Row&) {
  c.field("_XOffset", &RoomExitSceneEvents::_XOffset);
  c.method("init", &RoomExitSceneEvents::init);
  c.method("forwardMessage", &RoomExitSceneEvents::forwardMessage);
}

}  // namespace room_exit

KETTRIN_FAMILY(room_exit::RoomExitSceneEvents, kettrin::behavior::SceneScript, room_exit::kRows,
               &room_exit::describeRow);
KETTRIN_CREATES_EACH(room_exit::kRows, game::actortype::PLAYER);

}  // namespace scripts::scenes
