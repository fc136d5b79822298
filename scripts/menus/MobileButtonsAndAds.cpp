// A scene behaviour that the data attaches and that does nothing on this platform, which
// has neither on-screen mobile controls of its own nor adverts.
#include <string>

#include "engine/behavior/SceneScript.h"

namespace scripts::menus {

class MobileButtonsAndAds : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(MobileButtonsAndAds, SceneScript)
  void forwardMessage(const std::string&) override {}
  void init() override {}
};

KETTRIN_REGISTER(MobileButtonsAndAds, "scripts.Design_432_432_MobileButtonsandAds", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
