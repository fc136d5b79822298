// The animation manager: the player's behaviours ask it for animations under a category,
// and it shows a request only when its category ranks at or above the one being shown in
// the priority list. With no category active it shows the default animation of the facing
// direction; an animation played once holds off every request until it has ended.
#include <optional>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"

namespace scripts::player {

using kettrin::behavior::ActorScript;
using platform::Value;

class AnimationManager final : public ActorScript {
  KETTRIN_SCRIPT(AnimationManager, ActorScript)
 public:
  bool _PlayingOneTime = false;
  std::optional<std::string> _CurrentCategory = std::string();
  std::string _DefaultRightAnimation;
  std::string _DefaultLeftAnimation;
  platform::ListPtr _CategoryHierarchy =
      Value::list({"Ground Pounding", "Ducking", "Wall Sliding", "Falling", "Wall Jumping", "Air Jumping", "Jumping",
                   "Running", "Walking"})
          .list();
  bool _CurrentIndex = false;
  bool _RequestedIndex = false;

  void init() override {
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) {
      if (!(wrapper != nullptr && wrapper->enabled)) return;
      if (_PlayingOneTime) {
        if (actor->isAnimationPlaying()) return;
        _PlayingOneTime = false;
      }
      if (hasCategory()) return;
      actor->setAnimation(asBoolean(actor->getActorValue(game::value::FACING_RIGHT)) ? _DefaultRightAnimation
                                                                                      : _DefaultLeftAnimation);
    });
  }
  void forwardMessage(const std::string&) override {}

  void _customBlock_PlayOnce(const std::string& animation) {
    actor->setAnimation(animation);
    _PlayingOneTime = true;
  }

  void _customBlock_LoopAnim(const std::string& animation, const std::string& category) {
    if (_PlayingOneTime) return;
    if (!hasCategory()) _CurrentCategory = category;
    _CurrentIndex = false;
    _RequestedIndex = false;
    if (_CategoryHierarchy) {
      for (const Value& element : *_CategoryHierarchy) {
        const std::string name = element.isText() ? element.text() : element.toString();
        if (name == category) _RequestedIndex = true;
        if (name == *_CurrentCategory) {
          _CurrentIndex = true;
          // The current category ranks above the request.
          if (!_RequestedIndex) return;
        }
      }
    }
    actor->setAnimation(animation);
    _CurrentCategory = category;
  }

  void _customBlock_ClearCat() {
    // The empty value of what the category holds: "" for a text, nothing for none.
    if (_CurrentCategory) _CurrentCategory = std::string();
  }

  std::optional<std::string> _customBlock_GetCat() const { return _CurrentCategory; }

  bool _customBlock_CategorySameAs(const std::optional<std::string>& category) const {
    return _CurrentCategory == category;
  }

  void _customBlock_ClearAnimCat(const std::optional<std::string>& category) {
    if (_CurrentCategory == category) _customBlock_ClearCat();
  }

 private:
  bool hasCategory() const { return _CurrentCategory && !_CurrentCategory->empty(); }
};

KETTRIN_REGISTER(AnimationManager, "scripts.Design_169_169_AnimationManager", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Playing One Time?", _PlayingOneTime);
  KETTRIN_ATTRIBUTE("Current Category", _CurrentCategory);
  KETTRIN_ATTRIBUTE("Default Right Animation", _DefaultRightAnimation);
  KETTRIN_ATTRIBUTE("Default Left Animation", _DefaultLeftAnimation);
  KETTRIN_ATTRIBUTE("Category Hierarchy", _CategoryHierarchy);
  KETTRIN_ATTRIBUTE("Current Index", _CurrentIndex);
  KETTRIN_ATTRIBUTE("Requested Index", _RequestedIndex);
  KETTRIN_MEMBER(_customBlock_PlayOnce);
  KETTRIN_MEMBER(_customBlock_LoopAnim);
  KETTRIN_MEMBER(_customBlock_ClearCat);
  KETTRIN_MEMBER(_customBlock_GetCat);
  KETTRIN_MEMBER(_customBlock_CategorySameAs);
  KETTRIN_MEMBER(_customBlock_ClearAnimCat);
}

}  // namespace scripts::player
