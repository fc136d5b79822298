// The options screen's keyboard menu: a finger beside six rows, moved by Up and Down in a
// ring; Enter or Jump carries the row out: the controls screen, full screen, music, sounds,
// the erase-progress menu, and save-and-back to the title.
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

// Keeps the chosen row as a number that the key listeners change and the draw listener turns into
// the finger's height, so moving the selection never touches the finger directly. Enter and Jump
// share one handler, which passes to carryOut() and its branch for the row. Every key goes through
// accepts(), which drops releases, a disabled behaviour and a running scene change. The music,
// sound and full screen rows change the same attributes and send the same messages as the mouse
// toggles.
class OptionsMenu : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(OptionsMenu, SceneScript)

  double _SelectionNumber = 0;
  platform::Ref<kettrin::models::Actor> _FingerIcon;

  static constexpr double kFingerX = 176;
  // The last row stands lower than the 32-pixel steps of the others.
  static constexpr double kRowY[] = {92, 124, 156, 188, 220, 262};
  // Index of the last entry of kRowY, and also the wrap point and the save row in carryOut(). A
  // new row needs a height, a higher value here and its own branch, or the finger and the action
  // drift apart.
  static constexpr double kLastRow = 5;

  void forwardMessage(const std::string&) override {}

  void init() override {
    namespace game = scripts::game;
    createRecycledActor(getActorType(game::actortype::MENU_FINGER), kFingerX, kRowY[0], FRONT);
    _FingerIcon = getLastCreatedActor();
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (!scenes::flow::enabled(*this)) return;
      for (int32_t row = 0; row <= kLastRow; ++row) {
        // Only an exact match moves the finger; a selection that is no whole number from 0 to 5
        // leaves it where it stands.
        if (_SelectionNumber == row && _FingerIcon) _FingerIcon->setY(kRowY[row]);
      }
    });
    addKeyStateListener("Down", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!accepts(pressed)) return;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
      // From 4 the selection goes to 5, and from 5 back to 0.
      _SelectionNumber = _SelectionNumber < kLastRow ? _SelectionNumber + 1 : 0;
    });
    addKeyStateListener("Up", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!accepts(pressed)) return;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
      // The ring the other way: 0 goes to 5, the save row.
      _SelectionNumber = _SelectionNumber > 0 ? _SelectionNumber - 1 : kLastRow;
    });
    auto confirm = [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (accepts(pressed)) carryOut();
    };
    addKeyStateListener("Enter", confirm);
    addKeyStateListener("Jump", confirm);
  }

 private:
  bool accepts(bool pressed) const { return pressed && scenes::flow::enabled(*this) && !isTransitioning(); }

  static void toggle(const char* attribute) {
    const platform::Value v = getGameAttribute(attribute);
    // A value that is not a bool counts as false, so the first toggle of an unset attribute stores
    // true.
    setGameAttribute(attribute, platform::Value(!(v.isBool() && v.boolValue())));
  }

  void carryOut() {
    namespace game = scripts::game;
    playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
    if (_SelectionNumber == 0) {
      scenes::flow::switchFromMenu(game::scene::CONTROLS_MENU);
    } else if (_SelectionNumber == 1) {
      // Reads the mode before toggleFullScreen() changes it, so the attribute gets the mode being
      // switched to.
      setGameAttribute(game::attr::FULLSCREEN, platform::Value(!(engine != nullptr && engine->isInFullScreen())));
      toggleFullScreen();
    } else if (_SelectionNumber == 2) {
      toggle(game::attr::MUTE);
      shoutToScene(game::msg::MUTE);
    } else if (_SelectionNumber == 3) {
      toggle(game::attr::MUTE_SOUNDS);
      shoutToScene(game::msg::MUTE_SOUND);
    } else if (_SelectionNumber == 4) {
      scenes::flow::switchFromMenu(game::scene::ERASE_MENU);
    } else if (_SelectionNumber == kLastRow) {
      // The scene changes in the callback, after the save has reported back, and whatever its flag
      // says. The lambda captures nothing, so it doesn't depend on this script still being there.
      saveGame(game::SAVE_NAME, [](bool) { scenes::flow::switchFromMenu(game::scene::TITLE); });
    }
  }
};

KETTRIN_REGISTER(OptionsMenu, "scripts.Design_556_556_OptionsDesktopMenuBehavior", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Selection Number", _SelectionNumber);
  KETTRIN_ATTRIBUTE("Finger Icon", _FingerIcon);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(OptionsMenu, game::actortype::MENU_FINGER);

}  // namespace scripts::menus
