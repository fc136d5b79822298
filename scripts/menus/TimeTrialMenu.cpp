// The time-trial screen's keyboard menu: a finger on "back to the title" or "start", moved
// by Left and Right (each toggles); Enter or Jump carries the choice out. Starting sets the
// run back with "Time Trial Mode On" true and begins play in the first level.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class TimeTrialMenu : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(TimeTrialMenu, SceneScript)

  double _Position = 0;
  platform::Ref<kettrin::models::Actor> _FingerIcon;

  static constexpr double kBackX = 230;
  static constexpr double kStartX = 330;
  static constexpr double kFingerY = 294;

  void forwardMessage(const std::string&) override {}

  void init() override {
    namespace game = scripts::game;
    createRecycledActor(getActorType(game::actortype::MENU_FINGER), kBackX, kFingerY, FRONT);
    _FingerIcon = getLastCreatedActor();
    if (_FingerIcon) _FingerIcon->setAnimation("3");
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (scenes::flow::enabled(*this)) placeFinger();
    });
    auto toggle = [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (!accepts(pressed)) return;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
      _Position = _Position != 0 ? 0 : 1;
    };
    addKeyStateListener("Left", toggle);
    addKeyStateListener("Right", toggle);
    auto confirm = [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (accepts(pressed)) carryOut();
    };
    addKeyStateListener("Enter", confirm);
    addKeyStateListener("Jump", confirm);
  }

 private:
  bool accepts(bool pressed) const { return pressed && scenes::flow::enabled(*this) && !isTransitioning(); }

  void placeFinger() {
    kettrin::models::Actor* finger = _FingerIcon.get();
    if (finger == nullptr) return;
    if (_Position == 0) {
      finger->setX(kBackX);
      finger->setAnimation("3");
    } else if (_Position == 1) {
      finger->setX(kStartX);
      finger->setAnimation("1");
    }
  }

  void carryOut() {
    namespace game = scripts::game;
    if (_Position == 0) {
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      scenes::flow::switchFromMenu(game::scene::TITLE);
      return;
    }
    playSoundOnChannel(getSound(game::sound::TIME_TRIAL_START), game::channel::EFFECTS2);
    scenes::flow::startTimeTrial();
  }
};

KETTRIN_REGISTER(TimeTrialMenu, "scripts.Design_567_567_DesktopTimeTrialMenu", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Position", _Position);
  KETTRIN_ATTRIBUTE("Finger Icon", _FingerIcon);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(TimeTrialMenu, game::actortype::MENU_FINGER);
// A run it starts brings the player and the music starter into the first level.
KETTRIN_CREATES(TimeTrialMenu, game::actortype::PLAYER, game::actortype::MUSIC_STARTER);

}  // namespace scripts::menus
