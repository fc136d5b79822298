// The save-slot indicator: shows whether a save point has been reached ("1") or not ("2");
// a release on it, when one has, puts the delete-save button in its place.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/menus/SaveKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class SaveSlotIndicator : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(SaveSlotIndicator, ActorScript)

  static constexpr int32_t kDeleteSaveButton = 776;

  void forwardMessage(const std::string&) override {}

  void init() override {
    showSlot();
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code == -1 && scenes::flow::enabled(*this)) showSlot();
    });
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code != 5 || !scenes::flow::enabled(*this) || !savekit::savePointReached() || isTransitioning()) return;
      if (actor == nullptr) return;
      createRecycledActor(getActorType(kDeleteSaveButton), actor->getX(), actor->getY(), FRONT);
      recycleActor(actor);
    });
  }

 private:
  void showSlot() {
    if (actor != nullptr) actor->setAnimation(savekit::savePointReached() ? "1" : "2");
  }
};

KETTRIN_REGISTER(SaveSlotIndicator, "scripts.ActorEvents_652", kettrin::behavior::ActorScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(SaveSlotIndicator, SaveSlotIndicator::kDeleteSaveButton);

}  // namespace scripts::menus
