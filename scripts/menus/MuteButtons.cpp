// The mute buttons that show their setting in their own look ("1" on, "2" muted, "3" held):
// a release, or the message "Released" from the pause controller's keyboard, switches the
// music or the sound effects and tells the scene. The pause overlay's pair stays fixed on the
// screen. One class, registered once per row.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/menus/ButtonKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace mutebuttons {

struct Row {
  const char* className;
  bool music;     // "Mute?" and "Mute"; else "Mute Sounds" and "MuteSound"
  bool anchored;  // the pause overlay's buttons
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_1068", true, false},
    {"scripts.ActorEvents_1070", false, false},
    {"scripts.ActorEvents_865", true, true},
    {"scripts.ActorEvents_1054", false, true},
};

class MuteButton final : public kettrin::behavior::ActorScript {
 public:
  MuteButton(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    if (row_.anchored) actor->anchorToScreen();
    showSetting();
    on(3, [this] { actor->setAnimation("3"); });
    on(1, [this] { showSetting(); });
    on(-1, [this] { showSetting(); });
    on(5, [this] {
      if (!isTransitioning()) toggle();
    });
  }

  void _customEvent_Released() {
    if (!isTransitioning()) toggle();
  }

 private:
  const char* attribute() const { return row_.music ? game::attr::MUTE : game::attr::MUTE_SOUNDS; }

  bool muted() const {
    return scenes::flow::settingOn(attribute());
  }

  void showSetting() {
    if (actor != nullptr) actor->setAnimation(muted() ? "2" : "1");
  }

  void toggle() {
    const bool nowMuted = !muted();
    setGameAttribute(attribute(), platform::Value(nowMuted));
    if (actor != nullptr) actor->setAnimation(nowMuted ? "2" : "1");
    shoutToScene(row_.music ? game::msg::MUTE : game::msg::MUTE_SOUND);
  }

  template <class F>
  void on(int32_t code, F action) {
    buttonkit::on(*this, actor, code, action);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<MuteButton>& c, const Row&) {
  c.method("init", &MuteButton::init);
  c.method("forwardMessage", &MuteButton::forwardMessage);
  c.method("_customEvent_Released", &MuteButton::_customEvent_Released);
}

}  // namespace mutebuttons

KETTRIN_FAMILY(mutebuttons::MuteButton, kettrin::behavior::ActorScript, mutebuttons::kRows, &mutebuttons::describeRow);

}  // namespace scripts::menus
