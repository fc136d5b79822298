#pragma once
// JSON text to Value. Objects become maps with their keys in text order, arrays lists, an
// integer that fits an Int becomes an Int and any other number a Float; "1.0" stays a Float.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

// A text that is not JSON. what() reads "line L, column C: reason".
class JsonError : public std::runtime_error {
 public:
  JsonError(int line, int column, const std::string& reason);
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& reason() const { return reason_; }

 private:
  int line_;
  int column_;
  std::string reason_;
};

// Nesting deeper than this is refused rather than risking the stack.
inline constexpr int kJsonMaxDepth = 512;

// Throws JsonError on bad input.
Value parseJson(std::string_view text);

}  // namespace platform
