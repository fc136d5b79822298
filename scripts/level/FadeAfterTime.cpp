// The behaviour that fades its actor out after a wait and then, by default, recycles it.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "engine/utils/motion/Easing.h"

namespace scripts::level {

// Schedules the fade at init, and a second timer started by the fade itself then recycles the
// actor. _Fading is set when a fade starts and not cleared here, so further calls to the event do
// nothing.
class FadeAfterTime : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(FadeAfterTime, ActorScript)

  double _FadeTime = 1;
  double _TimetoFadeAfter = 1;
  bool _Fading = false;
  bool _KillAfterFade = true;

  void forwardMessage(const std::string&) override {}
  void init() override {
    // A negative wait schedules nothing and leaves the fade to a call of the event; 0 still goes
    // through the timer.
    if (_TimetoFadeAfter >= 0) {
      runLater(_TimetoFadeAfter * 1000, [this](kettrin::behavior::TimedTask&) { _customEvent_Fade(); }, actor);
    }
  }

  void _customEvent_Fade() {
    if (_Fading || actor == nullptr) return;
    _Fading = true;
    actor->fadeTo(0, _FadeTime, kettrin::utils::motion::Easing::linear);
    kettrin::models::Actor* self = actor;
    runLater(
        _FadeTime * 1000,
        [this, self](kettrin::behavior::TimedTask&) {
          // The flag is read when the fade time is over, so a change made during the fade still
          // counts.
          if (_KillAfterFade) recycleActor(self);
        },
        actor);
  }
};

KETTRIN_REGISTER(FadeAfterTime, "scripts.Design_236_236_FadeAfterTime", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Fade Time", _FadeTime);
  KETTRIN_ATTRIBUTE("Time to Fade After", _TimetoFadeAfter);
  KETTRIN_ATTRIBUTE("Fading", _Fading);
  KETTRIN_ATTRIBUTE("Kill After Fade", _KillAfterFade);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Fade);
}

}  // namespace scripts::level
