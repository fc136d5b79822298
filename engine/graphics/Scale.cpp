/*
 * Converts between scale texts and the shared Scale instances through one table used in both
 * directions.
 */
#include "engine/graphics/Scale.h"

#include <array>

namespace kettrin::graphics {
namespace {

struct Named {
  std::string_view text;
  const Scale* scale;
};

// Holds pointers because a Scale cannot be copied and callers need the shared instance itself.
const std::array<Named, 5>& shared() {
  static const std::array<Named, 5> table = {{{"1x", &Scale::_1X},
                                              {"1.5x", &Scale::_1_5X},
                                              {"2x", &Scale::_2X},
                                              {"3x", &Scale::_3X},
                                              {"4x", &Scale::_4X}}};
  return table;
}

}  // namespace

const Scale& Scale::fromString(std::string_view name) {
  for (const Named& n : shared()) {
    if (n.text == name) return *n.scale;
  }
  return _1X;
}

std::string Scale::toString() const {
  // Matches by factor, not identity, so a separately made Scale(2.0) also gives "2x".
  for (const Named& n : shared()) {
    if (n.scale->value == value) return std::string(n.text);
  }
  return "";
}

}  // namespace kettrin::graphics
