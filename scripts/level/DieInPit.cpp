// A behaviour that only carries its values: nothing reads them and it does nothing.
#include <string>

#include "engine/behavior/ActorScript.h"

namespace scripts::level {

class DieInPit : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(DieInPit, ActorScript)

  double _FadeTime = 0;
  double _TimeBeforeReload = 0;

  void forwardMessage(const std::string&) override {}
  void init() override {}
};

KETTRIN_REGISTER(DieInPit, "scripts.Design_202_202_DieinPit", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("Fade Time", _FadeTime);
  KETTRIN_ATTRIBUTE("Time Before Reload", _TimeBeforeReload);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
