#pragma once
// The attribute type keywords and how each converts and is assigned.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/runtime/Value.h"

namespace kettrin::models {
class Scene;
}

namespace kettrin::behavior::attribute_types {

enum class Kind {
  Plain,       // "int", "float", "number", "bool", "boolean", "color", "control", "effect",
               // "animation", "game-attribute", "text": the stored value itself
  ActorGroup,  // "actorgroup": stored value; assigned as the runtime group of that ID
  Sound,       // "sound", "actortype", "font": the resource of that ID and class
  ActorType,
  Font,
  Scene,   // "scene": the scene stub of that ID
  List,    // "list", "map": the stored container, or a new empty one; assigned as a copy
  Map,
  Actor,   // "actor": an actor ID, or "thisactor" for the owner; assigned as the live actor
  Joint,   // "joint", "region": the stored value; assigned through the engine's lookups
  Region,
  Unknown  // anything else, or no type: null
};

// The kind of a type keyword, compared exactly.
Kind kindOf(std::string_view keyword);

// The whole number read from the value's text form ("12", " -3", "0x1F", 12.7 as 12); none
// for a text that does not begin with a number.
std::optional<int32_t> wholeNumber(const platform::Value& v);

// The scene stub of the game model under the ID a value names, or null.
models::Scene* sceneOf(const platform::Value& id);

}  // namespace kettrin::behavior::attribute_types
