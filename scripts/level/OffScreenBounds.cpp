// A scene behaviour without attributes that does nothing.
#include <string>

#include "engine/behavior/SceneScript.h"

namespace scripts::level {

class OffScreenBounds : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(OffScreenBounds, SceneScript)

  void forwardMessage(const std::string&) override {}
  void init() override {}
};

KETTRIN_REGISTER(OffScreenBounds, "scripts.Design_402_402_OffScreenBounds", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::level
