// Menu screens that only lead back to the title: the options screen by Esc, the extras by
// any key or any gamepad button (a pad player reaches the extras too, and must get out), and
// the controls screen by nothing of its own (its menu leads away). Each centres
// its camera; going back plays the menu click and crossfades into the title.
#include <span>
#include <string>

#include "engine/behavior/SceneScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

namespace plain_menu {

namespace game = scripts::game;

enum class Leave { Nothing, Esc, AnyKey };

struct Row {
  const char* className;
  Leave leave;
};

constexpr Row kRows[] = {
    {"scripts.SceneEvents_41", Leave::Esc},
    {"scripts.SceneEvents_31", Leave::AnyKey},
    {"scripts.SceneEvents_40", Leave::Nothing},
};

class PlainMenuSceneEvents final : public kettrin::behavior::SceneScript {
 public:
  PlainMenuSceneEvents(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : SceneScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    flow::centreCamera();
    if (row_.leave == Leave::Esc) {
      addKeyStateListener("Esc", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
        if (pressed) backToTitle();
      });
    } else if (row_.leave == Leave::AnyKey) {
      addAnyKeyPressedListener([this](const platform::KeyboardEvent&, kettrin::behavior::KeyList&) { backToTitle(); });
      // A button or the D-pad, as a key; a stick is left out, since one that wobbles about its
      // centre would leave the screen unasked.
      addAnyGamepadPressedListener([this](const std::string& id, kettrin::behavior::GamepadList&) {
        if (id.find("axis") == std::string::npos) backToTitle();
      });
    }
  }

 private:
  void backToTitle() {
    if (!flow::enabled(*this) || isTransitioning()) return;
    playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
    flow::switchFromMenu(game::scene::TITLE);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<PlainMenuSceneEvents>& c, const Row&) {
  c.method("init", &PlainMenuSceneEvents::init);
  c.method("forwardMessage", &PlainMenuSceneEvents::forwardMessage);
}

}  // namespace plain_menu

KETTRIN_FAMILY(plain_menu::PlainMenuSceneEvents, kettrin::behavior::SceneScript, plain_menu::kRows,
               &plain_menu::describeRow);

}  // namespace scripts::scenes
