#include "engine/Key.h"

#include "platform/app/KeyCodes.h"

namespace kettrin {

const platform::OrderedMap<int32_t>& Key::keyboardNameMap() {
  static const platform::OrderedMap<int32_t> map = [] {
    platform::OrderedMap<int32_t> m;
    for (int i = 0; i <= 9; ++i) m.set("NUMBER_" + std::to_string(i), 48 + i);
    for (int i = 0; i < 26; ++i) m.set(std::string(1, static_cast<char>('A' + i)), 65 + i);
    for (int i = 0; i <= 9; ++i) m.set("NUMPAD_" + std::to_string(i), 96 + i);
    const std::pair<const char*, int32_t> named[] = {
        {"NUMPAD_MULTIPLY", 106}, {"NUMPAD_ADD", 107}, {"NUMPAD_ENTER", 108}, {"NUMPAD_SUBTRACT", 109},
        {"NUMPAD_DECIMAL", 110}, {"NUMPAD_DIVIDE", 111}};
    for (const auto& [n, c] : named) m.set(n, c);
    for (int i = 1; i <= 15; ++i) m.set(std::string("F").append(std::to_string(i)), 111 + i);
    const std::pair<const char*, int32_t> rest[] = {
        {"BACKSPACE", 8}, {"TAB", 9}, {"ALTERNATE", 18}, {"ENTER", 13}, {"COMMAND", 15}, {"SHIFT", 16},
        {"CONTROL", 17}, {"BREAK", 19}, {"CAPS_LOCK", 20}, {"NUMPAD", 21}, {"ESCAPE", 27}, {"SPACE", 32},
        {"PAGE_UP", 33}, {"PAGE_DOWN", 34}, {"END", 35}, {"HOME", 36}, {"LEFT", 37}, {"RIGHT", 39},
        {"UP", 38}, {"DOWN", 40}, {"INSERT", 45}, {"DELETE", 46}, {"NUMLOCK", 144}, {"SEMICOLON", 186},
        {"EQUAL", 187}, {"COMMA", 188}, {"MINUS", 189}, {"PERIOD", 190}, {"SLASH", 191},
        {"BACKQUOTE", 192}, {"LEFTBRACKET", 219}, {"BACKSLASH", 220}, {"RIGHTBRACKET", 221}, {"QUOTE", 222}};
    for (const auto& [n, c] : rest) m.set(n, c);
    return m;
  }();
  return map;
}

int32_t Key::keyFromName(std::string_view name) {
  const int32_t* code = keyboardNameMap().find(name);
  return code ? *code : 0;
}

std::optional<std::string> Key::nameOfKey(int32_t keyCode) {
  if (keyCode >= A && keyCode <= Z) return std::string(1, static_cast<char>(keyCode));
  if (keyCode >= F1 && keyCode <= F15) return "F" + std::to_string(keyCode - 111);
  if (keyCode >= NUMPAD_0 && keyCode <= NUMPAD_9) return "NUMPAD " + std::to_string(keyCode - 96);
  switch (keyCode) {
    case 8: return "BACKSPACE";
    case 9: return "TAB";
    case 13: return "ENTER";
    case 16: return "SHIFT";
    case 17: return "CONTROL";
    case 20: return "CAPS LOCK";
    case 27: return "ESCAPE";
    case 32: return "SPACE";
    case 33: return "PAGE UP";
    case 34: return "PAGE DOWN";
    case 35: return "END";
    case 36: return "HOME";
    case 37: return "LEFT";
    case 38: return "UP";
    case 39: return "RIGHT";
    case 40: return "DOWN";
    case 45: return "INSERT";
    case 46: return "DELETE";
    default: break;
  }
  // The digits give their own character; any other key the platform delivers under a classic
  // code is shown by its configuration name, an underscore as a blank ("NUMPAD MULTIPLY",
  // "SEMICOLON"), not by the character of its code, which it does not type.
  if (keyCode < DIGIT_0 || keyCode > DIGIT_9) {
    for (const auto& [name, code] : keyboardNameMap()) {
      if (code != keyCode) continue;
      std::string text = name;
      for (char& c : text) {
        if (c == '_') c = ' ';
      }
      return text;
    }
  }
  // A negative code has no key and so no text.
  if (keyCode >= 0 && keyCode <= 255) return std::string(1, static_cast<char>(keyCode));
  // The platform's codes of the keys without a classic code: the character the key types, or
  // the platform's name of the key.
  std::string own = platform::KeyCodes::nameOf(keyCode);
  if (!own.empty()) return own;
  return std::nullopt;
}

}  // namespace kettrin
