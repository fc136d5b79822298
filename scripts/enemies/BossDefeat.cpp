// The end of the boss fight, on the actor that takes the defeated boss's place: the clock,
// the music and the player's controls stop, the HUD goes, the achievements the run earned
// are awarded where a service takes them, thirty explosions go off around it, faster and
// faster, and its removal after the last one tells the scene "BossDead".
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Numbers.h"
#include "scripts/GameState.h"
#include "scripts/enemies/BossDefeat.h"
#include "scripts/enemies/EnemyKit.h"

namespace scripts::enemies {

namespace boss_defeat {

struct Achievement {
  const char* name;
  // The identifier the second achievements service knows it by.
  const char* serviceID;
  const char* banner;
};

// In the order they are tested; whether each is earned is decided by earned().
constexpr Achievement kAchievements[] = {
    {game::achievement::SPIDER_STOMPER, "brellow.spider_stomper", "Defeated the Final Boss!"},
    {game::achievement::STATUE_SHUNNER, "brellow.statue_shunner", "Completed the game without using Save Statues!"},
    {game::achievement::DAREDEVIL, "brellow.daredevil", "Completed the game without any Life Fruits!"},
    {game::achievement::DANGER_DODGER, "brellow.danger_dodger", "Completed the game without dying!"},
    {game::achievement::FLEET_FEET, "brellow.fleet_feet", "Completed the game in Time Trial Mode!"},
    {game::achievement::SPEED_RUNNER, "brellow.speed_runner", "Completed Time Trial mode in under 15 minutes!"},
};
constexpr const char* kBannerTitle = "Achievement Unlocked!";
// A time trial finished in fewer seconds than this earns the speed runner.
constexpr double kSpeedRunSeconds = 900;

constexpr double kFirstExplosionMs = 3000;
// The wait after each explosion but the last.
constexpr std::array<double, 29> kWaitsMs = {800, 700, 700, 600, 600, 500, 400, 400, 400, 300,
                                             300, 300, 300, 300, 200, 200, 200, 200, 200, 100,
                                             100, 100, 100, 100, 100, 100, 100, 100, 100};
constexpr std::size_t kExplosions = kWaitsMs.size() + 1;
// The explosions fall in a square of this many pixels past the actor's top-left corner.
constexpr int32_t kSpread = 150;
// The player turns left when it stands right of this far past the actor's x.
constexpr double kFacingOffset = 80;
constexpr double kShockVolume = 0.4;

bool earned(std::size_t index) {
  using kit::numberAttribute;
  switch (index) {
    case 0: return true;
    case 1: return numberAttribute(game::attr::SAVING_STATUE_NUMBER) < 1;
    case 2: return numberAttribute(game::attr::LIFE_FRUITS_COLLECTED) < 1;
    case 3: return !kit::owns(game::item::DEAD);
    case 4: return kit::timeTrial();
    case 5: {
      // Only a run whose clock was kept can be fast: a missing counter earns nothing.
      const platform::Value counter = kettrin::behavior::Script::getGameAttribute(game::attr::TIME_COUNTER);
      return kit::timeTrial() && !counter.isNull() && platform::asNumber(counter) < kSpeedRunSeconds;
    }
    default: return false;
  }
}

// Records the achievement once in "Achievements List"; whether it was new there.
bool recordAchievement(const char* name) {
  const platform::Value list = kettrin::behavior::Script::getGameAttribute(game::attr::ACHIEVEMENTS_LIST);
  if (!list.isList()) return false;
  if (kettrin::utils::Utils::contains(list.list(), platform::Value(name))) return false;
  list.list()->push_back(platform::Value(name));
  return true;
}

}  // namespace boss_defeat

std::vector<std::string> earnedAchievements() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(boss_defeat::kAchievements); ++i) {
    if (boss_defeat::earned(i)) names.emplace_back(boss_defeat::kAchievements[i].name);
  }
  return names;
}

class BossDefeat : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(BossDefeat, ActorScript)

  void forwardMessage(const std::string&) override {}
  void init() override {
    namespace bd = boss_defeat;
    shoutToScene(game::msg::INTERRUPT_TIMER);
    pauseSoundOnChannel(game::channel::MUSIC);
    setVolumeForChannel(bd::kShockVolume, game::channel::EFFECTS2);
    playSoundOnChannel(getSound(game::sound::SHOCK), game::channel::EFFECTS2);
    swapPlayers();
    for (int32_t type : game::actortype::HUD_PIECES) {
      for (kettrin::models::Actor* piece : kit::liveActorsOf(type)) piece->disableActorDrawing();
    }
    runLater(bd::kFirstExplosionMs, [this](kettrin::behavior::TimedTask&) { explode(0); }, actor);
    awardAchievements();
    addWhenKilledListener(actor, [this](kettrin::behavior::PlainList&) {
      if (kit::enabled(*this)) shoutToScene(game::msg::BOSS_DEAD);
    });
  }

 private:
  // Every live player becomes the player's cut-scene form, turned towards this actor.
  void swapPlayers() {
    for (kettrin::models::Actor* player : kit::liveActorsOf(game::actortype::PLAYER)) {
      kettrin::models::Actor* still =
          kit::createOfType(game::actortype::SCRIPTED_PLAYER, player->getX(), player->getY(), FRONT);
      if (still != nullptr) {
        const bool left = kit::playerX() > actor->getX() + boss_defeat::kFacingOffset;
        still->setAnimation(left ? "Idle Left" : "Idle Right");
      }
      recycleActor(player);
    }
  }

  void explode(std::size_t step) {
    namespace bd = boss_defeat;
    if (step == 0) swapPlayers();
    // Each bound cut to a whole number toward zero.
    const double x = randomInt(platform::toInt(actor->getX()), platform::toInt(actor->getX() + bd::kSpread));
    const double y = randomInt(platform::toInt(actor->getY()), platform::toInt(actor->getY() + bd::kSpread));
    kit::createOfType(game::actortype::EXPLOSION, x, y, FRONT);
    playSoundOnChannel(getSound(game::sound::EXPLOSION), static_cast<int32_t>(step % 3) + 1);
    if (step + 1 == bd::kExplosions) {
      recycleActor(actor);
      return;
    }
    runLater(bd::kWaitsMs[step], [this, step](kettrin::behavior::TimedTask&) { explode(step + 1); }, actor);
  }

  static void awardAchievements() {
    namespace bd = boss_defeat;
    if (gameCenterIsAuthenticated()) {
      for (std::size_t i = 0; i < std::size(bd::kAchievements); ++i) {
        if (!bd::earned(i)) continue;
        gameCenterSubmitAchievement(bd::kAchievements[i].name, 100);
        if (bd::recordAchievement(bd::kAchievements[i].name)) gameCenterShowBanner(bd::kBannerTitle, bd::kAchievements[i].banner);
      }
    }
    if (getGPGConnectionInfo(0)) {
      for (std::size_t i = 0; i < std::size(bd::kAchievements); ++i) {
        if (!bd::earned(i)) continue;
        unlockGPGAchievement(bd::kAchievements[i].serviceID);
        bd::recordAchievement(bd::kAchievements[i].name);
      }
    }
  }
};

KETTRIN_REGISTER(BossDefeat, "scripts.ActorEvents_747", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(BossDefeat, game::actortype::SCRIPTED_PLAYER, game::actortype::EXPLOSION);

}  // namespace scripts::enemies
