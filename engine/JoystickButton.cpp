/*
 * Turns the text id of a gamepad input into a short list of integers. The device is read from the
 * text before the first comma; the kind is found by searching for "axis", then "hat", with a
 * button as the fallback. Each parsed id enters one cache shared by the whole program, so asking
 * again returns the same object.
 */
#include "engine/JoystickButton.h"

#include <cctype>
#include <climits>

namespace kettrin {
namespace {

// A decimal integer after leading spaces; 0 without digits. Out-of-range numbers saturate.
int32_t readInt(const std::string& s, std::size_t from = 0) {
  std::size_t i = from;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  long long v = 0;
  bool any = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    any = true;
    // Once v reaches the limit, further digits are consumed but not added, so v cannot overflow:
    // 99999999999 stops growing at 9999999999 and is clamped below.
    if (v < INT32_MAX) v = v * 10 + (s[i] - '0');
    ++i;
  }
  if (!any) return 0;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(negative ? -v : v);
}

}  // namespace

platform::OrderedMap<std::shared_ptr<JoystickButton>>& JoystickButton::cacheFromID() {
  static platform::OrderedMap<std::shared_ptr<JoystickButton>> cache;
  return cache;
}

std::shared_ptr<JoystickButton> JoystickButton::fromID(const std::string& id) {
  auto& cache = cacheFromID();
  if (auto* found = cache.find(id)) return *found;
  auto b = std::make_shared<JoystickButton>();
  b->id = id;
  const std::size_t comma = id.find(',');
  const int32_t device = readInt(comma == std::string::npos ? id : id.substr(0, comma));
  const std::size_t lastSpace = id.rfind(' ');
  if (const std::size_t axisAt = id.find("axis"); axisAt != std::string::npos) {
    const int32_t axis = lastSpace == std::string::npos ? 0 : readInt(id, lastSpace + 1);
    // "0, +axis 1" becomes {0, 0, 1, 1}; without a '+' directly before "axis" the sign is -1.
    const int32_t sign = axisAt > 0 && id[axisAt - 1] == '+' ? 1 : -1;
    b->a = {device, AXIS, axis, sign};
  } else if (id.find("hat") != std::string::npos) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
      const std::size_t sp = id.find(' ', start);
      words.push_back(id.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
      if (sp == std::string::npos) break;
      start = sp + 1;
    }
    int32_t hatAxis = 0, dir = 0;
    // "0, up hat" splits into "0,", "up" and "hat", giving {0, 1, 1, -1}; an unknown direction
    // word leaves both numbers 0.
    if (words.size() >= 2) {
      const std::string& w = words[1];
      if (w == "down") { hatAxis = 1; dir = 1; }
      else if (w == "left") { hatAxis = 0; dir = -1; }
      else if (w == "right") { hatAxis = 0; dir = 1; }
      else if (w == "up") { hatAxis = 1; dir = -1; }
    }
    b->a = {device, HAT, hatAxis, dir};
  } else {
    const int32_t button = lastSpace == std::string::npos ? readInt(id) : readInt(id, lastSpace);
    b->a = {device, BUTTON, button};
  }
  cache.set(id, b);
  return b;
}

}  // namespace kettrin
