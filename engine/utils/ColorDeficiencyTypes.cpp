#include "engine/utils/ColorDeficiencyTypes.h"

#include "platform/runtime/Reflected.h"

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

namespace {

// The enumeration by name: each member a static whose value is the member (given by its name,
// which ColorMatrix.applyColorDeficiency takes by name), and its index asked for by name.
class ColorDeficiencyTypesClass : public platform::Reflected {
  KETTRIN_REFLECTED(ColorDeficiencyTypesClass)
};

}  // namespace

KETTRIN_REGISTER(ColorDeficiencyTypesClass, "com.kettrin.utils.ColorDeficiencyTypes", ::platform::NoBase) {
  for (std::string_view name : kDeficiencyNames) {
    c.staticProperty(
        name, [name] { return platform::Value(name); }, nullptr, "text");
  }
  c.staticMethod("getIndex", +[](std::string member) {
    auto type = colorDeficiencyTypeByName(member);
    return type ? static_cast<int32_t>(*type) : -1;
  });
  c.staticMethod("createByName", +[](std::string member) {
    return colorDeficiencyTypeByName(member) ? platform::Value(member) : platform::Value();
  });
}

}  // namespace kettrin::utils
