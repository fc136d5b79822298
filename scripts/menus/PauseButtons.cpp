// The mouse buttons of the pause overlay: Resume asks every live pause controller to resume
// (on the press, from 500 ms after it appears), Quit leaves for the scene that returns to the
// title (on the release). Both stay fixed on the screen.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace pausebuttons {

// A listener for one mouse state on the script's own actor, run while the behaviour is enabled.
template <class S, class F>
void onPauseMouse(S& script, int32_t state, F action) {
  script.addMouseOverActorListener(script.actor, [&script, state, action](int32_t code, kettrin::behavior::MouseOverList&) {
    if (code == state && scenes::flow::enabled(script)) action();
  });
}

void showPauseButton(kettrin::models::Actor* actor, const char* animation) {
  if (actor != nullptr) actor->setAnimation(animation);
}

constexpr double kArmMs = 500;

}  // namespace pausebuttons

class PauseResumeButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PauseResumeButton, ActorScript)

  bool _CanBePressed = false;

  void forwardMessage(const std::string&) override {}

  void init() override {
    using namespace pausebuttons;
    if (actor != nullptr) actor->anchorToScreen();
    runLater(kArmMs, [this](kettrin::behavior::TimedTask&) { _CanBePressed = true; }, actor);
    onPauseMouse(*this, 1, [this] { showPauseButton(actor, "Normal"); });
    onPauseMouse(*this, -1, [this] { showPauseButton(actor, "Normal"); });
    onPauseMouse(*this, 3, [this] {
      showPauseButton(actor, "Pressed");
      if (isTransitioning() || !_CanBePressed) return;
      for (kettrin::models::Actor* controller : scenes::flow::liveActors(game::actortype::PAUSE_CONTROLLER)) {
        controller->shout(game::msg::RESUME_GAME);
      }
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
    });
    onPauseMouse(*this, 5, [this] { showPauseButton(actor, "Normal"); });
  }
};

KETTRIN_REGISTER(PauseResumeButton, "scripts.ActorEvents_873", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Can Be Pressed", _CanBePressed);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

class PauseQuitButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PauseQuitButton, ActorScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    using namespace pausebuttons;
    if (actor != nullptr) actor->anchorToScreen();
    onPauseMouse(*this, 1, [this] { showPauseButton(actor, "Normal"); });
    onPauseMouse(*this, -1, [this] { showPauseButton(actor, "Normal"); });
    onPauseMouse(*this, 5, [this] {
      if (isTransitioning()) return;
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      scenes::flow::switchFromMenu(game::scene::RETURN_TO_TITLE);
      showPauseButton(actor, "Normal");
    });
    onPauseMouse(*this, 3, [this] { showPauseButton(actor, "Pressed"); });
  }
};

KETTRIN_REGISTER(PauseQuitButton, "scripts.ActorEvents_689", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
