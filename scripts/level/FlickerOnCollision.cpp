// The behaviour that makes its actor blink when told ("Flicker"): a number of fades down
// to the flicker opacity and back, spread over the flicker time.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/utils/motion/Easing.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

class FlickerOnCollision : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(FlickerOnCollision, ActorScript)

  double _FlickerTime = 1;
  double _NumberofFlickers = 3;
  bool _Flickering = false;
  double _FlickerOpacity = 0;
  bool _Fade = true;
  double _FlickerLength = 0;
  bool _Stop = false;

  void forwardMessage(const std::string&) override {}
  void init() override { _FlickerLength = _FlickerTime / (_NumberofFlickers + 1); }

  void _customEvent_Flicker() {
    if (_Flickering) return;
    _Flickering = true;
    runLater(_FlickerTime * 1000, [this](kettrin::behavior::TimedTask&) { _Stop = true; }, actor);
    runPeriodically(_FlickerLength * 1000, [this](kettrin::behavior::TimedTask& task) { blink(task); }, actor);
  }

 private:
  void blink(kettrin::behavior::TimedTask& task) {
    if (_Stop) {
      _Stop = false;
      _Flickering = false;
      task.repeats = false;
      return;
    }
    if (actor == nullptr) return;
    const double half = _FlickerLength * 0.5;
    // Without "Fade" both ways are at once.
    const double duration = _Fade ? half : 0;
    actor->fadeTo(_FlickerOpacity / 100, duration, kettrin::utils::motion::Easing::linear);
    kettrin::models::Actor* self = actor;
    // Two words captured: the callback fits in the task's own storage.
    runLater(
        half * 1000,
        [self, duration](kettrin::behavior::TimedTask&) { self->fadeTo(1, duration, kettrin::utils::motion::Easing::linear); },
        actor);
  }
};

KETTRIN_REGISTER(FlickerOnCollision, "scripts.Design_389_389_FlickerOnCollision", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Flicker Time", _FlickerTime);
  KETTRIN_ATTRIBUTE("Number of Flickers", _NumberofFlickers);
  KETTRIN_ATTRIBUTE("Flickering", _Flickering);
  KETTRIN_ATTRIBUTE("Flicker Opacity", _FlickerOpacity);
  KETTRIN_ATTRIBUTE("Fade", _Fade);
  KETTRIN_ATTRIBUTE("Flicker Length", _FlickerLength);
  KETTRIN_ATTRIBUTE("Stop", _Stop);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Flicker);
}

}  // namespace scripts::level
