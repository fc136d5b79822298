// The behaviour "Health Manager": a health value for its actor that takes damage and
// healing, reports both to the actor's other behaviours by message, ends the actor when it
// runs out (optionally spawning an actor there), can share one value across actors and
// scenes through a game attribute, and draws a health bar.
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "platform/runtime/Numbers.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

using kettrin::behavior::ActorScript;
using kettrin::models::Actor;
using platform::Value;

// Keeps the health in _CurrentHealth, which the damage, heal, restore and set blocks change and
// then pass to _customEvent_UpdateGlobalHealth(). With persistent health that writes the game
// attribute, which is read back only in init(), so another actor picks up the shared value when it
// is initialised, not while it runs. Damage alone leads to the death steps: spawn, sound, then
// recycling. The bar does not read the health directly: the update listener turns it into
// _PercentLeft and the drawing listener uses that.
class HealthManager : public ActorScript {
  KETTRIN_SCRIPT(HealthManager, ActorScript)

  double _StartingHealth = 3;
  double _MaximumHealth = 3;
  double _CurrentHealth = 3;
  std::string _HealedMessage = "Healed";
  std::string _DamagedMessage = "Damaged";
  std::string _ZeroHealthAction;
  bool _Invincible = false;
  double _DelayBetweenDamage = 0.5;
  // False during the pause after a hit; Damage clears it and its timer sets it again.
  bool _CanBeDamaged = true;
  bool _PersistentHealth = false;
  std::optional<std::string> _HealthGameAttribute;
  std::string _HealthIdentifier;
  platform::Ref<kettrin::models::Sound> _DamageSound;
  platform::Ref<kettrin::models::Sound> _DeathSound;
  platform::Ref<kettrin::models::Sound> _HealSound;
  bool _Spawned = false;
  double xOffset = 0;
  double yOffset = 0;
  platform::Ref<Actor> _SpawnedActor;
  // In seconds; 0 or less leaves the spawned actor without a time limit.
  double lifespan = 0;
  bool _SpawnActorOnDeath = false;
  platform::Ref<kettrin::models::actor::ActorType> _ActorTypeToSpawn;
  // A fraction, not a percentage: health 3 of 4 is stored as 0.75.
  double _PercentLeft = 0;
  std::string _DrawingLocation;
  double _HealthBarXOffset = 0;
  double _HealthBarOutlineSize = 1;
  double _HealthBarYOffset = 0;
  double _HealthBarWidth = 100;
  double _HealthBarHeight = 5;
  std::string _HealthBarOrientation;
  int32_t _HealthBarOutlineColour = 0x000000;
  int32_t _ColourOver75 = 0x00FF00;
  int32_t _ColourOver50 = 0xFFFF00;
  int32_t _ColourOver25 = 0xFF9900;
  int32_t _ColourUnder25 = 0xFF0000;
  int32_t _HealthBarBackgroundColour = 0x000000;
  bool _DrawHealthBar = true;

  void forwardMessage(const std::string&) override {}

  void init() override {
    _CurrentHealth = _StartingHealth;
    // The same key for each instance, so all actors with persistent health share one value; an
    // identifier set through the attribute is replaced here.
    _HealthIdentifier = game::attr::INTERNAL_GLOBAL_HEALTH;
    if (_PersistentHealth) {
      const Value stored = getGameAttribute(_HealthIdentifier);
      const double n = platform::asNumber(stored);
      // A value never written (or one that is no number) leaves the starting health in
      // place and records it, so that a first actor with persistent health starts whole.
      if (stored.isNull() || std::isnan(n)) {
        setGameAttribute(_HealthIdentifier, Value(_CurrentHealth));
      } else {
        _CurrentHealth = n;
      }
    }
    // A shared health that already ran out removes the actor at once, without spawn or death
    // sound. The return comes before the listeners are added, so no bar is set up for it.
    if (_CurrentHealth <= 0 && _ZeroHealthAction == "Kill") {
      recycleActor(actor);
      return;
    }
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (!kit::enabled(*this)) return;
      _PercentLeft = _CurrentHealth / _MaximumHealth;
    });
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G& g, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (!kit::enabled(*this) || !_DrawHealthBar) return;
      drawBar(g);
    });
  }

  void _customBlock_Damage(double amount) {
    // The test for zero health keeps a second hit from running the death steps again when the
    // actor stays in the scene, as it does unless the action is "Kill".
    if (_Invincible || !_CanBeDamaged || _CurrentHealth <= 0) return;
    _CurrentHealth -= amount;
    // Health 1 with damage 3 gives -2 and is stored as 0, so the shared attribute does not receive
    // a negative value from here.
    if (_CurrentHealth < 0) _CurrentHealth = 0;
    _customEvent_UpdateGlobalHealth();
    if (_CurrentHealth <= 0) {
      // Has to come before the recycling below, because the spawn position is taken from this
      // actor.
      if (_SpawnActorOnDeath) _customEvent_Death();
      if (_DeathSound) playSoundOnChannel(_DeathSound.get(), game::channel::HEALTH);
      if (_ZeroHealthAction == "Kill") recycleActor(actor);
      // A fatal hit ends here: it sends no damaged message, plays no damage sound and starts no
      // pause.
      return;
    }
    if (!_DamagedMessage.empty() && actor != nullptr) actor->shout(game::msg::CUSTOM_EVENT + _DamagedMessage);
    if (_DamageSound) playSoundOnChannel(_DamageSound.get(), game::channel::HEALTH);
    // Opens a pause in which further damage is ignored, 0.5 s becoming 500 ms; a delay of 0 lets
    // each hit count.
    if (_DelayBetweenDamage > 0) {
      _CanBeDamaged = false;
      Actor* self = actor;
      runLater(
          _DelayBetweenDamage * 1000,
          [this, self](kettrin::behavior::TimedTask&) {
            if (self != nullptr && self->isAlive()) _CanBeDamaged = true;
          },
          actor);
    }
  }

  // Works at zero health and while invincible too. Only the top is capped: 2 plus 5 with a maximum
  // of 3 gives 3.
  void _customBlock_Heal(double amount) {
    _CurrentHealth = std::min(_CurrentHealth + amount, _MaximumHealth);
    _customEvent_UpdateGlobalHealth();
    if (!_HealedMessage.empty() && actor != nullptr) actor->shout(game::msg::CUSTOM_EVENT + _HealedMessage);
    if (_HealSound) playSound(_HealSound.get());
  }

  // Unlike Heal, this sends no message and plays no sound.
  void _customBlock_FullRestore() {
    _CurrentHealth = _MaximumHealth;
    _customEvent_UpdateGlobalHealth();
  }

  double _customBlock_GetCurrentHealth() { return _CurrentHealth; }
  double _customBlock_GetMaxHealth() { return _MaximumHealth; }
  bool _customBlock_GetInvincibility() { return _Invincible; }

  void _customBlock_SetInvincibility(const Value& on) { _Invincible = platform::toInt(platform::asNumber(on)) != 0; }

  // Raises negative values to 0 but does not cap at the maximum, and setting 0 does not run the
  // death steps.
  void _customBlock_SetHealth(double value) {
    _CurrentHealth = std::max(value, 0.0);
    _customEvent_UpdateGlobalHealth();
  }

  void _customEvent_UpdateGlobalHealth() {
    if (_PersistentHealth) setGameAttribute(_HealthIdentifier, Value(_CurrentHealth));
  }

  void _customEvent_Death() {
    if (_Spawned) return;
    // Set before the type is checked, so a missing type is logged once and not at each call.
    _Spawned = true;
    if (!_ActorTypeToSpawn) {
      KLOG("Health Manager: no actor type to spawn is set; nothing is spawned");
      return;
    }
    if (actor == nullptr) return;
    Actor* spawned =
        createRecycledActor(_ActorTypeToSpawn.get(), actor->getX() + xOffset, actor->getY() + yOffset, FRONT);
    _SpawnedActor = spawned;
    if (lifespan > 0 && spawned != nullptr) {
      // Bound to the spawned actor, so that its lifespan holds after this actor is gone.
      runLater(
          lifespan * 1000,
          [spawned](kettrin::behavior::TimedTask&) {
            if (spawned->isAlive()) recycleActor(spawned);
          },
          spawned);
    }
  }

 private:
  // Brings a negative colour into the 24-bit range by adding 0x1000000: -1 becomes 0xFFFFFF.
  static int32_t fill(int32_t colour) { return colour < 0 ? colour + 0x1000000 : colour; }
  // Rounds to the nearest whole number with halves going up: 2.5 gives 3 and -2.5 gives -2.
  static double half(double v) { return std::floor(v + 0.5); }

  void drawBar(kettrin::graphics::G& g) const {
    if (_DrawingLocation == "Screen") g.translateToScreen();
    const double xo = _HealthBarXOffset, yo = _HealthBarYOffset, w = _HealthBarWidth, h = _HealthBarHeight;
    const double s = _HealthBarOutlineSize, p = _PercentLeft;
    if (s > 0) {
      // Drawn first as a larger rectangle that the background then covers except for its rim: size
      // 1 around 100 by 5 fills 102 by 7.
      g.fillColor = fill(_HealthBarOutlineColour);
      g.fillRect(xo - s, yo - s, w + 2 * s, h + 2 * s);
    }
    g.fillColor = fill(_HealthBarBackgroundColour);
    g.fillRect(xo, yo, w, h);
    // The limits are strict, so exactly 0.75 takes _ColourOver50 and exactly 0.25 takes
    // _ColourUnder25.
    g.fillColor = fill(p > 0.75 ? _ColourOver75 : p > 0.5 ? _ColourOver50 : p > 0.25 ? _ColourOver25 : _ColourUnder25);
    if (_HealthBarOrientation == "Horizontal") {
      g.fillRect(xo + 1, yo + 1, half(p * w) - 2, h - 2);
    } else {
      // Any orientation but "Horizontal" fills from the bottom up, inset by 1: height 40 at 0.25
      // starts at yo + 31 and is 8 high, ending 1 above the lower edge.
      g.fillRect(xo + 1, yo + half((1 - p) * h) + 1, w - 2, half(h * p) - 2);
    }
  }
};

KETTRIN_REGISTER(HealthManager, "scripts.Design_233_233_HealthManager", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Starting Health", _StartingHealth);
  KETTRIN_ATTRIBUTE("Maximum Health", _MaximumHealth);
  KETTRIN_ATTRIBUTE("Current Health", _CurrentHealth);
  KETTRIN_ATTRIBUTE("Healed Message", _HealedMessage);
  KETTRIN_ATTRIBUTE("Damaged Message", _DamagedMessage);
  KETTRIN_ATTRIBUTE("Zero Health Action", _ZeroHealthAction);
  KETTRIN_ATTRIBUTE("Invincible?", _Invincible);
  KETTRIN_ATTRIBUTE("Delay Between Damage", _DelayBetweenDamage);
  KETTRIN_ATTRIBUTE("Can Be Damaged?", _CanBeDamaged);
  KETTRIN_ATTRIBUTE("Persistent Health?", _PersistentHealth);
  KETTRIN_ATTRIBUTE("Health Game Attribute", _HealthGameAttribute);
  KETTRIN_ATTRIBUTE("Health Identifier", _HealthIdentifier);
  KETTRIN_ATTRIBUTE("Damage Sound", _DamageSound);
  KETTRIN_ATTRIBUTE("Death Sound", _DeathSound);
  KETTRIN_ATTRIBUTE("Heal Sound", _HealSound);
  KETTRIN_ATTRIBUTE("Spawned?", _Spawned);
  KETTRIN_ATTRIBUTE("X Offset", xOffset);
  KETTRIN_ATTRIBUTE("Y Offset", yOffset);
  KETTRIN_ATTRIBUTE("Spawned Actor", _SpawnedActor);
  KETTRIN_ATTRIBUTE("Lifespan", lifespan);
  KETTRIN_ATTRIBUTE("Spawn Actor On Death", _SpawnActorOnDeath);
  KETTRIN_ATTRIBUTE("Actor Type To Spawn", _ActorTypeToSpawn);
  KETTRIN_ATTRIBUTE("Percent Left", _PercentLeft);
  KETTRIN_ATTRIBUTE("Drawing Location", _DrawingLocation);
  KETTRIN_ATTRIBUTE("Health Bar X Offset", _HealthBarXOffset);
  KETTRIN_ATTRIBUTE("Health Bar Outline Size", _HealthBarOutlineSize);
  KETTRIN_ATTRIBUTE("Health Bar Y Offset", _HealthBarYOffset);
  KETTRIN_ATTRIBUTE("Health Bar Width", _HealthBarWidth);
  KETTRIN_ATTRIBUTE("Health Bar Height", _HealthBarHeight);
  KETTRIN_ATTRIBUTE("Health Bar Orientation", _HealthBarOrientation);
  KETTRIN_ATTRIBUTE("Health Bar Outline Colour", _HealthBarOutlineColour);
  KETTRIN_ATTRIBUTE("Colour Over 75%", _ColourOver75);
  KETTRIN_ATTRIBUTE("Colour Over 50%", _ColourOver50);
  KETTRIN_ATTRIBUTE("Colour Over 25%", _ColourOver25);
  KETTRIN_ATTRIBUTE("Colour Under 25%", _ColourUnder25);
  KETTRIN_ATTRIBUTE("Health Bar Background Colour", _HealthBarBackgroundColour);
  KETTRIN_ATTRIBUTE("Draw Health Bar", _DrawHealthBar);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customBlock_Damage);
  KETTRIN_MEMBER(_customBlock_Heal);
  KETTRIN_MEMBER(_customBlock_FullRestore);
  KETTRIN_MEMBER(_customBlock_GetCurrentHealth);
  KETTRIN_MEMBER(_customBlock_GetMaxHealth);
  KETTRIN_MEMBER(_customBlock_SetInvincibility);
  KETTRIN_MEMBER(_customBlock_SetHealth);
  KETTRIN_MEMBER(_customBlock_GetInvincibility);
  KETTRIN_MEMBER(_customEvent_UpdateGlobalHealth);
  KETTRIN_MEMBER(_customEvent_Death);
}

}  // namespace scripts::level
