/*
 * Extends the base tween with two independent start and end pairs that share one time, one curve
 * and one set of callbacks, so a pair of coordinates needs a single tween and a single completion.
 */
#pragma once
// Two numbers moved by the same progress (a position, a scale).
#include "engine/utils/motion/TweenObject.h"

namespace kettrin::utils::motion {

class TweenFloat2 : public TweenObject {
  KETTRIN_REFLECTED(TweenFloat2)
 public:
  double startValue1 = 0;
  double endValue1 = 0;
  double value1 = 0;
  double startValue2 = 0;
  double endValue2 = 0;
  double value2 = 0;

  TweenFloat2& tween(double startValue1, double endValue1, double startValue2, double endValue2,
                     const CurveRef& easing, int32_t duration);
  void updateValue() override;

  // Returns the derived type, so that tween() can still follow in a chain.
  TweenFloat2& doOnUpdate(Callback callback) {
    TweenObject::doOnUpdate(std::move(callback));
    return *this;
  }
  TweenFloat2& doOnComplete(Callback callback) {
    TweenObject::doOnComplete(std::move(callback));
    return *this;
  }
};

}  // namespace kettrin::utils::motion
