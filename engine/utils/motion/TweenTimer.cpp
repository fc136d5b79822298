/*
 * Starts a timer as a tween on Easing::linear; the base class does the timing and runs the
 * callbacks, and its empty updateValue() leaves the curve unused.
 */
#include "engine/utils/motion/TweenTimer.h"

#include "engine/utils/motion/Easing.h"

#include <span>

namespace kettrin::utils::motion {

TweenTimer& TweenTimer::tween(int32_t length) {
  _tween(Easing::linear, length);
  return *this;
}

KETTRIN_REGISTER(TweenTimer, "com.kettrin.utils.motion.TweenTimer", TweenObject) {
  c.method("tween", [](TweenTimer& t, std::span<const platform::Value> a) {
    t.tween(platform::ValueConvert<int32_t>::from(a.empty() ? platform::Value() : a[0]));
    return platform::Value(&t);
  });
}

}  // namespace kettrin::utils::motion
