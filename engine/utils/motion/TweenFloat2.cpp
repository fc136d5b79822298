#include "engine/utils/motion/TweenFloat2.h"

namespace kettrin::utils::motion {

TweenFloat2& TweenFloat2::tween(double start1, double end1, double start2, double end2,
                                const EasingFunction* curve, int32_t length) {
  startValue1 = start1;
  endValue1 = end1;
  startValue2 = start2;
  endValue2 = end2;
  value1 = start1;
  value2 = start2;
  _tween(curve, length);
  return *this;
}

void TweenFloat2::updateValue() {
  const double r = easing->apply(static_cast<double>(time) / static_cast<double>(duration));
  value1 = startValue1 * (1 - r) + endValue1 * r;
  value2 = startValue2 * (1 - r) + endValue2 * r;
}

}  // namespace kettrin::utils::motion
