/*
 * Maps type keywords to conversion kinds and reads the IDs that stored values name.
 * Attribute::getRealValue and Behavior::initAttributes both switch on kindOf, so a new keyword
 * needs a row here, and a new kind needs handling in both.
 */
#include "engine/behavior/AttributeTypes.h"

#include <array>
#include <utility>

#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior::attribute_types {

Kind kindOf(std::string_view keyword) {
  // The size must equal the number of rows: a spare row would have an empty name and Kind::Plain,
  // so an attribute with no type would match it.
  static constexpr std::array<std::pair<std::string_view, Kind>, 21> table{{
      {"int", Kind::Plain},
      {"float", Kind::Plain},
      {"number", Kind::Plain},
      {"bool", Kind::Plain},
      {"boolean", Kind::Plain},
      {"color", Kind::Plain},
      {"control", Kind::Plain},
      {"effect", Kind::Plain},
      {"animation", Kind::Plain},
      {"game-attribute", Kind::Plain},
      {"text", Kind::Plain},
      {"actorgroup", Kind::ActorGroup},
      {"sound", Kind::Sound},
      {"actortype", Kind::ActorType},
      {"font", Kind::Font},
      {"scene", Kind::Scene},
      {"list", Kind::List},
      {"map", Kind::Map},
      {"actor", Kind::Actor},
      {"joint", Kind::Joint},
      {"region", Kind::Region},
  }};
  for (const auto& [name, kind] : table) {
    if (name == keyword) return kind;
  }
  return Kind::Unknown;
}

std::optional<int32_t> wholeNumber(const platform::Value& v) {
  if (v.isInt()) return v.intValue();
  return platform::parseInt(v.toString());
}

models::Scene* sceneOf(const platform::Value& id) {
  std::optional<int32_t> n = wholeNumber(id);
  if (!n) return nullptr;
  models::GameModel* model = models::GameModel::get();
  if (model == nullptr) return nullptr;
  // Scenes are loaded on first use, and the pointer is tested again in case loading left none.
  if (!model->scenes) model->loadScenes();
  if (!model->scenes) return nullptr;
  auto it = model->scenes->find(*n);
  // The model's map keeps ownership; callers must not delete the scene.
  return it == model->scenes->end() ? nullptr : it->second.get();
}

}  // namespace kettrin::behavior::attribute_types
