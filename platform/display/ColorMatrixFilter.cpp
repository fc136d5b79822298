/*
 * Recolours one packed pixel at a time with 20 numbers held behind a shared pointer. The length is
 * tested again at each read, since a shared array can change after the constructor looked at it.
 * The registration at the end shows the matrix to scripts as a list, copied on get and on set.
 */
#include "platform/display/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/Log.h"

namespace platform {

namespace {
const std::array<double, 20> kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

uint32_t channel(double v) {
  v = std::floor(v + 0.5);
  // Written as a negation so that NaN also gives 0.
  if (!(v > 0)) return 0;
  return v > 255 ? 255 : static_cast<uint32_t>(v);
}

void checkLength(const std::vector<double>* values) {
  if (values && values->size() != 20) {
    KLOG("A colour matrix needs 20 values, not " + std::to_string(values->size()) + "; using the identity.");
  }
}
}  // namespace

ColorMatrixFilter::ColorMatrixFilter()
    : values_(std::make_shared<std::vector<double>>(kIdentity.begin(), kIdentity.end())) {}

ColorMatrixFilter::ColorMatrixFilter(const std::vector<double>& values) { setMatrix(values); }

ColorMatrixFilter::ColorMatrixFilter(std::shared_ptr<std::vector<double>> shared) : values_(std::move(shared)) {
  checkLength(values_.get());
}

void ColorMatrixFilter::setMatrix(const std::vector<double>& values) {
  checkLength(&values);
  // A new array, not a write into the old one, so filters that share the old array keep their
  // numbers.
  values_ = std::make_shared<std::vector<double>>(values);
}

std::array<double, 20> ColorMatrixFilter::matrix() const {
  if (!values_ || values_->size() != 20) return kIdentity;
  std::array<double, 20> m;
  std::copy(values_->begin(), values_->end(), m.begin());
  return m;
}

uint32_t ColorMatrixFilter::apply(uint32_t argb) const {
  const double* mat = values_ && values_->size() == 20 ? values_->data() : kIdentity.data();
  double in[4] = {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
                  static_cast<double>(argb & 0xFF), static_cast<double>(argb >> 24)};
  uint32_t out[4];
  for (int row = 0; row < 4; ++row) {
    const double* m = mat + row * 5;
    // Factors 0.5, 0.5, 0, 0 with offset 10 turn red 100 and green 50 into 85.
    out[row] = channel(m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4]);
  }
  return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

KETTRIN_REGISTER(ColorMatrixFilter, "openfl.filters.ColorMatrixFilter", ::platform::NoBase) {
  c.property(
      "matrix",
      [](const ColorMatrixFilter& f) {
        Value out = Value::newList();
        for (double x : f.matrix()) out.list()->push_back(Value(x));
        return out;
      },
      [](ColorMatrixFilter& f, const Value& v) {
        // Stays empty when the value holds no list; setMatrix then logs the length 0 and the
        // filter acts as the identity.
        std::vector<double> values;
        if (const ListPtr& l = v.list()) {
          for (const Value& x : *l) values.push_back(asNumber(x));
        }
        f.setMatrix(values);
      },
      "list");
}

}  // namespace platform
