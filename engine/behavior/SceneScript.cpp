/*
 * Defines the scene script base, whose constructors pass straight to Script, and registers it
 * without members of its own.
 */
#include "engine/behavior/SceneScript.h"

namespace kettrin::behavior {

SceneScript::SceneScript() = default;
SceneScript::SceneScript(std::span<const platform::Value> args) : Script(args) {}
SceneScript::SceneScript(ScriptArgs args) : Script(args) {}

KETTRIN_REGISTER(SceneScript, "com.kettrin.behavior.SceneScript", Script) {}

}  // namespace kettrin::behavior
