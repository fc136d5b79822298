// An on-screen button that holds one of the game's named controls down while it is pressed,
// by the mouse through the actor's mouse states or by fingers through touch events, as if
// the control's key were held. It shows a normal, a hover and a pressed look; with "Allow
// Slide" a press may slide onto the button and off it again. A press that leaves the button
// always lets its control go, so that no control stays held after every press has ended.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/utils/Utils.h"
#include "platform/events/TouchEvent.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class OnScreenButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(OnScreenButton, ActorScript)

  std::string _NormalAnimation;
  std::string _HoverAnimation;
  std::string _PressedAnimation;
  std::string _Control;
  bool _ShowOnlyinMobileGames = false;
  bool _AllowSlide = false;
  bool _EnableMultiTouch = true;
  bool _Down = false;
  platform::ListPtr _TouchingIDs = platform::Value::list({platform::Value(0)}).list();
  bool _OnSelf = false;
  bool _WasTouching = false;

  // Mouse states delivered to the listeners.
  static constexpr int32_t kEntered = 1;
  static constexpr int32_t kPressed = 3;
  static constexpr int32_t kReleased = 5;
  static constexpr int32_t kLeft = -1;

  void forwardMessage(const std::string&) override {}

  void init() override {
    simulateKeyRelease(_Control);
    if (actor != nullptr) {
      actor->anchorToScreen();
      actor->setAnimation(_NormalAnimation);
    }
    if (_ShowOnlyinMobileGames) recycleActor(actor);
    onMouse(kPressed, [this] {
      press(_PressedAnimation);
      _Down = true;
    });
    onMouse(kReleased, [this] {
      if (!_Down) return;
      simulateKeyRelease(_Control);
      show(_HoverAnimation);
      _Down = false;
    });
    onMouse(kEntered, [this] {
      if (_AllowSlide && isMouseDown()) {
        press(_PressedAnimation);
        _Down = true;
      } else {
        show(_HoverAnimation);
      }
    });
    onMouse(kLeft, [this] {
      if (_Down) simulateKeyRelease(_Control);
      show(_NormalAnimation);
      _Down = false;
    });
    addMultiTouchStartListener([this](const platform::TouchEvent& e, kettrin::behavior::TouchList&) { touchStart(e); });
    addMultiTouchMoveListener([this](const platform::TouchEvent& e, kettrin::behavior::TouchList&) { touchMove(e); });
    addMultiTouchEndListener([this](const platform::TouchEvent& e, kettrin::behavior::TouchList&) { touchEnd(e); });
  }

  // The touch handlers, for a platform that delivers touches.
  void touchStart(const platform::TouchEvent& e) {
    if (!touchesOn()) return;
    forget(e.touchPointID);
    _OnSelf = onButton(e);
    if (_OnSelf) {
      press(_PressedAnimation);
      _TouchingIDs->push_back(platform::Value(e.touchPointID));
    }
  }

  void touchMove(const platform::TouchEvent& e) {
    if (!touchesOn()) return;
    _OnSelf = onButton(e);
    _WasTouching = holds(e.touchPointID);
    if (_OnSelf) {
      if (!_WasTouching && _AllowSlide) {
        press(_PressedAnimation);
        _TouchingIDs->push_back(platform::Value(e.touchPointID));
      }
    } else if (_WasTouching) {
      simulateKeyRelease(_Control);
      show(_NormalAnimation);
      forget(e.touchPointID);
    }
  }

  void touchEnd(const platform::TouchEvent& e) {
    if (!touchesOn()) return;
    _OnSelf = onButton(e);
    _WasTouching = holds(e.touchPointID);
    if (_WasTouching && (_OnSelf || _AllowSlide)) {
      simulateKeyRelease(_Control);
      forget(e.touchPointID);
      show(_NormalAnimation);
    }
  }

 private:
  template <class F>
  void onMouse(int32_t state, F action) {
    addMouseOverActorListener(actor, [this, state, action](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code == state && scenes::flow::enabled(*this)) action();
    });
  }

  void show(const std::string& animation) {
    if (actor != nullptr) actor->setAnimation(animation);
  }
  void press(const std::string& animation) {
    simulateKeyPress(_Control);
    show(animation);
  }

  bool touchesOn() const { return scenes::flow::enabled(*this) && _EnableMultiTouch; }

  bool holds(int32_t id) const { return kettrin::utils::Utils::contains(_TouchingIDs, platform::Value(id)); }

  // Removes the first element equal to the touch ID, compared as numbers.
  void forget(int32_t id) {
    if (!_TouchingIDs) return;
    auto it = std::find_if(_TouchingIDs->begin(), _TouchingIDs->end(), [id](const platform::Value& v) {
      return v.isNumber() && v.number() == id;
    });
    if (it != _TouchingIDs->end()) _TouchingIDs->erase(it);
  }

  // Whether the touch, turned from window pixels into game pixels, lies strictly inside the
  // button's box.
  bool onButton(const platform::TouchEvent& e) const {
    if (actor == nullptr) return false;
    using kettrin::Engine;
    const double x = (e.stageX - Engine::screenOffsetX) / (Engine::screenScaleX * Engine::SCALE);
    const double y = (e.stageY - Engine::screenOffsetY) / (Engine::screenScaleY * Engine::SCALE);
    const double left = actor->getX(), top = actor->getY();
    return left < x && x < left + actor->getWidth() && top < y && y < top + actor->getHeight();
  }
};

KETTRIN_REGISTER(OnScreenButton, "scripts.Design_500_500_OnScreenButton", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Normal Animation", _NormalAnimation);
  KETTRIN_ATTRIBUTE("Hover Animation", _HoverAnimation);
  KETTRIN_ATTRIBUTE("Pressed Animation", _PressedAnimation);
  KETTRIN_ATTRIBUTE("Control", _Control);
  KETTRIN_ATTRIBUTE("Show Only in Mobile Games", _ShowOnlyinMobileGames);
  KETTRIN_ATTRIBUTE("Allow Slide", _AllowSlide);
  KETTRIN_ATTRIBUTE("Enable Multi-Touch", _EnableMultiTouch);
  KETTRIN_ATTRIBUTE("Down", _Down);
  KETTRIN_ATTRIBUTE("Touching IDs", _TouchingIDs);
  KETTRIN_ATTRIBUTE("On Self", _OnSelf);
  KETTRIN_ATTRIBUTE("Was Touching", _WasTouching);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
