#pragma once
// Small helpers of the by-name tests: a static of the scripting interface called by name, and
// an object's fields read, written and its members called by name, as a script does.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/behavior/Script.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace kettrin::testing::byname {

inline platform::Value call(const char* name, std::vector<platform::Value> args = {}) {
  return behavior::Script::staticClass().getStatic(name).call(args);
}

// A new object of a class by its full name, kept alive by the value; null for no such class.
inline platform::Value make(const char* className, std::vector<platform::Value> args = {}) {
  std::unique_ptr<platform::Reflected> made = platform::ClassRegistry::create(className, args);
  return made ? platform::Value(std::shared_ptr<platform::Reflected>(std::move(made))) : platform::Value();
}

inline platform::Value field(const platform::Value& object, const char* name) {
  auto* r = object.as<platform::Reflected>();
  return r ? r->getField(name) : platform::Value();
}

inline void setField(const platform::Value& object, const char* name, const platform::Value& v) {
  object.as<platform::Reflected>()->setField(name, v);
}

// Null when the value is no object or the member gives nothing.
inline platform::Value member(const platform::Value& object, const char* name, std::vector<platform::Value> args = {}) {
  auto* r = object.as<platform::Reflected>();
  std::optional<platform::Value> out = r ? r->callMember(name, args) : std::nullopt;
  return out ? *out : platform::Value();
}

// The whole numbers of a list value; empty for anything else.
inline std::vector<int32_t> ints(const platform::Value& list) {
  std::vector<int32_t> out;
  if (list.isList()) {
    for (const platform::Value& v : *list.list()) out.push_back(v.intValue());
  }
  return out;
}

}  // namespace kettrin::testing::byname
