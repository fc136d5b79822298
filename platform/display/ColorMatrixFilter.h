#pragma once
// A 4 x 5 colour matrix over straight channels: rows R, G, B, A, each with factors for the
// R, G, B, A inputs (0-255) and an offset in 0-255 units. Results are rounded half up and
// clamped. A list whose length is not 20 counts as the identity (and is logged).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class ColorMatrixFilter {
 public:
  ColorMatrixFilter();  // identity
  explicit ColorMatrixFilter(const std::vector<double>& values);

  // The 20 values in effect.
  const std::array<double, 20>& matrix() const { return m_; }
  void setMatrix(const std::vector<double>& values);

  uint32_t apply(uint32_t argb) const;

 private:
  std::array<double, 20> m_;
};

using FilterList = std::vector<std::shared_ptr<ColorMatrixFilter>>;

}  // namespace platform
