#pragma once
// The parsed form of a gamepad input id: "0, 3" (button 3 of pad 0), "0, +axis 1",
// "0, -axis 1", "0, up hat" ... One descriptor per id text, kept for the whole run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/OrderedMap.h"

namespace kettrin {

class JoystickButton {
 public:
  static constexpr int32_t DEVICE = 0;
  static constexpr int32_t TYPE = 1;
  static constexpr int32_t AXIS = 0, HAT = 1, BUTTON = 2, BALL = 3;
  static constexpr int32_t UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3;

  bool equals(const JoystickButton& other) const { return id == other.id; }

  std::string id;
  // [device, type, ...]: axis [d, 0, axis, sign], hat [d, 1, hat axis, direction], button [d, 2, n].
  std::vector<int32_t> a;

  // The one descriptor of an id, parsed on first use.
  static std::shared_ptr<JoystickButton> fromID(const std::string& id);
  static platform::OrderedMap<std::shared_ptr<JoystickButton>>& cacheFromID();
};

}  // namespace kettrin
