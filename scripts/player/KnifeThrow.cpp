// The knife throw: with the knives owned, "Shoot" throws one knife in the facing direction
// while none is in flight ("Knifes" at 0) and the throw lock is open; the lock opens again
// 750 ms after the throw. The throw animation goes through the animation manager.
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"
#include "scripts/player/PlayerKit.h"

namespace scripts::player {

namespace knife_throw {
constexpr double kClearCategoryDelay = 250;
// Counted from the end of the first delay, not from the throw: 250 + 500 = 750 ms.
constexpr double kUnlockDelay = 500;
// Offsets from the actor's position: at x 100, y 200 the knife starts at 140, 238 facing right and
// at 108, 238 facing left.
constexpr double kRightX = 40, kLeftX = 8, kKnifeY = 38;
}  // namespace knife_throw

// A press must pass two independent gates: _CanThrow, which a timer reopens, and "Knifes", a game
// attribute that the Knife script sets back to 0. A knife that hits after 100 ms clears the second
// gate, yet the next throw still waits for the first.
class KnifeThrow final : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(KnifeThrow, ActorScript)
 public:
  std::string _AnimationCategory = "Jumping";
  std::string _ThrowRightAnimation;
  std::string _ThrowRightRunAnimation;
  std::string _ThrowLeftAnimation;
  std::string _ThrowLeftRunAnimation;
  double _KnifeSpeed = 30;
  bool _CanThrow = true;

  void forwardMessage(const std::string&) override {}

  void init() override {
    // The rest of init still runs without the knives; the listener's enabled check is what then
    // ignores the presses.
    if (!level::kit::owns(game::item::KNIVES)) disableThisBehavior();
    // The attribute is shared game state, so a 1 left from before this actor would block each
    // throw.
    setGameAttribute(game::attr::KNIFES, platform::Value(0));
    addKeyStateListener("Shoot", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (level::kit::enabled(*this) && pressed) shoot();
    });
  }

 private:
  // An attribute with no value counts as no knife in flight.
  static bool knifeInFlight() {
    const platform::Value knives = getGameAttribute(game::attr::KNIFES);
    return hasValue(knives) && platform::asNumber(knives) > 0;
  }

  void requestAnimation(const std::string& animation) {
    actor->say(game::behavior::ANIMATION_MANAGER, game::msg::LOOP_ANIM,
               {platform::Value(animation), platform::Value(_AnimationCategory)});
  }

  // Direction is the sign of the x velocity: the default speed gives 30 to the right and -30 to
  // the left. Only a left throw changes the knife's animation.
  void launch(double x, double y, bool right) {
    kettrin::models::Actor* knife = level::kit::createOfType(game::actortype::KNIFE, x, y, FRONT);
    if (knife == nullptr) return;
    if (!right) knife->setAnimation("Left");
    knife->setXVelocity(right ? _KnifeSpeed : -_KnifeSpeed);
  }

  void shoot() {
    if (level::kit::enginePaused() || !_CanThrow || knifeInFlight()) return;
    _CanThrow = false;
    playSoundOnChannel(getSound(game::sound::THROW), game::channel::EFFECTS);
    // Set before launch, so the count is already taken when the knife appears.
    setGameAttribute(game::attr::KNIFES, platform::Value(1));

    const double x = actor->getX(true), y = actor->getY(true);
    const bool onGround = kit::isTrue(actor, game::value::ON_GROUND);
    const bool right = kit::isTrue(actor, game::value::FACING_RIGHT);
    const double knifeX = x + (right ? knife_throw::kRightX : knife_throw::kLeftX);
    const double knifeY = y + knife_throw::kKnifeY;
    if (onGround && right && !isKeyDown(game::control::RIGHT)) {
      // Standing facing right: the knife leaves before the animation is asked for.
      launch(knifeX, knifeY, true);
      requestAnimation(_ThrowRightAnimation);
    } else {
      std::string animation;
      // Facing right on the ground gets here only with the right control held, so onGround alone
      // picks the run animation; facing left still has to test its key.
      if (right) animation = onGround ? _ThrowRightRunAnimation : _ThrowRightAnimation;
      else animation = onGround && isKeyDown(game::control::LEFT) ? _ThrowLeftRunAnimation : _ThrowLeftAnimation;
      requestAnimation(animation);
      launch(knifeX, knifeY, right);
    }

    // Both tasks are bound to the actor, whose script they use through this.
    runLater(knife_throw::kClearCategoryDelay, [this](kettrin::behavior::TimedTask&) {
      actor->say(game::behavior::ANIMATION_MANAGER, game::msg::CLEAR_CAT);
      // Started inside the first task, so the lock opens only after the category has been cleared.
      runLater(knife_throw::kUnlockDelay, [this](kettrin::behavior::TimedTask&) { _CanThrow = true; }, actor);
    }, actor);
  }
};

KETTRIN_REGISTER(KnifeThrow, "scripts.Design_232_232_KnifeThrow", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Animation Category", _AnimationCategory);
  KETTRIN_ATTRIBUTE("Throw Right Animation", _ThrowRightAnimation);
  KETTRIN_ATTRIBUTE("Throw Right Run Animation", _ThrowRightRunAnimation);
  KETTRIN_ATTRIBUTE("Throw Left Animation", _ThrowLeftAnimation);
  KETTRIN_ATTRIBUTE("Throw Left Run Animation", _ThrowLeftRunAnimation);
  KETTRIN_ATTRIBUTE("Knife Speed", _KnifeSpeed);
  KETTRIN_ATTRIBUTE("Can Throw?", _CanThrow);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(KnifeThrow, game::actortype::KNIFE);

}  // namespace scripts::player
