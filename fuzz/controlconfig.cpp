// The checks of the control settings a save brings back, on any byte string: read as a save
// file, its "KeyboardConfig" and "ControlConfig" are checked entry by entry for the game's seven
// controls; read as it stands, it is one control-configuration entry. An entry a check takes
// must be one the menu can bind; every reason given for a refusal is a short line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "platform/store/LocalStore.h"
#include "scripts/controls/SavedControls.h"

namespace {

namespace saved = scripts::controls::saved;
using platform::Value;

const char* const kControls[] = {"Up", "Down", "Left", "Right", "Shoot", "Jump", "Enter"};

void require(bool ok) {
  if (!ok) std::abort();
}

// No reason repeats a long entry.
void checkReason(const std::string& why) { require(why.size() <= 2 * saved::kMaxEntryLength + 100); }

// A gamepad input id, read here on its own terms.
bool isId(const std::string& id) {
  static const std::regex form(
      "(0|[1-9][0-9]{0,2}), ((0|[1-9][0-9]{0,2})|[+-]axis (0|[1-9][0-9]{0,2})|(up|down|left|right) hat)");
  std::smatch m;
  if (!std::regex_match(id, m, form)) return false;
  for (int group : {1, 3, 4}) {
    if (m[group].matched && std::stoi(m[group].str()) > saved::kMaxInputNumber) return false;
  }
  return true;
}

void checkKeys(const Value& keys) {
  const std::string why = saved::unusableKeys(keys);
  checkReason(why);
  if (!why.empty()) return;
  require(keys.isList() && !keys.list()->empty() && keys.list()->size() <= saved::kMaxKeysPerControl);
  for (const Value& key : *keys.list()) {
    require(key.isNumber());
    const double code = key.number();
    require(code >= 1 && code <= 7000 && code == static_cast<double>(static_cast<int32_t>(code)));
  }
}

void checkPads(const Value& entry, const std::string& control) {
  const std::string why = saved::unusablePads(entry, control);
  checkReason(why);
  if (!why.empty()) return;
  require(entry.isText());
  const std::string& e = entry.text();
  require(e.size() <= saved::kMaxEntryLength && e.rfind(control + "/", 0) == 0);
  for (const char ch : e) require(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f);
  const std::string pads = e.substr(control.size() + 1);
  if (pads.empty()) return;
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = pads.find('|', from);
    const std::string id = pads.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    require(isId(id));
    require(saved::isGamepadInputId(id));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (std::optional<platform::ValueMap> fields = platform::LocalStore::decode(text)) {
    for (const char* name : {"KeyboardConfig", "ControlConfig"}) {
      const Value* v = fields->find(name);
      if (v == nullptr || !v->isList()) continue;
      const platform::ValueList& entries = *v->list();
      for (std::size_t i = 0; i < entries.size() && i < std::size(kControls); ++i) {
        if (name[0] == 'K') {
          checkKeys(entries[i]);
        } else {
          checkPads(entries[i], kControls[i]);
        }
      }
    }
    return 0;
  }
  // The text as one entry, for the control it names, so that its gamepad inputs are read.
  const std::size_t slash = text.find('/');
  checkPads(Value(text), slash == std::string::npos ? std::string("Up") : text.substr(0, slash));
  require(saved::isGamepadInputId(text) == isId(text));
  return 0;
}
