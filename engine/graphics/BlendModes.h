#pragma once
// Blend-mode names of the scene data to the platform's blend-mode values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kettrin::graphics {

class BlendModes {
 public:
  // The 13 names and their platform values; built once.
  static const std::map<std::string, int32_t, std::less<>>& stringBlendMap();
  // Exact, case-sensitive; nothing for a name without an entry ("layer", "shader").
  static std::optional<int32_t> get(std::string_view name);
};

}  // namespace kettrin::graphics
