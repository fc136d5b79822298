// The delete-save button, the second step of erasing from the save-slot indicator: a release
// from one second after it appeared erases the progress, saves, and once the save has
// reported back puts a save-slot indicator back in its place.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/menus/SaveKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class DeleteSaveButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(DeleteSaveButton, ActorScript)

  bool _CanDelete = false;

  static constexpr double kArmMs = 1000;
  static constexpr int32_t kSaveSlotIndicator = 652;

  void forwardMessage(const std::string&) override {}

  void init() override {
    runLater(kArmMs, [this](kettrin::behavior::TimedTask&) { _CanDelete = true; }, actor);
    for (int32_t state : {1, -1}) {
      addMouseOverActorListener(actor, [this, state](int32_t code, kettrin::behavior::MouseOverList&) {
        if (code == state && scenes::flow::enabled(*this) && actor != nullptr) actor->setAnimation("1");
      });
    }
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code != 5 || !scenes::flow::enabled(*this) || isTransitioning() || !_CanDelete) return;
      savekit::eraseProgress();
      const platform::Ref<kettrin::models::Actor> self(actor);
      saveGame(game::SAVE_NAME, [self](bool) {
        playSound(getSound(game::sound::EXPLOSION));
        // The button may have gone with its scene before a late report.
        kettrin::models::Actor* button = self.get();
        if (button == nullptr || !button->isAlive()) return;
        createRecycledActor(getActorType(kSaveSlotIndicator), button->getX(), button->getY(), FRONT);
        recycleActor(button);
      });
    });
  }
};

KETTRIN_REGISTER(DeleteSaveButton, "scripts.ActorEvents_776", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Can Delete", _CanDelete);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(DeleteSaveButton, DeleteSaveButton::kSaveSlotIndicator);

}  // namespace scripts::menus
