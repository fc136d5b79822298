/*
 * Runs two start and end pairs on one clock and one curve, so both values stay in step. tween()
 * stores the pairs and hands over to the base class, whose update() calls updateValue() before the
 * callbacks. The registration offers the same to scripts.
 */
#include "engine/utils/motion/TweenFloat2.h"

#include <span>

#include "engine/utils/motion/Easing.h"

namespace kettrin::utils::motion {

TweenFloat2& TweenFloat2::tween(double start1, double end1, double start2, double end2,
                                const CurveRef& curve, int32_t length) {
  startValue1 = start1;
  endValue1 = end1;
  startValue2 = start2;
  endValue2 = end2;
  value1 = start1;
  value2 = start2;
  // Has to come last: a length of 0 completes inside this call, running updateValue() and the
  // callbacks. Writing the start values after it would overwrite the finished ones.
  _tween(curve, length);
  return *this;
}

void TweenFloat2::updateValue() {
  // A tween that was never started, or whose curve was written null by name, runs linearly (as
  // it does when the linear curve itself was written null by name).
  const EasingFunction* curve = easing != nullptr ? easing : Easing::linear;
  const double t = static_cast<double>(time) / static_cast<double>(duration);
  const double r = curve != nullptr ? curve->apply(t) : t;
  // From 10 to 20 with r = 0.25 this gives 10 * 0.75 + 20 * 0.25 = 12.5.
  value1 = startValue1 * (1 - r) + endValue1 * r;
  value2 = startValue2 * (1 - r) + endValue2 * r;
}

KETTRIN_REGISTER(TweenFloat2, "com.kettrin.utils.motion.TweenFloat2", TweenObject) {
  c.field("startValue1", &TweenFloat2::startValue1);
  c.field("endValue1", &TweenFloat2::endValue1);
  c.field("value1", &TweenFloat2::value1);
  c.field("startValue2", &TweenFloat2::startValue2);
  c.field("endValue2", &TweenFloat2::endValue2);
  c.field("value2", &TweenFloat2::value2);
  c.method("tween", [](TweenFloat2& t, std::span<const platform::Value> a) {
    // An argument left out is read as a null value instead of past the end of the span.
    auto at = [&a](std::size_t i) { return i < a.size() ? a[i] : platform::Value(); };
    t.tween(platform::asNumber(at(0)), platform::asNumber(at(1)), platform::asNumber(at(2)), platform::asNumber(at(3)),
            CurveRef(at(4)), platform::ValueConvert<int32_t>::from(at(5)));
    return platform::Value(&t);
  });
}

}  // namespace kettrin::utils::motion
