/*
 * Blends one number between two ends as the base class advances time: tween() sets the ends and
 * starts it, and updateValue() refreshes value before the callbacks of that update run.
 */
#pragma once
// One number moved from startValue to endValue.
#include "engine/utils/motion/TweenObject.h"

namespace kettrin::utils::motion {

class TweenFloat : public TweenObject {
  KETTRIN_REFLECTED(TweenFloat)
 public:
  double startValue = 0;
  double endValue = 0;
  double value = 0;

  TweenFloat& tween(double startValue, double endValue, const CurveRef& easing, int32_t duration);
  void updateValue() override;

  // Hides the base version so that a chained call keeps the TweenFloat type.
  TweenFloat& doOnUpdate(Callback callback) {
    TweenObject::doOnUpdate(std::move(callback));
    return *this;
  }
  TweenFloat& doOnComplete(Callback callback) {
    TweenObject::doOnComplete(std::move(callback));
    return *this;
  }
};

}  // namespace kettrin::utils::motion
