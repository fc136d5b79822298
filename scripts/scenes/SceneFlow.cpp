#include "scripts/scenes/SceneFlow.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/Scene.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"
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

// The start values of a new game or a time trial that has not been saved yet, for its game
// over: the disk still holds the older game, which only a save statue (or a menu that
// saves) replaces. They belong to one game model, so a later engine never sees them.
struct RunStart {
  std::weak_ptr<platform::ValueMap> model;
  platform::ValueMap values;
};
RunStart& runStart() {
  static RunStart start;
  return start;
}

const platform::MapPtr* gameModelAttributes() {
  kettrin::models::GameModel* model = kettrin::models::GameModel::get();
  return model != nullptr && model->gameAttributes ? &model->gameAttributes : nullptr;
}

// A copy of a value that shares no list or map with it, into `out`; false for a value that
// holds an engine object or a function, which a save leaves out too.
bool dataCopy(const Value& v, Value& out, int depth = 0) {
  constexpr int kMaxDepth = 64;
  if (depth > kMaxDepth) return false;
  switch (v.kind()) {
    case Value::Kind::Object:
    case Value::Kind::Function:
      return false;
    case Value::Kind::List: {
      out = Value::newList();
      for (const Value& item : *v.list()) {
        Value c;
        if (!dataCopy(item, c, depth + 1)) return false;
        out.list()->push_back(c);
      }
      return true;
    }
    case Value::Kind::Map: {
      out = Value::newMap();
      for (const auto& [key, item] : *v.map()) {
        Value c;
        if (!dataCopy(item, c, depth + 1)) return false;
        out.map()->set(key, c);
      }
      return true;
    }
    default:
      out = v;
      return true;
  }
}

void keepRunStart() {
  RunStart& start = runStart();
  start.values = platform::ValueMap();
  start.model.reset();
  const platform::MapPtr* model = gameModelAttributes();
  if (Script::engine == nullptr || model == nullptr) return;
  for (const auto& [name, value] : Script::engine->gameAttributes) {
    Value c;
    if (dataCopy(value, c)) start.values.set(name, c);
  }
  start.model = *model;
}

// The common end of a new game and a time trial: the music paused, the player and the music
// starter queued around a 1 s fade into the first level. Nothing is saved: the run's start
// values are kept for its game over until a save statue saves the run.
void enterFirstLevel() {
  keepRunStart();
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
  // A type none of whose actors were made has no list: nothing to walk, and no empty list
  // made for the asking.
  kettrin::Engine* engine = Script::engine;
  if (engine == nullptr || !engine->actorsOfType || !engine->actorsOfType->count(type->ID)) return;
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

bool settingOn(const char* name) {
  const Value v = Script::getGameAttribute(name);
  return !v.isNull() && platform::toInt(platform::asNumber(v)) != 0;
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

bool unsavedRun() {
  const RunStart& start = runStart();
  const platform::MapPtr* model = gameModelAttributes();
  return model != nullptr && !start.model.expired() && start.model.lock() == *model;
}

void runSaved() {
  runStart().values = platform::ValueMap();
  runStart().model.reset();
}

bool restoreRunStart() {
  if (!unsavedRun() || Script::engine == nullptr) return false;
  for (const auto& [name, value] : runStart().values) {
    // The run's counters go on across its game overs: its deaths and its clock are the run's.
    if (name == game::attr::DEATH_COUNTER || name == game::attr::TIME_COUNTER) continue;
    Value c;
    if (dataCopy(value, c)) Script::setGameAttribute(name, c);
  }
  return true;
}

void continueOrNewGame() {
  const int32_t statue = savedStatue();
  if (statue == 0) {
    newGame();
    return;
  }
  // A continued game is the saved one: its game over reloads the save.
  runSaved();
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
