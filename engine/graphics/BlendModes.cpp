/*
 * Looks up blend-mode names in a table built on the first call, and returns an empty optional for
 * an unknown name, so a miss can't be confused with a mode value.
 */
#include "engine/graphics/BlendModes.h"

#include "platform/display/BlendMode.h"

namespace kettrin::graphics {

const std::map<std::string, int32_t, std::less<>>& BlendModes::stringBlendMap() {
  using platform::BlendMode;
  // "layer" and "shader" have no entry.
  static const std::map<std::string, int32_t, std::less<>> map = {
      {"add", BlendMode::ADD},           {"alpha", BlendMode::ALPHA},       {"darken", BlendMode::DARKEN},
      {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE},   {"hardlight", BlendMode::HARDLIGHT},
      {"invert", BlendMode::INVERT},     {"lighten", BlendMode::LIGHTEN},   {"multiply", BlendMode::MULTIPLY},
      {"normal", BlendMode::NORMAL},     {"overlay", BlendMode::OVERLAY},   {"screen", BlendMode::SCREEN},
      {"subtract", BlendMode::SUBTRACT},
  };
  return map;
}

std::optional<int32_t> BlendModes::get(std::string_view name) {
  const auto& map = stringBlendMap();
  // The transparent comparator std::less<> lets find take the string_view as it is; with the
  // default comparator a temporary std::string would be needed.
  auto it = map.find(name);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace kettrin::graphics
