#include "engine/utils/motion/TweenFloat.h"

namespace kettrin::utils::motion {

TweenFloat& TweenFloat::tween(double start, double end, const EasingFunction* curve, int32_t length) {
  startValue = start;
  endValue = end;
  value = start;
  _tween(curve, length);
  return *this;
}

void TweenFloat::updateValue() {
  const double r = easing->apply(static_cast<double>(time) / static_cast<double>(duration));
  value = startValue * (1 - r) + endValue * r;
}

}  // namespace kettrin::utils::motion
