#pragma once
// The font of the game's resources by its exact name, for the controls menu's drawing, which
// calls the static block directly. The class itself does nothing.
#include <string>

#include "engine/behavior/ActorScript.h"

namespace kettrin::models {
class Font;
}

namespace scripts::controls {

class FontbyName : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(FontbyName, ActorScript)
  void init() override {}
  void forwardMessage(const std::string&) override {}

  // The font resource of that name, or null. A name no resource has is logged by the
  // registry on every call (a miss is not remembered); a resource of another kind gives null.
  static kettrin::models::Font* _customBlock_FontbyName(const std::string& name);
};

}  // namespace scripts::controls
