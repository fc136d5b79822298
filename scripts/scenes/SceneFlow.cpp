#include "scripts/scenes/SceneFlow.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "platform/runtime/Log.h"
#include "scripts/GameState.h"

namespace scripts::scenes::flow {

using kettrin::behavior::Script;
using kettrin::models::Actor;
using platform::Value;
namespace game = scripts::game;

namespace {

kettrin::models::Scene* sceneNumbered(int32_t number) {
  kettrin::models::Scene* scene = Script::sceneOf(Value(number));
  if (scene == nullptr) KLOG("No scene " + std::to_string(number) + ": the scene change is skipped");
  return scene;
}

Transition standardFadeOut(double seconds) { return Script::createFadeOut(seconds, game::FADE_COLOR); }
Transition standardFadeIn(double seconds) { return Script::createFadeIn(seconds, game::FADE_COLOR); }

// One row of the Continue table: the scene and point of a statue, the fades, and where the
// music starter's queueing falls among the player's queueing and the switch.
struct ContinueRow {
  int32_t scene;
  double x, y;
  bool crossfade;  // a 0.5 s crossfade; otherwise 0.5 s fades out and in
  enum { MusicFirst, MusicThenPlayer, MusicLast } order;
};

constexpr ContinueRow kContinueRows[] = {
    {game::scene::CONTINUE_SCENES[0], 2672, 160, false, ContinueRow::MusicFirst},
    {game::scene::CONTINUE_SCENES[1], 1584, 160, false, ContinueRow::MusicThenPlayer},
    {game::scene::CONTINUE_SCENES[2], 720, 224, false, ContinueRow::MusicLast},
    {game::scene::CONTINUE_SCENES[3], 2240, 128, false, ContinueRow::MusicLast},
    {game::scene::CONTINUE_SCENES[4], 992, 192, true, ContinueRow::MusicLast},
    {game::scene::CONTINUE_SCENES[5], 224, 192, true, ContinueRow::MusicLast},
};

void queueMusicStarter() {
  queue(game::actortype::MUSIC_STARTER, game::MUSIC_STARTER_X, game::MUSIC_STARTER_Y, game::QUEUED_LAYER_ID);
}

void queuePlayer(double x, double y) { queue(game::actortype::PLAYER, x, y, game::PLAYER_LAYER_ID); }

// The common end of a new game and a time trial: the save written from the reset values,
// the music paused, the player and the music starter queued around a 1 s fade into the
// first level.
void enterFirstLevel() {
  Script::saveGame(game::SAVE_NAME);
  Script::pauseSoundOnChannel(game::channel::MUSIC);
  queuePlayer(game::NEW_GAME_X, game::NEW_GAME_Y);
  switchTo(game::scene::FIRST_LEVEL, standardFadeOut(1), standardFadeIn(1));
  queueMusicStarter();
}

}  // namespace

bool sceneExists(int32_t number) { return sceneNumbered(number) != nullptr; }

bool switchTo(int32_t number, Transition leave, Transition enter) {
  kettrin::models::Scene* scene = sceneNumbered(number);
  if (scene == nullptr) return false;
  Script::switchScene(scene->getID(), std::move(leave), std::move(enter));
  return true;
}

bool switchFromMenu(int32_t number) { return switchTo(number, nullptr, Script::createCrossfadeTransition(0.4)); }

void centreCamera() {
  if (Script::engine == nullptr) return;
  Script::engine->moveCamera(Script::getSceneWidth() * 0.5, Script::getSceneHeight() * 0.5);
}

LiveActors::LiveActors(int32_t typeID) {
  auto* type = Script::getActorType(typeID);
  if (type == nullptr) return;
  auto list = Script::getActorsOfType(type);
  if (!list) return;
  for (Actor* a : *list) {
    if (a != nullptr && !a->dead && !a->recycled) list_->push_back(a);
  }
}

bool isPlayer(Actor* actor) {
  if (actor == nullptr) return false;
  auto* players = Script::getActorGroup(game::group::PLAYERS);
  return players != nullptr && actor->getGroup() == players;
}

bool enabled(const Script& script) { return script.wrapper != nullptr && script.wrapper->enabled; }

int32_t savedStatue() {
  // Read by the title in every drawn frame: the name is made once.
  static const std::string name(game::attr::SAVING_STATUE_NUMBER);
  const Value v = Script::getGameAttribute(name);
  if (v.isNull()) return 0;
  const double n = Script::asNumber(v);
  if (!(n >= 1 && n <= 6) || n != std::floor(n)) return 0;
  return static_cast<int32_t>(n);
}

void queue(int32_t typeID, double x, double y, int32_t layerID) {
  auto* type = Script::getActorType(typeID);
  if (type == nullptr) {
    KLOG("No actor type " + std::to_string(typeID) + " to queue for the next scene");
    return;
  }
  Script::createActorInNextScene(type, x, y, layerID);
}

void emptyItemsList() {
  const Value items = Script::getGameAttribute(game::attr::ITEMS_LIST);
  if (items.isList()) items.list()->clear();
}

void continueOrNewGame() {
  const int32_t statue = savedStatue();
  if (statue == 0) {
    newGame();
    return;
  }
  const ContinueRow& row = kContinueRows[statue - 1];
  // Nothing is queued for a scene that will not come.
  if (!sceneExists(row.scene)) return;
  Transition leave = row.crossfade ? nullptr : standardFadeOut(0.5);
  Transition enter = row.crossfade ? Script::createCrossfadeTransition(0.5) : standardFadeIn(0.5);
  switch (row.order) {
    case ContinueRow::MusicFirst:
      queueMusicStarter();
      switchTo(row.scene, leave, enter);
      queuePlayer(row.x, row.y);
      break;
    case ContinueRow::MusicThenPlayer:
      queueMusicStarter();
      queuePlayer(row.x, row.y);
      switchTo(row.scene, leave, enter);
      break;
    case ContinueRow::MusicLast:
      queuePlayer(row.x, row.y);
      switchTo(row.scene, leave, enter);
      queueMusicStarter();
      break;
  }
}

void newGame() {
  if (!sceneExists(game::scene::FIRST_LEVEL)) return;
  Script::setGameAttribute(game::attr::TIME_TRIAL_MODE_ON, Value(false));
  Script::setGameAttribute(game::attr::TIME_COUNTER, Value(0));
  Script::setGameAttribute(game::attr::DEATH_COUNTER, Value(0));
  Script::setGameAttribute(game::attr::LIFE_FRUITS_COLLECTED, Value(0));
  emptyItemsList();
  enterFirstLevel();
}

void startTimeTrial() {
  if (!sceneExists(game::scene::FIRST_LEVEL)) return;
  Script::setGameAttribute(game::attr::TIME_TRIAL_MODE_ON, Value(true));
  Script::setGameAttribute(game::attr::DEATH_COUNTER, Value(0));
  Script::setGameAttribute(game::attr::TIME_COUNTER, Value(0));
  Script::setGameAttribute(game::attr::SAVING_STATUE_NUMBER, Value(0));
  Script::setGameAttribute(game::attr::LIFE_FRUITS_COLLECTED, Value(0));
  emptyItemsList();
  enterFirstLevel();
}

}  // namespace scripts::scenes::flow
