// The boss arena: the opening cut-scene (the player's shock, the boss music, the boss flown
// in and released) with the HUD and the time-trial clock out of the way, and, once the
// defeated boss reports "BossDead", the victory, the title card and the way out: to the
// results in a time trial, else to the credits after saving.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "engine/utils/motion/Easing.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

namespace boss_scene {

namespace game = scripts::game;
using kettrin::models::Actor;
using kettrin::behavior::TimedTask;
using Script = kettrin::behavior::Script;

constexpr double kHideHudMs = 20;
constexpr double kStopClockMs = 100;
constexpr double kRevealMs = 1000;
constexpr double kShockAfterMs = 4000;
constexpr double kTurnAfterMs = 2000;
constexpr double kHandOverAfterMs = 2000;
constexpr double kBossIdleAfterMs = 2000;
constexpr double kReleaseAfterMs = 1000;
constexpr double kVictoryAfterMs = 2000;
constexpr double kCardAfterMs = 7000;
constexpr double kLeaveAfterMs = 4000;
constexpr double kResultsAfterMs = 100;
constexpr double kBossX = 256;
constexpr double kBossY = -20;
constexpr double kBossFlightSeconds = 2;
constexpr double kReleaseXVelocity = 15;
constexpr double kReleaseYVelocity = 10;
constexpr double kStatsX = 160;
constexpr double kStatsY = 188;

void drawHud(bool on) {
  for (int32_t type : game::actortype::HUD_PIECES) {
    for (Actor* piece : flow::liveActors(type)) {
      if (on) {
        piece->enableActorDrawing();
      } else {
        piece->disableActorDrawing();
      }
    }
  }
}

// The cut-scene of one arriving player form, or of none: without one the boss is still
// flown in and released and a player is given control.
void handOver(Actor* arrived) {
  if (scripts::level::kit::timeTrial()) {
    Script::shoutToScene(game::msg::START_DRAWING_TIMER);
    Script::shoutToScene(game::msg::CONTINUE_TIMER);
  }
  if (arrived != nullptr) {
    scripts::level::kit::createOfType(game::actortype::PLAYER, arrived->getX(), arrived->getY(), Script::MIDDLE);
    Script::recycleActor(arrived);
  } else if (flow::liveActors(game::actortype::PLAYER).empty()) {
    scripts::level::kit::createOfType(game::actortype::PLAYER, game::ARENA_ARRIVAL_X, game::ARENA_ARRIVAL_Y,
                                      Script::MIDDLE);
  }
  drawHud(true);
}

void releaseBoss(Actor* boss) {
  boss->setAnimation("Moving");
  boss->setXVelocity(kReleaseXVelocity);
  boss->setYVelocity(kReleaseYVelocity);
  boss->shout(game::msg::CAN_MOVE);
}

void flyBossIn() {
  for (Actor* boss : flow::liveActors(game::actortype::FINAL_BOSS)) {
    boss->moveTo(kBossX, kBossY, kBossFlightSeconds, kettrin::utils::motion::Easing::linear);
    Script::runLater(kBossIdleAfterMs, [boss](TimedTask&) {
      boss->setAnimation("Idle");
      Script::runLater(kReleaseAfterMs, [boss](TimedTask&) { releaseBoss(boss); });
    });
  }
}

void turnAround(Actor* arrived) {
  if (arrived != nullptr) arrived->setAnimation("Back");
  Script::loopSoundOnChannel(Script::getSound(game::sound::BOSS_MUSIC), game::channel::MUSIC);
  Script::setPositionForChannel(game::channel::MUSIC, 0);
  Script::runLater(kHandOverAfterMs, [arrived](TimedTask&) { handOver(arrived); });
  flyBossIn();
}

void reveal(Actor* arrived) {
  Script::playSoundOnChannel(Script::getSound(game::sound::REVEAL), game::channel::EFFECTS);
  Script::runLater(kShockAfterMs, [arrived](TimedTask&) {
    Script::playSoundOnChannel(Script::getSound(game::sound::SHOCK), game::channel::EFFECTS2);
    if (arrived != nullptr) arrived->setAnimation("Shock");
    Script::startShakingScreen(0.01, 0.3);
    Script::runLater(kTurnAfterMs, [arrived](TimedTask&) { turnAround(arrived); });
  });
}

void leave() {
  if (scripts::level::kit::timeTrial()) {
    scripts::level::kit::queueForNextScene(game::actortype::RUN_STATISTICS, kStatsX, kStatsY, game::QUEUED_LAYER_ID);
    Script::runLater(kResultsAfterMs, [](TimedTask&) {
      flow::switchTo(game::scene::RESULTS, Script::createFadeOut(0, game::FADE_COLOR),
                     Script::createFadeIn(1, game::FADE_COLOR));
    });
    return;
  }
  flow::runSaved();
  Script::saveGame(game::SAVE_NAME, [](bool) {
    flow::switchTo(game::scene::CREDITS, nullptr, Script::createCrossfadeTransition(1));
  });
}

void showCard() {
  scripts::level::kit::createOfType(game::actortype::TITLE_CARD, 0, 0, Script::FRONT);
  if (scripts::level::kit::timeTrial()) Script::shoutToScene(game::msg::STOP_DRAWING_TIMER);
  Script::runLater(kLeaveAfterMs, [](TimedTask&) { leave(); });
}

void cheer(Actor* form) {
  if (form != nullptr) form->setAnimation("Victory");
  Script::playSoundOnChannel(Script::getSound(game::sound::VICTORY), game::channel::EFFECTS);
  Script::runLater(kCardAfterMs, [](TimedTask&) { showCard(); });
}

// The victory of every player form that stands still in the arena. A player that kept its
// controls through the defeat (hurt when the players were swapped) is swapped now; with no
// player at all the victory sound, the card and the way out still come, so the game goes on.
void victory() {
  if (flow::liveActors(game::actortype::SCRIPTED_PLAYER).empty()) {
    for (Actor* player : flow::liveActors(game::actortype::PLAYER)) {
      scripts::level::kit::createOfType(game::actortype::SCRIPTED_PLAYER, player->getX(), player->getY(),
                                        Script::FRONT);
      Script::recycleActor(player);
    }
  }
  const auto forms = flow::liveActors(game::actortype::SCRIPTED_PLAYER);
  for (Actor* form : forms) cheer(form);
  if (forms.empty()) cheer(nullptr);
}

}  // namespace boss_scene

class BossSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(BossSceneEvents, SceneScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    namespace bs = boss_scene;
    namespace game = scripts::game;
    flow::centreCamera();
    const auto arrived = flow::liveActors(game::actortype::SCRIPTED_PLAYER);
    for (kettrin::models::Actor* a : arrived) {
      a->setAnimation("Victory");
      runLater(bs::kRevealMs, [a](kettrin::behavior::TimedTask&) { bs::reveal(a); });
    }
    // With no one arriving the cut-scene still runs, so the fight can start.
    if (arrived.empty()) runLater(bs::kRevealMs, [](kettrin::behavior::TimedTask&) { bs::reveal(nullptr); });
    runLater(bs::kStopClockMs, [](kettrin::behavior::TimedTask&) {
      if (!scripts::level::kit::timeTrial()) return;
      shoutToScene(game::msg::INTERRUPT_TIMER);
      shoutToScene(game::msg::STOP_DRAWING_TIMER);
    });
    runLater(bs::kHideHudMs, [](kettrin::behavior::TimedTask&) { bs::drawHud(false); });
  }

  void _customEvent_BossDead() {
    namespace bs = boss_scene;
    runLater(bs::kVictoryAfterMs, [](kettrin::behavior::TimedTask&) { bs::victory(); });
  }
};

KETTRIN_REGISTER(BossSceneEvents, "scripts.SceneEvents_27", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_BossDead);
}
KETTRIN_CREATES(BossSceneEvents, game::actortype::PLAYER, game::actortype::SCRIPTED_PLAYER,
                game::actortype::TITLE_CARD, game::actortype::RUN_STATISTICS);

}  // namespace scripts::scenes
