// The message box of an opened chest: centred in the view, it shows a continue prompt 3 s
// later and turns a click anywhere into a press and release of "Enter" (so clicking takes the
// item), counting only clicks whose press came after the box appeared. When it is removed it
// restarts the time-trial clock and shows the top-right HUD piece again.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class MessageBox : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(MessageBox, ActorScript)

  bool _CanClose = false;

  static constexpr double kPromptDelayMs = 3000;
  static constexpr double kPromptDX = 230, kPromptDY = 74;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->setX(getScreenX() + getScreenWidth() * 0.5 - actor->getWidth() * 0.5);
    runLater(
        kPromptDelayMs,
        [this](kettrin::behavior::TimedTask&) {
          createRecycledActor(getActorType(game::actortype::MESSAGE_PROMPT), actor->getX() + kPromptDX,
                              actor->getY() + kPromptDY, FRONT);
        },
        actor);
    addWhenKilledListener(actor, [this](kettrin::behavior::PlainList&) {
      if (!scenes::flow::enabled(*this)) return;
      shoutToScene(game::msg::CONTINUE_TIMER);
      auto* type = getActorType(game::actortype::HUD_BOTTOM_RIGHT);
      auto list = type != nullptr ? getActorsOfType(type) : nullptr;
      if (!list) return;
      for (kettrin::models::Actor* a : *list) {
        if (a != nullptr && !a->dead && !a->recycled) a->enableActorDrawing();
      }
    });
    addMousePressedListener([this](kettrin::behavior::PlainList&) {
      if (scenes::flow::enabled(*this)) _CanClose = true;
    });
    addMouseReleasedListener([this](kettrin::behavior::PlainList&) {
      if (!scenes::flow::enabled(*this) || !_CanClose) return;
      simulateKeyPress("Enter");
      simulateKeyRelease("Enter");
    });
  }
};

KETTRIN_REGISTER(MessageBox, "scripts.ActorEvents_534", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Can Close?", _CanClose);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(MessageBox, game::actortype::MESSAGE_PROMPT);

}  // namespace scripts::menus
