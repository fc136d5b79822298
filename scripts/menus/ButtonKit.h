#pragma once
// What the mouse-driven menu buttons share: an action run on one mouse state of the button
// while its script is enabled, and an animation shown on the button when it has an actor.
#include <cstdint>

#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus::buttonkit {

// Runs `action` each time the mouse state over `actor` becomes `code` (one of the mouse-over
// states), unless `script` is disabled.
template <class F>
void on(kettrin::behavior::Script& script, kettrin::models::Actor* actor, int32_t code, F action) {
  script.addMouseOverActorListener(actor, [&script, code, action](int32_t state, kettrin::behavior::MouseOverList&) {
    if (state == code && scenes::flow::enabled(script)) action();
  });
}

inline void show(kettrin::models::Actor* actor, const char* animation) {
  if (actor != nullptr) actor->setAnimation(animation);
}

}  // namespace scripts::menus::buttonkit
