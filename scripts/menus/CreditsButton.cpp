// The records screen's credits button: only there once the credits have been seen; a release
// fades out and leaves for the scene that returns to the title.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/menus/ButtonKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

// Pins its actor to the screen's top right corner and wires everything up in init: the
// achievements list decides whether the actor is recycled, and mouse states then switch its
// animation or, on release, start the scene change.
class CreditsButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(CreditsButton, ActorScript)

  static constexpr double kFadeOutSeconds = 1;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->makeAlwaysSimulate();
    actor->anchorToScreen();
    // Leaves a gap of 2 at the right edge: a button 100 wide on a screen 640 wide gets x 538.
    actor->setX(getScreenWidth() - actor->getWidth() - 2);
    actor->setY(2);
    actor->moveToTop();
    const platform::Value seen = getGameAttribute(game::attr::ACHIEVEMENTS_LIST);
    // The list is read only after isList() holds, so an attribute of another kind counts as
    // credits not seen.
    if (!(seen.isList() &&
          kettrin::utils::Utils::contains(seen.list(), platform::Value(std::string(game::achievement::CREDITS))))) {
      recycleActor(actor);
    }
    on(1, [this] { show("1"); });
    on(-1, [this] { show("1"); });
    on(3, [this] { show("2"); });
    on(5, [this] {
      show("1");
      // A release during a running transition still resets the animation but starts no second
      // switch.
      if (isTransitioning()) return;
      scenes::flow::switchTo(game::scene::RETURN_TO_TITLE, createFadeOut(kFadeOutSeconds, game::FADE_COLOR),
                             createFadeIn(0, game::FADE_COLOR));
    });
  }

 private:
  // The qualifier is needed: a plain show here would find this member, not the shared helper.
  void show(const char* animation) { buttonkit::show(actor, animation); }

  template <class F>
  void on(int32_t code, F action) {
    buttonkit::on(*this, actor, code, action);
  }
};

KETTRIN_REGISTER(CreditsButton, "scripts.ActorEvents_924", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
