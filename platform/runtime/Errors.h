#pragma once
// The two kinds of error of the system.
//  - ScriptError: a thrown text. Listener walks, attribute assignment and messages catch it,
//    log it and go on. what() is the text itself.
//  - Error: misuse of an interface (a bad index, a cycle, a wrong kind of value). It records
//    where it was thrown, and propagates to the frame loop's handler.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/SourceLoc.h"

namespace platform {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a write by name to a field that is read only by name throws.
inline ScriptError readOnlyField(std::string_view name) { return ScriptError("Read-only field:" + std::string(name)); }

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what, SourceLoc where = SourceLoc::current())
      : std::runtime_error(what), where_(where) {}

  // The position of the throw.
  const SourceLoc& where() const noexcept { return where_; }

 private:
  SourceLoc where_;
};

}  // namespace platform
