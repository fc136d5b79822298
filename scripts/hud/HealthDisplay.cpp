// The heart bars of the play screen: one class, registered once per bar length. A bar stays
// fixed on the screen, shows "Player Health" by the animation of that number, and caps the
// attribute at its own length, so the bar in use decides the player's maximum health.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/behavior/Behavior.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"

namespace scripts::hud {

namespace healthdisplay {

struct Row {
  const char* className;
  int hearts;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_544", 3}, {"scripts.ActorEvents_549", 4}, {"scripts.ActorEvents_551", 5},
    {"scripts.ActorEvents_851", 6}, {"scripts.ActorEvents_853", 7},
};

class HealthDisplay final : public kettrin::behavior::ActorScript {
 public:
  HealthDisplay(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->anchorToScreen();
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) { update(); });
  }

 private:
  void update() {
    if (wrapper == nullptr || !wrapper->enabled || actor == nullptr) return;
    const double n = row_.hearts;
    const platform::Value before = getGameAttribute(game::attr::PLAYER_HEALTH);
    if (!before.isNull() && platform::asNumber(before) > n) {
      setGameAttribute(game::attr::PLAYER_HEALTH, platform::Value(row_.hearts));
    }
    const platform::Value now = getGameAttribute(game::attr::PLAYER_HEALTH);
    const double health = now.isNull() ? 0 : platform::asNumber(now);
    for (int k = row_.hearts; k >= 1; --k) {
      if (health == k) {
        actor->setAnimation(std::to_string(k));
        return;
      }
    }
    if (health == 0) actor->setAnimation("0");
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<HealthDisplay>& c, const Row&) {
  c.method("init", &HealthDisplay::init);
  c.method("forwardMessage", &HealthDisplay::forwardMessage);
}

}  // namespace healthdisplay

KETTRIN_FAMILY(healthdisplay::HealthDisplay, kettrin::behavior::ActorScript, healthdisplay::kRows,
               &healthdisplay::describeRow);

}  // namespace scripts::hud
