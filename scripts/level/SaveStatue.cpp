// The behaviour that makes its actor a save statue. The player holds Down at a ready statue:
// it leaves play, the camera centres on the statue, the music pauses, the statue records its
// number and refills the hearts, shows the saving display and saves every game attribute;
// then a fresh player stands at the statue, 228 pixels below its top edge. The first touch
// of a statue also makes that point the respawn position. The player the statue makes while
// Down is held takes the statue again only with a fresh Down.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::level {

using kettrin::models::Actor;
using platform::Value;

namespace save_statue {
// Where the player stands below the statue's top edge.
constexpr double kStandY = 228;
}  // namespace save_statue

class SaveStatue : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(SaveStatue, ActorScript)

  bool _CanUse = false;
  double _XOffset = 0;
  bool _Respawning = false;
  double _StatueNumber = 0;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->setAnimation("Off");
    runLater(
        1500,
        [this](kettrin::behavior::TimedTask&) {
          _CanUse = true;
          actor->setAnimation("Idle");
        },
        actor);
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) { made_.step(); });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { save(c->otherActor); });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { markRespawn(c->otherActor); });
  }

 private:
  void save(Actor* other) {
    if (!kit::enabled(*this) || !kit::inGroup(other, game::group::PLAYERS) || !other->isAlive()) return;
    if (!_CanUse || !isKeyDown("Down") || kit::enginePaused()) return;
    // The player this statue made, Down held since: not again until a fresh Down.
    if (made_.holds(other)) return;
    if (kit::timeTrial()) kit::shoutToScene(game::msg::INTERRUPT_TIMER);
    setGameAttribute(game::attr::SAVING_STATUE_NUMBER, Value(_StatueNumber));
    kit::centreCameraOn(actor, _XOffset);
    pauseSoundOnChannel(game::channel::MUSIC);
    recycleActor(other);
    actor->setAnimation("Prompt");
    runLater(1000, [this](kettrin::behavior::TimedTask&) { showSaving(); }, actor);
  }

  void showSaving() {
    setGameAttribute(game::attr::PLAYER_HEALTH, Value(7));
    playSoundOnChannel(getSound(game::sound::SAVING), game::channel::EFFECTS);
    actor->setAnimation("Saving");
    kit::createOfType(game::actortype::SAVING_DISPLAY, getScreenX() + 32, getScreenY() + 32, FRONT);
    runLater(
        3000,
        [this](kettrin::behavior::TimedTask&) {
          // The store answers in a later step, written or failed, so the player always comes
          // back; a failed save is logged by the store and changes nothing here.
          scenes::flow::runSaved();
          saveGame(game::SAVE_NAME, [this](bool) { resume(); });
        },
        actor);
  }

  void resume() {
    resumeSoundOnChannel(game::channel::MUSIC);
    for (Actor* display : kit::liveActorsOf(game::actortype::SAVING_DISPLAY)) recycleActor(display);
    actor->setAnimation("Off");
    made_.came(kit::createOfType(game::actortype::PLAYER, actor->getX(), actor->getY() + save_statue::kStandY, MIDDLE));
    if (kit::timeTrial()) kit::shoutToScene(game::msg::CONTINUE_TIMER);
    runLater(5000, [this](kettrin::behavior::TimedTask&) { actor->setAnimation("Idle"); }, actor);
  }

  void markRespawn(Actor* other) {
    if (!kit::enabled(*this) || !kit::inGroup(other, game::group::PLAYERS) || _Respawning) return;
    setGameAttribute(game::attr::RESPAWN_X, Value(actor->getX()));
    setGameAttribute(game::attr::RESPAWN_Y, Value(actor->getY() + save_statue::kStandY));
    _Respawning = true;
  }

  kit::HeldDown made_;
};

KETTRIN_REGISTER(SaveStatue, "scripts.Design_485_485_SavingStatueBehavior", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Can Use?", _CanUse);
  KETTRIN_ATTRIBUTE("X Offset", _XOffset);
  KETTRIN_ATTRIBUTE("Respawning?", _Respawning);
  KETTRIN_ATTRIBUTE("Statue Number", _StatueNumber);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(SaveStatue, game::actortype::SAVING_DISPLAY, game::actortype::PLAYER);

}  // namespace scripts::level
