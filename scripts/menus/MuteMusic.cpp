// An actor behaviour that the data attaches and that does nothing: the music settings are
// applied by the scene's music behaviour.
#include <string>

#include "engine/models/Actor.h"
#include "engine/behavior/ActorScript.h"

namespace scripts::menus {

class MuteMusic : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(MuteMusic, ActorScript)
  void forwardMessage(const std::string&) override {}
  void init() override {}
};

KETTRIN_REGISTER(MuteMusic, "scripts.Design_299_299_MuteMusic", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
