/*
 * Tests saved bindings one entry at a time. The two functions that give a reason answer with the
 * end of a sentence, such as "is empty", for the caller to put a subject before. Ids are read from
 * left to right by taking parts off a string_view, so an id passes only when nothing is left over.
 */
#include "scripts/controls/SavedControls.h"

#include <cmath>

#include "platform/app/KeyCodes.h"
#include "scripts/controls/MenuText.h"

namespace scripts::controls::saved {

using platform::Value;

namespace {

// A number of one to three digits up to kMaxInputNumber, written without leading zeros, at the
// start of `s`, taken off it.
bool takeNumber(std::string_view& s) {
  // Up to four digits are read so that a number too long shows as n == 4, while value stays far
  // from overflow. "0" and "255" pass; "256", "07" and "1000" fail and leave the view as it was.
  std::size_t n = 0;
  int32_t value = 0;
  while (n < s.size() && n < 4 && s[n] >= '0' && s[n] <= '9') value = value * 10 + (s[n++] - '0');
  if (n == 0 || n > 3 || value > kMaxInputNumber || (n > 1 && s[0] == '0')) return false;
  s.remove_prefix(n);
  return true;
}

// A value as a log line shows it: short, whatever it holds.
std::string shown(const Value& v) {
  constexpr std::size_t kShown = 40;
  if (v.isList()) return "a list";
  if (v.isMap()) return "a map";
  std::string t = text::of(v);
  if (t.size() > kShown) t = t.substr(0, kShown) + "...";
  // Control characters become question marks so that a saved text cannot break up the log line.
  for (char& ch : t) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
  }
  return t;
}

}  // namespace

std::string unusableKeys(const Value& keyList) {
  if (!keyList.isList()) return "is no list of key codes";
  const platform::ValueList& keys = *keyList.list();
  if (keys.empty()) return "holds no key code";
  if (keys.size() > kMaxKeysPerControl) return "holds " + std::to_string(keys.size()) + " entries";
  for (const Value& key : keys) {
    // Anything but a number becomes 0 and fails the range test. That test is negated so that NaN,
    // for which each comparison is false, is refused too.
    const double code = key.isNumber() ? key.number() : 0;
    if (!(code >= 1 && code <= platform::KeyCodes::kLastCode) || code != std::floor(code))
      return "holds " + shown(key) + ", no key code";
  }
  return {};
}

bool isGamepadInputId(std::string_view id) {
  if (!takeNumber(id) || !id.starts_with(", ")) return false;
  id.remove_prefix(2);
  for (std::string_view hat : {"up hat", "down hat", "left hat", "right hat"}) {
    if (id == hat) return true;
  }
  // Both prefixes are six characters long. "0, +axis 5" is down to "5" after this, and a button
  // such as "0, 7" goes straight to the number.
  if (id.starts_with("+axis ") || id.starts_with("-axis ")) id.remove_prefix(6);
  return takeNumber(id) && id.empty();
}

std::string unusablePads(const Value& entry, const std::string& control) {
  if (!entry.isText()) return "is " + shown(entry) + ", no text";
  const std::string& e = entry.text();
  if (e.empty()) return "is empty";
  if (e.size() > kMaxEntryLength) return "holds " + std::to_string(e.size()) + " characters";
  // This runs before the name and the ids are quoted in the answers below.
  for (const char ch : e) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return "holds control characters";
  }
  const std::size_t slash = e.find('/');
  if (slash == std::string::npos) return "holds no \"/\" before its gamepad inputs";
  const std::string_view name = std::string_view(e).substr(0, slash);
  if (name != control) return "names \"" + std::string(name) + "\", not " + control;
  const std::string pads = e.substr(slash + 1);
  // Splitting an empty text gives one empty piece, which would be refused as an id, so a control
  // without gamepad inputs has to leave here.
  if (pads.empty()) return {};
  for (const std::string& id : text::split(pads, "|")) {
    if (!isGamepadInputId(id)) return "holds \"" + id + "\", no gamepad input";
  }
  return {};
}

}  // namespace scripts::controls::saved
