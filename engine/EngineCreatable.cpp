// The actor types a scene can make while it runs, read when the scene loads: a type read from
// the data in the step that first makes one costs that step hundreds of allocations. The same
// walk finds the sounds the scene can play, which its load prepares.
#include <set>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/AttributeTypes.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/utils/LazyIntMap.h"

namespace kettrin {

// From the scene's placed actors and its behaviours on: every type named by an attribute of
// type "actortype" (the placement's value, else the definition's), and every type the
// behaviour's script class makes from its code; then the same for the behaviours of each type
// found, until no new type turns up. The sounds: those named by attributes of type "sound" of
// these behaviours, and those each behaviour's script class plays from its code.
std::set<int32_t> Engine::readCreatableActorTypes() {
  std::set<int32_t> sounds;
  Data* data = Data::get();
  if (data == nullptr || !data->resources || !data->behaviors || scene == nullptr) return sounds;
  std::set<int32_t> types;
  std::vector<int32_t> toRead;
  std::set<std::string> classes;
  auto addType = [&](int32_t id) {
    if (id >= 0 && types.insert(id).second) toRead.push_back(id);
  };
  auto addBehaviors = [&](const std::shared_ptr<behavior::BehaviorInstanceMap>& values) {
    if (!values) return;
    for (const auto& [key, instance] : *values) {
      if (!instance || !instance->enabled) continue;
      std::shared_ptr<behavior::Behavior> definition = data->behaviors->get(instance->behaviorID);
      if (!definition) continue;
      for (const auto& [name, attribute] : definition->attributes) {
        if (!attribute) continue;
        const auto kind = behavior::attribute_types::kindOf(attribute->type);
        if (kind != behavior::attribute_types::Kind::ActorType && kind != behavior::attribute_types::Kind::Sound) continue;
        const platform::Value* placed = instance->values.find(name);
        auto id = behavior::attribute_types::wholeNumber(placed != nullptr ? *placed : attribute->value);
        if (!id) continue;
        if (kind == behavior::attribute_types::Kind::ActorType) {
          addType(*id);
        } else if (*id >= 0) {
          sounds.insert(*id);
        }
      }
      if (classes.insert(definition->classname).second) {
        for (int32_t id : behavior::createdTypesOf(definition->classname)) addType(id);
        for (int32_t id : behavior::playedSoundsOf(definition->classname)) sounds.insert(id);
      }
    }
  };
  addBehaviors(scene->behaviorValues);
  if (scene->actors) {
    for (const auto& [key, instance] : *scene->actors) {
      if (!instance) continue;
      addType(instance->actorID);
      addBehaviors(instance->behaviorValues);
    }
  }
  for (const auto& deferred : actorsToCreateInNextScene) {
    if (deferred && deferred->type != nullptr) addBehaviors(deferred->type->behaviorValues);
  }
  // Only what the data holds: a missing type is reported where a script asks for it, as before.
  auto inData = [data](int32_t id) { return data->resourceLookup.count(id) != 0; };
  while (!toRead.empty()) {
    const int32_t id = toRead.back();
    toRead.pop_back();
    if (!inData(id)) continue;
    auto* type = dynamic_cast<models::actor::ActorType*>(data->resources->get(id).get());
    if (type == nullptr) continue;
    // Its sprite too, which the first actor of the type would otherwise build.
    if (type->spriteID != type->ID && inData(type->spriteID)) data->resources->get(type->spriteID);
    addBehaviors(type->behaviorValues);
  }
  return sounds;
}

}  // namespace kettrin
