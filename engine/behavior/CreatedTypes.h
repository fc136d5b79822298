#pragma once
// The actor types a script class makes from its own code (by type ID, not from an attribute),
// declared beside the class, so that a scene whose actors or behaviours use the class reads
// those types at its load rather than in the step that first makes one.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace kettrin::behavior {

// Adds to what the class registered under `className` creates.
void declareCreatedTypes(std::string_view className, std::initializer_list<int32_t> types);
// What the class creates; empty when it declared nothing.
const std::vector<int32_t>& createdTypesOf(std::string_view className);

// The same for the sounds a script class plays from its own code (by sound ID, not from an
// attribute): a scene decodes, or opens, only the sounds its scripts can play.
void declarePlayedSounds(std::string_view className, std::initializer_list<int32_t> sounds);
const std::vector<int32_t>& playedSoundsOf(std::string_view className);

}  // namespace kettrin::behavior

// At namespace scope in the class's .cpp, after its registration: the types its code creates.
#define KETTRIN_CREATES(Class, ...)                                                                       \
  [[maybe_unused]] static const bool KETTRIN_REFLECT_CONCAT(kettrinCreatesAtStart_, __COUNTER__) =        \
      (::kettrin::behavior::declareCreatedTypes(Class::staticClass().name(), {__VA_ARGS__}), true)

// For a family of classes (a table of rows, each with its `className`): the types each row's
// class creates, given as expressions of `row`; IDs below 1 are none.
#define KETTRIN_CREATES_EACH(rows, ...)                                                                   \
  [[maybe_unused]] static const bool KETTRIN_REFLECT_CONCAT(kettrinCreatesAtStart_, __COUNTER__) = [] {    \
    for (const auto& row : rows) {                                                                        \
      for (int32_t id : {__VA_ARGS__})                                                                    \
        if (id > 0) ::kettrin::behavior::declareCreatedTypes(row.className, {id});                        \
    }                                                                                                     \
    return true;                                                                                          \
  }()
