// The erase-progress menu: a finger between "back" and "erase", moved by Left and Right;
// confirming "erase" sets the run's progress back, empties the items, saves, shakes the
// screen and returns to the title. Esc, or confirming "back", returns to the options.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

// Keeps the choice in one number, 0 for back and 1 for erase, which the key listeners change and
// the drawing listener turns into finger position and button animations. Input therefore never
// touches the actors directly. Confirming reads the same number and either leaves or resets the
// game attributes, saves them and changes scene once the save calls back. Key actions do nothing
// while a scene transition runs.
class EraseMenuSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(EraseMenuSceneEvents, SceneScript)

  double _OptionNumber = 0;
  platform::Ref<kettrin::models::Actor> _FingerIcon;

  static constexpr double kFingerY = 252;
  static constexpr double kBackX = 206;
  static constexpr double kEraseX = 368;

  void forwardMessage(const std::string&) override {}

  void init() override {
    namespace game = scripts::game;
    flow::centreCamera();
    createRecycledActor(getActorType(game::actortype::MENU_FINGER), 207, kFingerY, FRONT);
    // Has to follow the creation directly, since it takes whichever actor was created last.
    _FingerIcon = getLastCreatedActor();
    addKeyStateListener("Esc", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (pressed && flow::enabled(*this)) leave();
    });
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (flow::enabled(*this)) highlight();
    });
    auto confirmOnPress = [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (pressed && flow::enabled(*this)) confirm();
    };
    addKeyStateListener("Enter", confirmOnPress);
    addKeyStateListener("Jump", confirmOnPress);
    auto moveOnPress = [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!pressed || !flow::enabled(*this) || isTransitioning()) return;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
      // With two choices Left and Right do the same: 0 becomes 1, and 1 becomes 0, so the finger
      // wraps at both ends.
      _OptionNumber = _OptionNumber == 0 ? 1 : 0;
    };
    addKeyStateListener("Left", moveOnPress);
    addKeyStateListener("Right", moveOnPress);
  }

  static void leave() {
    if (isTransitioning()) return;
    playSoundOnChannel(getSound(scripts::game::sound::MENU_CONFIRM), scripts::game::channel::EFFECTS);
    flow::switchFromMenu(scripts::game::scene::BACK_TO_TITLE_MENU);
  }

  // Runs on each drawing pass while the script is enabled, so a changed choice shows at the next
  // one. The first pass also moves the finger from its creation x of 207 to 206.
  void highlight() {
    namespace game = scripts::game;
    if (_OptionNumber != 0 && _OptionNumber != 1) return;
    const bool erase = _OptionNumber == 1;
    if (kettrin::models::Actor* finger = _FingerIcon.get()) finger->setX(erase ? kEraseX : kBackX);
    // The two buttons get opposite animations: with erase chosen, the "no" actors show "1" and the
    // "yes" actors "2".
    for (auto* a : flow::liveActors(game::actortype::ERASE_MENU_NO)) a->setAnimation(erase ? "1" : "2");
    for (auto* a : flow::liveActors(game::actortype::ERASE_MENU_YES)) a->setAnimation(erase ? "2" : "1");
  }

  void confirm() {
    namespace game = scripts::game;
    if (_OptionNumber == 0) {
      leave();
      return;
    }
    // Stops a second confirm during the transition from resetting and saving again.
    if (_OptionNumber != 1 || isTransitioning()) return;
    setGameAttribute(game::attr::TIME_TRIAL_MODE_ON, platform::Value(false));
    setGameAttribute(game::attr::DEATH_COUNTER, platform::Value(0));
    setGameAttribute(game::attr::TIME_COUNTER, platform::Value(0));
    setGameAttribute(game::attr::SAVING_STATUE_NUMBER, platform::Value(0));
    setGameAttribute(game::attr::LIFE_FRUITS_COLLECTED, platform::Value(0));
    flow::emptyItemsList();
    // Comes after the resets so that the save holds the cleared values. The callback ignores its
    // result flag, so the shake, sound and switch follow whether it is true or false.
    saveGame(game::SAVE_NAME, [](bool) {
      startShakingScreen(0.003, 0.4);
      playSound(getSound(game::sound::EXPLOSION));
      flow::switchFromMenu(game::scene::TITLE);
    });
  }
};

KETTRIN_REGISTER(EraseMenuSceneEvents, "scripts.SceneEvents_42", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Option Number", _OptionNumber);
  KETTRIN_ATTRIBUTE("Finger Icon", _FingerIcon);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(EraseMenuSceneEvents, game::actortype::MENU_FINGER);

}  // namespace scripts::scenes
