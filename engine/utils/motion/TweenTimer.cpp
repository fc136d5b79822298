#include "engine/utils/motion/TweenTimer.h"

#include "engine/utils/motion/Easing.h"

namespace kettrin::utils::motion {

TweenTimer& TweenTimer::tween(int32_t length) {
  _tween(Easing::linear, length);
  return *this;
}

}  // namespace kettrin::utils::motion
