#pragma once
// A saved gamepad configuration as its store holds it ("_joyControlMap": gamepad input id to
// control name; "_joySensitivity": the axis dead zone), read into what can be bound: the ids a
// gamepad can press, bound to controls the game has, at most MAX_BINDINGS of them, and a dead
// zone in [0, 1). Whatever is skipped gets an error line naming the store.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace kettrin {

struct SavedJoystickConfig {
  // The platform numbers a gamepad's buttons and axes in 8 bits: an input of a higher number
  // can never be pressed.
  static constexpr int64_t MAX_INPUT_NUMBER = 255;
  // Every input of a few gamepads; the entries after these are not read.
  static constexpr std::size_t MAX_BINDINGS = 1024;
  // The largest store file that is read for a configuration: many times what its bindings
  // take (some 40 bytes each). Reading a larger one alone would hold the game for seconds.
  static constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;
  // Skipped bindings logged one by one; the rest are counted in one line.
  static constexpr int MAX_SKIP_LINES = 16;

  // The bindings to make, id and control name, in the store's order.
  std::vector<std::pair<std::string, std::string>> bindings;
  // The dead zone; none keeps the default.
  std::optional<double> sensitivity;
  // The error lines, each beginning "Save \"<store>\": ".
  std::vector<std::string> lines;

  // `fields` are the store's fields; `hasControl` tells the control names the game defines.
  static SavedJoystickConfig read(const platform::ValueMap& fields, const std::string& store,
                                  const std::function<bool(const std::string&)>& hasControl);
  // Why a saved id is no input a gamepad can press ("it is no gamepad input", or its button or
  // axis number past MAX_INPUT_NUMBER); empty when it is one.
  static std::string inputIdProblem(std::string_view id);
};

}  // namespace kettrin
