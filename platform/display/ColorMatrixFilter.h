#pragma once
// A 4 x 5 colour matrix over straight channels: rows R, G, B, A, each with factors for the
// R, G, B, A inputs (0-255) and an offset in 0-255 units. Results are rounded half up and
// clamped. A list whose length is not 20 counts as the identity (and is logged).
//
// The numbers live in an array that may be shared: a filter made from a shared array (and
// every copy of such a filter) reads it at each use, so a later change of the array reaches it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace platform {

// A script value (a colour filter) kept alive by the values that hold it.
class ColorMatrixFilter : public Reflected {
  KETTRIN_REFLECTED(ColorMatrixFilter)
  std::string toText() const override { return "[object ColorMatrixFilter]"; }
  ColorMatrixFilter();  // identity
  explicit ColorMatrixFilter(const std::vector<double>& values);
  // Shares the array (null counts as the identity).
  explicit ColorMatrixFilter(std::shared_ptr<std::vector<double>> shared);

  // The 20 values in effect.
  std::array<double, 20> matrix() const;
  // Gives the filter an array of its own holding these values.
  void setMatrix(const std::vector<double>& values);
  // The array the filter reads.
  const std::shared_ptr<std::vector<double>>& values() const { return values_; }

  uint32_t apply(uint32_t argb) const;

 private:
  std::shared_ptr<std::vector<double>> values_;
};

using FilterList = std::vector<std::shared_ptr<ColorMatrixFilter>>;

}  // namespace platform
