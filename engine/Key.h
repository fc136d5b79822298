#pragma once
// Keyboard key codes (the classic desktop codes of the platform's keyboard events), the key
// names of the input configuration and the texts shown to the player. Static members only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/OrderedMap.h"

namespace kettrin {

class Key {
 public:
  static constexpr int32_t ANY = -1;
  static constexpr int32_t LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
  static constexpr int32_t ENTER = 13;
  static constexpr int32_t CONTROL = 17;
  static constexpr int32_t SPACE = 32;
  static constexpr int32_t SHIFT = 16;
  static constexpr int32_t BACKSPACE = 8;
  static constexpr int32_t CAPS_LOCK = 20;
  static constexpr int32_t DELETE = 46;
  static constexpr int32_t END = 35;
  static constexpr int32_t ESCAPE = 27;
  static constexpr int32_t HOME = 36;
  static constexpr int32_t INSERT = 45;
  static constexpr int32_t TAB = 9;
  static constexpr int32_t PAGE_DOWN = 34, PAGE_UP = 33;
  static constexpr int32_t LEFT_SQUARE_BRACKET = 219, RIGHT_SQUARE_BRACKET = 221;
  static constexpr int32_t A = 65, B = 66, C = 67, D = 68, E = 69, F = 70, G = 71, H = 72, I = 73, J = 74,
                           K = 75, L = 76, M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82, S = 83, T = 84,
                           U = 85, V = 86, W = 87, X = 88, Y = 89, Z = 90;
  static constexpr int32_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
                           F9 = 120, F10 = 121, F11 = 122, F12 = 123, F13 = 124, F14 = 125, F15 = 126;
  static constexpr int32_t DIGIT_0 = 48, DIGIT_1 = 49, DIGIT_2 = 50, DIGIT_3 = 51, DIGIT_4 = 52, DIGIT_5 = 53,
                           DIGIT_6 = 54, DIGIT_7 = 55, DIGIT_8 = 56, DIGIT_9 = 57;
  static constexpr int32_t NUMPAD_0 = 96, NUMPAD_1 = 97, NUMPAD_2 = 98, NUMPAD_3 = 99, NUMPAD_4 = 100,
                           NUMPAD_5 = 101, NUMPAD_6 = 102, NUMPAD_7 = 103, NUMPAD_8 = 104, NUMPAD_9 = 105;
  static constexpr int32_t NUMPAD_ADD = 107, NUMPAD_DECIMAL = 110, NUMPAD_DIVIDE = 111, NUMPAD_ENTER = 108,
                           NUMPAD_MULTIPLY = 106, NUMPAD_SUBTRACT = 109;

  // Configuration key name to code (101 names, exact case).
  static const platform::OrderedMap<int32_t>& keyboardNameMap();

  // The code of a configuration name; 0 for a name not in the map.
  static int32_t keyFromName(std::string_view name);
  // The text shown for a code: the display texts, the configuration name of a key without one,
  // the platform's name of a key outside the classic codes; none for a code no key can have.
  static std::optional<std::string> nameOfKey(int32_t keyCode);

  Key() = default;
};

}  // namespace kettrin
