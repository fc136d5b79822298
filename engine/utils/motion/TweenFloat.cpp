#include "engine/utils/motion/TweenFloat.h"

#include <span>

#include "engine/utils/motion/Easing.h"

namespace kettrin::utils::motion {

TweenFloat& TweenFloat::tween(double start, double end, const CurveRef& curve, int32_t length) {
  startValue = start;
  endValue = end;
  value = start;
  _tween(curve, length);
  return *this;
}

void TweenFloat::updateValue() {
  // A tween that was never started, or whose curve was written null by name, runs linearly (as
  // it does when the linear curve itself was written null by name).
  const EasingFunction* curve = easing != nullptr ? easing : Easing::linear;
  const double t = static_cast<double>(time) / static_cast<double>(duration);
  const double r = curve != nullptr ? curve->apply(t) : t;
  value = startValue * (1 - r) + endValue * r;
}

KETTRIN_REGISTER(TweenFloat, "com.kettrin.utils.motion.TweenFloat", TweenObject) {
  c.field("startValue", &TweenFloat::startValue);
  c.field("endValue", &TweenFloat::endValue);
  c.field("value", &TweenFloat::value);
  c.method("tween", [](TweenFloat& t, std::span<const platform::Value> a) {
    auto at = [&a](std::size_t i) { return i < a.size() ? a[i] : platform::Value(); };
    t.tween(platform::asNumber(at(0)), platform::asNumber(at(1)), CurveRef(at(2)),
            platform::ValueConvert<int32_t>::from(at(3)));
    return platform::Value(&t);
  });
}

}  // namespace kettrin::utils::motion
