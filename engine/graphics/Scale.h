#pragma once
// An asset scale: the factor of an image set the game can ship. The screen set-up compares
// scales by identity, so the five shared instances below are the ones handed around; a scale
// made with the constructor is a separate object even when its factor equals a shared one's.
#include <string>
#include <string_view>

namespace kettrin::graphics {

class Scale {
 public:
  constexpr explicit Scale(double factor) : value(factor) {}
  Scale(const Scale&) = delete;
  Scale& operator=(const Scale&) = delete;

  double value;

  static const Scale _1X;
  static const Scale _1_5X;
  static const Scale _2X;
  static const Scale _3X;
  static const Scale _4X;

  // The shared instance whose text is exactly `name` ("1x", "1.5x", "2x", "3x", "4x");
  // any other text gives _1X.
  static const Scale& fromString(std::string_view name);

  // "1x", "1.5x", "2x", "3x" or "4x" for exactly those factors; "" for any other.
  std::string toString() const;
};

inline const Scale Scale::_1X{1.0};
inline const Scale Scale::_1_5X{1.5};
inline const Scale Scale::_2X{2.0};
inline const Scale Scale::_3X{3.0};
inline const Scale Scale::_4X{4.0};

}  // namespace kettrin::graphics
