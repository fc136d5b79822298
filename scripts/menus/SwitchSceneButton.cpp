// A button that switches to its "Next Scene" with the transition style it names, when a
// press that began on it is released on it. The switch is also a custom event, so other
// scripts can ask for it by message.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

// On start the button adds one listener per mouse state to its actor; each swaps the animation,
// and those for press, release and exit also keep _Down. A release with _Down set runs
// _customEvent_SwitchScene, which looks the style word up in two tables and hands the matching
// transitions to switchScene. A request by message enters at that event directly, so the checks
// for a missing scene and a running transition sit there and not in the mouse code.
class SwitchSceneButton : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(SwitchSceneButton, ActorScript)

  std::string _NormalAnimation;
  std::string _HoverAnimation;
  std::string _PressedAnimation;
  // True from a press on the button until the release or exit that ends it; a release that finds
  // it false only shows the hover animation.
  bool _Down = false;
  platform::Ref<kettrin::models::Scene> _NextScene;
  // Compared letter for letter with the words in the two tables below; a word found in neither
  // makes no switch.
  std::string _TransitionStyle;
  double _OutTime = 0.5;
  double _InTime = 0.5;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor != nullptr) actor->anchorToScreen();
    onMouse(3, [this] {
      show(_PressedAnimation);
      _Down = true;
    });
    onMouse(5, [this] {
      // _Down is cleared afterwards whether or not the switch went through, so each switch by
      // mouse needs a new press.
      if (_Down) _customEvent_SwitchScene();
      show(_HoverAnimation);
      _Down = false;
    });
    onMouse(1, [this] { show(_HoverAnimation); });
    onMouse(-1, [this] {
      show(_NormalAnimation);
      _Down = false;
    });
  }

  void _customEvent_SwitchScene() {
    if (_NextScene == nullptr || isTransitioning()) return;
    struct Style {
      const char* word;
      TransitionPtr (*out)(double, std::optional<int64_t>);
      TransitionPtr (*in)(double, std::optional<int64_t>);
    };
    static constexpr Style kTwoPart[] = {
        {"Fade", &createFadeOut, &createFadeIn},          {"Blinds", &createBlindsOut, &createBlindsIn},
        {"Bubbles", &createBubblesOut, &createBubblesIn}, {"Spotlight", &createCircleOut, &createCircleIn},
        {"Blur", &createPixelizeOut, &createPixelizeIn},  {"Box", &createRectangleOut, &createRectangleIn},
    };
    for (const Style& s : kTwoPart) {
      if (_TransitionStyle == s.word) {
        switchScene(_NextScene->getID(), s.out(_OutTime, std::nullopt), s.in(_InTime, std::nullopt));
        return;
      }
    }
    struct Single {
      const char* word;
      TransitionPtr (*make)(double);
    };
    // make needs this exact signature, so the slide creators are wrapped in lambdas without
    // captures, which turn into plain function pointers.
    static constexpr Single kSingle[] = {
        {"Crossfade", &createCrossfadeTransition},
        {"Slide Up", [](double d) -> TransitionPtr { return createSlideUpTransition(d); }},
        {"Slide Down", [](double d) -> TransitionPtr { return createSlideDownTransition(d); }},
        {"Slide Left", [](double d) -> TransitionPtr { return createSlideLeftTransition(d); }},
        {"Slide Right", [](double d) -> TransitionPtr { return createSlideRightTransition(d); }},
    };
    for (const Single& s : kSingle) {
      if (_TransitionStyle == s.word) {
        // One transition covers the whole change: the out slot is null, _OutTime is its length and
        // _InTime plays no part.
        switchScene(_NextScene->getID(), nullptr, s.make(_OutTime));
        return;
      }
    }
  }

 private:
  template <class F>
  void onMouse(int32_t state, F action) {
    // action is copied into the listener, since it runs long after onMouse has returned.
    addMouseOverActorListener(actor, [this, state, action](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code == state && scenes::flow::enabled(*this)) action();
    });
  }

  void show(const std::string& animation) {
    if (actor != nullptr) actor->setAnimation(animation);
  }
};

KETTRIN_REGISTER(SwitchSceneButton, "scripts.Design_447_447_SwitchSceneButton", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Normal Animation", _NormalAnimation);
  KETTRIN_ATTRIBUTE("Hover Animation", _HoverAnimation);
  KETTRIN_ATTRIBUTE("Pressed Animation", _PressedAnimation);
  KETTRIN_ATTRIBUTE("Down", _Down);
  KETTRIN_SCENE_ATTRIBUTE("Next Scene", _NextScene);
  KETTRIN_ATTRIBUTE("Transition Style", _TransitionStyle);
  KETTRIN_ATTRIBUTE("Out Time", _OutTime);
  KETTRIN_ATTRIBUTE("In Time", _InTime);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_SwitchScene);
}

}  // namespace scripts::menus
