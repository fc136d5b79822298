#pragma once
// The base of the scripts that belong to the scene: the scene's event script and the scene
// behaviours.
#include <span>

#include "engine/behavior/Script.h"

namespace kettrin::behavior {

class SceneScript : public Script {
  KETTRIN_REFLECTED(SceneScript)
 public:
  KETTRIN_OWN_TASKS
  SceneScript();
  explicit SceneScript(std::span<const platform::Value> args);
  explicit SceneScript(ScriptArgs args);
};

}  // namespace kettrin::behavior
