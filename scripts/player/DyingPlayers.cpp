// The dying players, one class for the three of them: after lava or water the player is
// sent back to the respawn point one second later while hearts remain; otherwise, and at
// once for the actor a hit leaves when it took the last heart, the game over runs: the
// clock stops, the music stops, the HUD goes, a card shows, the save is reloaded with the
// achievements earned since, the run is marked dead, the hearts refill and the game
// restarts at the last save statue. A new game or a time trial that has not been saved yet
// is started again from its own start values instead (the save on disk is an older game),
// its deaths and its clock going on. A time trial's deaths and clock go on across a reload of
// its save as well.
//
// The game-over chain runs as scene tasks on state of its own, so recycling the dying actor
// cannot stop the restart once it has begun.
#include <memory>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Log.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"
#include "scripts/player/PlayerKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::player {

namespace dying_players {

struct Row {
  const char* className;
  // Played on channel 3 at creation; 0: none.
  int32_t sound;
  // A hit took the last heart: no respawn path, the game over starts at once.
  bool lastHeart;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_877", game::sound::BURN, false},
    {"scripts.ActorEvents_520", game::sound::SPLASH, false},
    {"scripts.ActorEvents_546", 0, true},
};

constexpr double kRespawnDelay = 1000;
constexpr double kCardDelay = 1500;
constexpr double kReloadDelay = 3500;
constexpr double kCrossfade = 0.5;
constexpr int32_t kBaseHearts = 3;

// The in-play HUD, in the order each kind of death clears it.
constexpr int32_t kHudAfterHazard[] = {953, 955, 949, 951, 832, 961, 957, 963, 959};
constexpr int32_t kHudAfterHit[] = {949, 953, 951, 955, 832, 961, 957, 963, 959};

struct Restart {
  int32_t scene;
  double x, y;
};

// Where the game restarts for "Saving Statue Number": statues 1 to 6, else a new game.
inline Restart restartFor(const platform::Value& statue) {
  constexpr Restart kStatues[] = {{9, 2672, 128}, {16, 1584, 128}, {15, 720, 192},
                                  {25, 2240, 96}, {32, 992, 192},  {35, 224, 192}};
  if (statue.isNumber()) {
    const double n = platform::asNumber(statue);
    for (int i = 0; i < 6; ++i) {
      if (n == i + 1) return kStatues[i];
    }
  }
  return {game::scene::FIRST_LEVEL, game::NEW_GAME_X, game::NEW_GAME_Y};
}

// The hearts the displays show for the life fruits collected: 3, plus the fruits when they
// are a whole number from 1 to 4 (the rule the player's hearts display follows).
inline double heartsCapacity(const platform::Value& fruits) {
  if (fruits.isNumber()) {
    const double n = platform::asNumber(fruits);
    if (n == 1 || n == 2 || n == 3 || n == 4) return kBaseHearts + n;
  }
  return kBaseHearts;
}

inline platform::ListPtr listAttribute(const char* name) {
  platform::Value v = kettrin::behavior::Script::getGameAttribute(name);
  return v.isList() ? v.list() : nullptr;
}

// What the game over carries across the reload.
struct GameOver {
  platform::ListPtr achievements;
  double currentTime = 0;
  // In a time trial the run's deaths are taken with its clock and carried the same way, so
  // that a save made earlier in the run does not set the count back.
  bool deathsCarried = false;
  double deaths = 0;
  bool countAlways = false;
};

inline void restart(const GameOver& g, bool runStart) {
  using kettrin::behavior::Script;
  const platform::ListPtr loaded = listAttribute(game::attr::ACHIEVEMENTS_LIST);
  if (loaded) {
    for (const platform::Value& a : *g.achievements) {
      if (!kettrin::utils::Utils::contains(loaded, a)) loaded->push_back(a);
    }
  } else {
    platform::Value copy = platform::Value::newList();
    for (const platform::Value& a : *g.achievements) copy.list()->push_back(a);
    Script::setGameAttribute(game::attr::ACHIEVEMENTS_LIST, copy);
  }
  level::kit::recordOnce(game::item::DEAD);
  Script::setGameAttribute(game::attr::PLAYER_HEALTH,
                           platform::Value(heartsCapacity(Script::getGameAttribute(game::attr::LIFE_FRUITS_COLLECTED))));
  if (g.countAlways || level::kit::timeTrial()) {
    const double deaths = g.deathsCarried ? g.deaths : level::kit::numberAttribute(game::attr::DEATH_COUNTER);
    Script::setGameAttribute(game::attr::DEATH_COUNTER, platform::Value(deaths + 1));
    Script::setGameAttribute(game::attr::TIME_COUNTER, platform::Value(g.currentTime));
  }
  const Restart r = runStart ? Restart{game::scene::FIRST_LEVEL, game::NEW_GAME_X, game::NEW_GAME_Y}
                             : restartFor(Script::getGameAttribute(game::attr::SAVING_STATUE_NUMBER));
  level::kit::queueForNextScene(game::actortype::PLAYER, r.x, r.y, game::PLAYER_LAYER_ID);
  Script::loopSoundOnChannel(Script::getSound(game::sound::LEVEL_MUSIC), game::channel::MUSIC);
  Script::setPositionForChannel(game::channel::MUSIC, 0);
  if (kettrin::models::Scene* scene = level::kit::sceneNumbered(r.scene, "Game over")) {
    Script::switchScene(scene->getID(), nullptr, Script::createCrossfadeTransition(kCrossfade));
  }
}

// The card 1500 ms after the start, the reload 3500 ms after the card.
inline void scheduleCardAndReload(std::shared_ptr<GameOver> g) {
  using kettrin::behavior::Script;
  using kettrin::behavior::TimedTask;
  Script::runLater(kCardDelay, [g](TimedTask&) {
    level::kit::createOfType(game::actortype::TITLE_CARD, 0, 0, Script::FRONT);
    Script::runLater(kReloadDelay, [g](TimedTask&) {
      if (scenes::flow::restoreRunStart()) {
        restart(*g, true);
        return;
      }
      Script::loadGame(game::SAVE_NAME, [g](bool loaded) {
        if (!loaded) KLOG("Game over: the save could not be reloaded; the game restarts from the current state");
        restart(*g, false);
      });
    });
  });
}

// The start of the game over: the achievements held now join `held`, the clock stops in
// time trial, the music gives way to the game-over sound, the hearts go, and the card and
// the reload follow as scene tasks. The time-trial clock taken, 0 outside time trial.
inline double startGameOver(const Row& row, const platform::ListPtr& held) {
  using kettrin::behavior::Script;
  if (const platform::ListPtr now = listAttribute(game::attr::ACHIEVEMENTS_LIST)) {
    for (const platform::Value& a : *now) {
      if (!kettrin::utils::Utils::contains(held, a)) held->push_back(a);
    }
  }
  double currentTime = 0;
  const bool timeTrial = level::kit::timeTrial();
  const double deaths = level::kit::numberAttribute(game::attr::DEATH_COUNTER);
  if (timeTrial) {
    currentTime = level::kit::numberAttribute(game::attr::TIME_COUNTER);
    level::kit::shoutToScene(game::msg::STOP_DRAWING_TIMER);
    level::kit::shoutToScene(game::msg::INTERRUPT_TIMER);
  }
  Script::pauseSoundOnChannel(game::channel::MUSIC);
  Script::playSoundOnChannel(Script::getSound(game::sound::GAME_OVER), game::channel::EFFECTS);
  if (row.lastHeart) Script::setPositionForChannel(game::channel::EFFECTS, 0);
  kit::recycleLiveOf(game::actortype::HEARTS_DISPLAYS);
  auto g = std::make_shared<GameOver>();
  g->achievements = held;
  g->currentTime = currentTime;
  g->deathsCarried = timeTrial;
  g->deaths = deaths;
  g->countAlways = row.lastHeart;
  scheduleCardAndReload(g);
  return currentTime;
}

}  // namespace dying_players

class DyingPlayer final : public kettrin::behavior::ActorScript {
 public:
  double _CurrentTime = 0;
  platform::ListPtr _TempAchievementsList;

  DyingPlayer(const platform::ClassInfo& cls, const dying_players::Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {
    nameMap["Actor"] = "actor";
    nameMap["Current Time"] = "_CurrentTime";
    nameMap["Temp Achievements List"] = "_TempAchievementsList";
  }
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    // The achievements carried across the reload are only those the game holds now.
    _TempAchievementsList = platform::Value::newList().list();
    if (row_.lastHeart) {
      _CurrentTime = dying_players::startGameOver(row_, _TempAchievementsList);
      kit::recycleLiveOf(dying_players::kHudAfterHit);
      addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                         kettrin::behavior::CollisionList&) {
        if (!level::kit::enabled(*this)) return;
        if (level::kit::inGroup(c->otherActor, game::group::WATER)) actor->setAnimation("Drown");
        if (level::kit::inGroup(c->otherActor, game::group::LAVA)) actor->setAnimation("Burn");
      });
      return;
    }
    playSoundOnChannel(getSound(row_.sound), game::channel::EFFECTS2);
    if (heartsLeft()) {
      runLater(dying_players::kRespawnDelay, [](kettrin::behavior::TimedTask&) { level::kit::shoutToScene(game::msg::RESPAWN); },
               actor);
      return;
    }
    // A scene task on the row and the list taken now: recycling (or reviving) the dying
    // actor in its first second cannot stop the game over.
    runLater(dying_players::kRespawnDelay, [row = &row_, held = _TempAchievementsList](kettrin::behavior::TimedTask&) {
      dying_players::startGameOver(*row, held);
    });
    kit::recycleLiveOf(dying_players::kHudAfterHazard);
  }

 private:
  static bool heartsLeft() {
    const platform::Value health = getGameAttribute(game::attr::PLAYER_HEALTH);
    return health.isNumber() && platform::asNumber(health) > 0;
  }

  const platform::ClassInfo& cls_;
  const dying_players::Row& row_;
};

namespace dying_players {
void describeRow(platform::ClassBuilder<DyingPlayer>& c, const Row&) {
  c.field("actor", &DyingPlayer::actor);
  c.field("_CurrentTime", &DyingPlayer::_CurrentTime);
  c.field("_TempAchievementsList", &DyingPlayer::_TempAchievementsList);
  c.method("init", &DyingPlayer::init);
  c.method("forwardMessage", &DyingPlayer::forwardMessage);
}
}  // namespace dying_players

KETTRIN_FAMILY(DyingPlayer, kettrin::behavior::ActorScript, dying_players::kRows, &dying_players::describeRow);
KETTRIN_CREATES_EACH(dying_players::kRows, game::actortype::TITLE_CARD, game::actortype::PLAYER);

}  // namespace scripts::player
