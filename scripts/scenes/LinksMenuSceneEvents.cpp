// The links menu: a finger on one of four choices in a ring (back to the title, the studio's
// follow page, its social page, the extras screen), moved by Left and Right; Enter or Jump
// carries the choice out. Opening a page leaves the menu where it is. The extras screen is
// among the choices so that keys and a gamepad reach it as the mouse does (its button).
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

class LinksMenuSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(LinksMenuSceneEvents, SceneScript)

  double _PositionNumber = 0;
  platform::Ref<kettrin::models::Actor> _FingerIcon;

  struct Choice {
    double x, y;
    const char* animation;
  };
  // The finger stands left of its row's button: the back button, the two link buttons of the
  // bottom row, the extras button at the bottom left.
  static constexpr Choice kChoices[] = {{226, 80, "3"}, {316, 284, "2"}, {412, 284, "2"}, {6, 280, "2"}};
  static constexpr double kLast = 3;

  void forwardMessage(const std::string&) override {}

  void init() override {
    namespace game = scripts::game;
    flow::centreCamera();
    createRecycledActor(getActorType(game::actortype::MENU_FINGER), kChoices[0].x, kChoices[0].y, FRONT);
    _FingerIcon = getLastCreatedActor();
    if (_FingerIcon) _FingerIcon->setAnimation(kChoices[0].animation);
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (flow::enabled(*this)) placeFinger();
    });
    addKeyStateListener("Esc", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!accepts(pressed)) return;
      flow::switchFromMenu(game::scene::TITLE);
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
    });
    addKeyStateListener("Right", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!accepts(pressed)) return;
      _PositionNumber = _PositionNumber < kLast ? _PositionNumber + 1 : 0;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
    });
    addKeyStateListener("Left", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!accepts(pressed)) return;
      _PositionNumber = _PositionNumber > 0 ? _PositionNumber - 1 : kLast;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
    });
    auto confirmOnPress = [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (accepts(pressed)) confirm();
    };
    addKeyStateListener("Enter", confirmOnPress);
    addKeyStateListener("Jump", confirmOnPress);
  }

  bool accepts(bool pressed) const { return pressed && flow::enabled(*this) && !isTransitioning(); }

  void placeFinger() {
    for (int32_t i = 0; i <= kLast; ++i) {
      if (_PositionNumber != i) continue;
      if (kettrin::models::Actor* finger = _FingerIcon.get()) {
        finger->setX(kChoices[i].x);
        finger->setY(kChoices[i].y);
        finger->setAnimation(kChoices[i].animation);
      }
    }
  }

  void confirm() {
    namespace game = scripts::game;
    if (_PositionNumber == 0) {
      flow::switchFromMenu(game::scene::TITLE);
    } else if (_PositionNumber == 1) {
      openURLInBrowser(game::link::FOLLOW_PAGE);
    } else if (_PositionNumber == 2) {
      openURLInBrowser(game::link::SOCIAL_PAGE);
    } else if (_PositionNumber == 3) {
      flow::switchFromMenu(game::scene::EXTRAS);
    }
    playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
  }
};

KETTRIN_REGISTER(LinksMenuSceneEvents, "scripts.SceneEvents_6", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Position Number", _PositionNumber);
  KETTRIN_ATTRIBUTE("Finger Icon", _FingerIcon);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(LinksMenuSceneEvents, game::actortype::MENU_FINGER);

}  // namespace scripts::scenes
