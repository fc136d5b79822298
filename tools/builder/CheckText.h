#pragma once
// Small pieces the checks share: how a fault writes a name or a place, how a rule's number is
// read, and the boxes the checks lay over each other.
#include <cmath>
#include <string>

#include "tools/builder/Source.h"

namespace tools::check_text {

inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }
inline std::string place(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// A number of a rule object, rounded to the nearest whole; `fallback` when it is missing or no number.
inline int intOf(const Json& j, const char* key, int fallback) {
  return j.is_object() && j.contains(key) && j[key].is_number() ? static_cast<int>(std::lround(j[key].get<double>())) : fallback;
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool empty() const { return w <= 0 || h <= 0; }
};

// Whether two boxes, neither of them empty, share some area.
inline bool overlaps(const Rect& a, const Rect& b) {
  return !a.empty() && !b.empty() && a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

}  // namespace tools::check_text
