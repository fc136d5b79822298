#pragma once
// A named control ("Left", "Jump"): the keys and gamepad inputs bound to it and its state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/JoystickButton.h"

namespace kettrin {

class Control {
 public:
  explicit Control(std::string controlName) : name(std::move(controlName)) {}

  std::string name;
  std::vector<int32_t> keys;
  std::vector<std::shared_ptr<JoystickButton>> buttons;
  bool pressed = false;
  bool released = false;
  bool down = false;
  double pressure = 0;
};

}  // namespace kettrin
