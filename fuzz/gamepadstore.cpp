// Saved gamepad configurations: any bytes as a store file, and its fields read as a gamepad
// configuration. What is bound is at most the bound of bindings, each an input a gamepad can
// press (its button or axis number within the 8 bits gamepads report) on a control the game
// has, with a dead zone in [0, 1) and a bounded number of error lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/JoystickButton.h"
#include "engine/SavedJoystickConfig.h"
#include "platform/store/LocalStore.h"

using kettrin::JoystickButton;
using kettrin::SavedJoystickConfig;

namespace {

bool isControl(const std::string& name) {
  for (const char* c : {"Up", "Down", "Left", "Right", "Jump", "Shoot", "Enter", "Esc"}) {
    if (name == c) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<platform::ValueMap> fields = platform::LocalStore::decode(text);
  if (!fields) return 0;
  const SavedJoystickConfig config = SavedJoystickConfig::read(*fields, "_jc-Fuzz", isControl);
  if (config.bindings.size() > SavedJoystickConfig::MAX_BINDINGS) std::abort();
  if (config.lines.size() > static_cast<std::size_t>(SavedJoystickConfig::MAX_SKIP_LINES) + 4) std::abort();
  for (const std::string& line : config.lines) {
    if (!line.starts_with("Save \"_jc-Fuzz\": ")) std::abort();
  }
  if (config.sensitivity && !(*config.sensitivity >= 0 && *config.sensitivity < 1)) std::abort();
  // The descriptors are kept for the whole run: this run's only.
  JoystickButton::cacheFromID().clear();
  for (const auto& [id, control] : config.bindings) {
    if (!isControl(control) || !SavedJoystickConfig::inputIdProblem(id).empty()) std::abort();
    const auto b = JoystickButton::fromID(id);
    if (!b || b->id != id || b->a.size() < 3 || b->a[0] < 0) std::abort();
    const int32_t type = b->a[JoystickButton::TYPE];
    if (type != JoystickButton::AXIS && type != JoystickButton::HAT && type != JoystickButton::BUTTON) std::abort();
    if (type != JoystickButton::HAT && (b->a[2] < 0 || b->a[2] > SavedJoystickConfig::MAX_INPUT_NUMBER)) std::abort();
  }
  return 0;
}
