// The engine side of input: its stage, root, listener lists and screen placement.
#include "engine/Engine.h"
#include "engine/EngineInternal.h"
#include "engine/EngineRoot.h"

namespace kettrin {

// The caller owns the host, but the host keeps only a reference to the engine, so the engine has
// to outlive it.
std::unique_ptr<EngineInputHost> makeInputHost(Engine& engine) { return std::make_unique<EngineInputHost>(engine); }

// The stage, screen offsets and scales are static members of Engine; the root and the listener
// lists are read from the engine instance on each call, so a replaced list is seen at the next
// request.
platform::Stage* EngineInputHost::stage() { return Engine::stage; }
platform::InteractiveObject* EngineInputHost::root() { return engine_.root; }
bool EngineInputHost::keyPollOccurred() { return engine_.keyPollOccurred; }
// Returns null both when there is no map and when the control has no list. Using find keeps a mere
// query from adding an empty entry, and the returned shared pointer keeps the list alive while the
// caller holds it.
std::shared_ptr<ControlListeners> EngineInputHost::keyPressedListeners(const std::string& controlName) {
  if (!engine_.whenKeyPressedListeners) return nullptr;
  auto it = engine_.whenKeyPressedListeners->find(controlName);
  return it == engine_.whenKeyPressedListeners->end() ? nullptr : it->second;
}
std::shared_ptr<KeyListeners> EngineInputHost::anyKeyPressedListeners() { return engine_.whenAnyKeyPressedListeners; }
std::shared_ptr<KeyListeners> EngineInputHost::anyKeyReleasedListeners() { return engine_.whenAnyKeyReleasedListeners; }
std::shared_ptr<GamepadListeners> EngineInputHost::anyGamepadPressedListeners() {
  return engine_.whenAnyGamepadPressedListeners;
}
std::shared_ptr<GamepadListeners> EngineInputHost::anyGamepadReleasedListeners() {
  return engine_.whenAnyGamepadReleasedListeners;
}
std::shared_ptr<SwipeListeners> EngineInputHost::swipedListeners() { return engine_.whenSwipedListeners; }
std::shared_ptr<TouchListeners> EngineInputHost::touchStartListeners() { return engine_.whenMTStartListeners; }
std::shared_ptr<TouchListeners> EngineInputHost::touchDragListeners() { return engine_.whenMTDragListeners; }
std::shared_ptr<TouchListeners> EngineInputHost::touchEndListeners() { return engine_.whenMTEndListeners; }
int32_t EngineInputHost::screenOffsetX() { return Engine::screenOffsetX; }
int32_t EngineInputHost::screenOffsetY() { return Engine::screenOffsetY; }
// Includes the current zoom, since setZoom writes this scale; assetScale below returns SCALE,
// which setZoom leaves alone.
double EngineInputHost::screenScaleX() { return Engine::screenScaleX; }
double EngineInputHost::screenScaleY() { return Engine::screenScaleY; }
double EngineInputHost::assetScale() { return Engine::SCALE; }

}  // namespace kettrin
