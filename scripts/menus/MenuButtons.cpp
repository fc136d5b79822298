// The plain buttons of the menu scenes: each acts on one mouse code (a release, or for one
// button the press) while its behaviour is enabled and no scene change runs, by clicking and
// switching to its menu scene, by clicking alone, or by ending the program. The animated ones
// show their normal look on enter, leave and release and their pressed look on the press.
// One class, registered once per row.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/menus/ButtonKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace menubuttons {

enum class Action { Exit, Switch, ClickOnly };

struct Row {
  const char* className;
  int32_t actingCode;  // 5 release or 3 press
  Action action;
  int32_t scene;          // for Switch
  const char* normal;     // null: no animations
  const char* pressed;
};

constexpr int32_t kPress = 3, kRelease = 5, kEnter = 1, kLeave = -1;

constexpr Row kRows[] = {
    {"scripts.ActorEvents_985", kRelease, Action::Exit, 0, nullptr, nullptr},
    {"scripts.ActorEvents_983", kRelease, Action::Switch, game::scene::LINKS_MENU, nullptr, nullptr},
    {"scripts.ActorEvents_981", kRelease, Action::Switch, game::scene::BACK_TO_TITLE_MENU, nullptr, nullptr},
    {"scripts.ActorEvents_979", kRelease, Action::Switch, game::scene::RESULTS, nullptr, nullptr},
    {"scripts.ActorEvents_1032", kRelease, Action::Switch, game::scene::CONTROLS_MENU, nullptr, nullptr},
    {"scripts.ActorEvents_1051", kPress, Action::Switch, game::scene::BACK_TO_TITLE_MENU, nullptr, nullptr},
    {"scripts.ActorEvents_863", kRelease, Action::ClickOnly, 0, nullptr, nullptr},
    {"scripts.ActorEvents_940", kRelease, Action::Switch, game::scene::RESULTS, "1", "2"},
    {"scripts.ActorEvents_859", kRelease, Action::Switch, game::scene::EXTRAS, "Normal", "Pressed"},
    {"scripts.ActorEvents_673", kRelease, Action::Switch, game::scene::LINKS_MENU, "Normal", "Pressed"},
    {"scripts.ActorEvents_657", kRelease, Action::Switch, game::scene::TITLE, "Normal", "Pressed"},
};

class MenuButton final : public kettrin::behavior::ActorScript {
 public:
  MenuButton(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (row_.normal == nullptr) {
      on(row_.actingCode, [this] { act(); });
      return;
    }
    on(kEnter, [this] { show(row_.normal); });
    on(kPress, [this] { show(row_.pressed); });
    on(kLeave, [this] { show(row_.normal); });
    on(kRelease, [this] {
      show(row_.normal);
      act();
    });
  }

 private:
  template <class F>
  void on(int32_t code, F action) {
    buttonkit::on(*this, actor, code, action);
  }

  void show(const char* animation) { buttonkit::show(actor, animation); }

  void act() {
    if (isTransitioning()) return;
    if (row_.action == Action::Exit) {
      exitGame();
      return;
    }
    playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
    if (row_.action == Action::Switch) scenes::flow::switchFromMenu(row_.scene);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<MenuButton>& c, const Row&) {
  c.method("init", &MenuButton::init);
  c.method("forwardMessage", &MenuButton::forwardMessage);
}

}  // namespace menubuttons

KETTRIN_FAMILY(menubuttons::MenuButton, kettrin::behavior::ActorScript, menubuttons::kRows, &menubuttons::describeRow);

}  // namespace scripts::menus
