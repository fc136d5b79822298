#pragma once
// Kinds of colour-vision deficiency simulated by ColorMatrix::applyColorDeficiency.
#include <optional>
#include <string_view>

namespace kettrin::utils {

enum class ColorDeficiencyTypes {
  Protanopia = 0,
  Protanomaly = 1,
  Deuteranopia = 2,
  Deuteranomaly = 3,
  Tritanopia = 4,
  Tritanomaly = 5,
  Achromatopsia = 6,
  Achromatomaly = 7,
};

// The member of that exact name, or nothing.
std::optional<ColorDeficiencyTypes> colorDeficiencyTypeByName(std::string_view name);
// The member's name; empty for a value outside the enumeration.
std::string_view colorDeficiencyTypeName(ColorDeficiencyTypes type);

}  // namespace kettrin::utils
