// The Engine's table of members reachable by name: what the scripts and the scripting
// interface ask of the running scene by name (enterScene is reached only so).
#include "engine/Engine.h"

#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/layers/RegularLayer.h"

namespace kettrin {

using platform::Value;

namespace {

using platform::argAt;

// The optional showError flag of the layer look-ups: on unless false is given.
bool showError(std::span<const Value> args, std::size_t i) {
  return argAt(args, i).isNull() || platform::ValueConvert<bool>::from(argAt(args, i));
}

// The scene a write by name hands the engine, shared with whatever keeps it: the value that
// made it, the game model's table, or the engine itself (the scene it runs, read back).
std::shared_ptr<models::Scene> sharedScene(const Engine& e, const Value& v) {
  if (auto owned = std::dynamic_pointer_cast<models::Scene>(v.owned())) return owned;
  models::Scene* s = v.as<models::Scene>();
  if (s == nullptr) return nullptr;
  if (s == e.scene.get()) return e.scene;
  return s->weak_from_this().lock();
}

}  // namespace

KETTRIN_REGISTER(Engine, "com.kettrin.Engine", ::platform::NoBase) {
  c.property("scene", [](const Engine& e) { return Value(e.scene.get()); }, [](Engine& e, const Value& v) { e.scene = sharedScene(e, v); }, "object");
  c.field("sceneToEnter", &Engine::sceneToEnter);
  c.field("physicalWidth", &Engine::physicalWidth);
  c.field("physicalHeight", &Engine::physicalHeight);
  // The scene's groups by name, read as a new map; the engine owns them, so it is read only.
  c.readOnly(
      "reverseGroups",
      [](const Engine& e) {
        Value out = Value::newMap();
        if (e.reverseGroups) {
          for (const auto& [name, group] : *e.reverseGroups) out.map()->set(name, Value(group));
        }
        return out;
      },
      "map");
  c.property(
      "leave", [](const Engine& e) { return Value(e.leave); },
      [](Engine& e, const Value& v) { e.leave = platform::ValueConvert<std::shared_ptr<Transition>>::from(v); }, "object");
  c.property(
      "enter", [](const Engine& e) { return Value(e.enter); },
      [](Engine& e, const Value& v) { e.enter = platform::ValueConvert<std::shared_ptr<Transition>>::from(v); }, "object");
  c.field("camera", &Engine::camera);
  c.method("switchScene", &Engine::switchScene);
  c.method("enterScene", &Engine::enterScene);
  c.method("isTransitioning", &Engine::isTransitioning);
  c.method("isTransitioningOut", &Engine::isTransitioningOut);
  c.method("getLayerById", [](Engine& e, std::span<const Value> args) {
    return Value(e.getLayerById(platform::ValueConvert<int32_t>::from(argAt(args, 0)), showError(args, 1)));
  });
  c.method("getLayerByName", [](Engine& e, std::span<const Value> args) {
    return Value(e.getLayerByName(platform::ValueConvert<std::string>::from(argAt(args, 0)), showError(args, 1)));
  });
  c.method("getLayerByOrder", &Engine::getLayerByOrder);
  c.method("getActor", &Engine::getActor);
  c.method("removeActor", &Engine::removeActor);
  c.method("recycleActor", &Engine::recycleActor);
}

}  // namespace kettrin
