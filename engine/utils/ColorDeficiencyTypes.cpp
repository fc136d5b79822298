#include "engine/utils/ColorDeficiencyTypes.h"

namespace kettrin::utils {
namespace {

constexpr std::string_view kDeficiencyNames[] = {"Protanopia",    "Protanomaly", "Deuteranopia",  "Deuteranomaly",
                                       "Tritanopia",    "Tritanomaly", "Achromatopsia", "Achromatomaly"};

}  // namespace

std::optional<ColorDeficiencyTypes> colorDeficiencyTypeByName(std::string_view name) {
  for (int i = 0; i < 8; ++i) {
    if (kDeficiencyNames[i] == name) return static_cast<ColorDeficiencyTypes>(i);
  }
  return std::nullopt;
}

std::string_view colorDeficiencyTypeName(ColorDeficiencyTypes type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < 8 ? kDeficiencyNames[i] : std::string_view();
}

}  // namespace kettrin::utils
