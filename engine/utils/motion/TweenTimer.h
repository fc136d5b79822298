#pragma once
// A tween without a value: only its time, completion and callbacks matter.
#include "engine/utils/motion/TweenObject.h"

namespace kettrin::utils::motion {

class TweenTimer : public TweenObject {
  KETTRIN_REFLECTED(TweenTimer)
 public:
  TweenTimer& tween(int32_t duration);

  TweenTimer& doOnUpdate(Callback callback) {
    TweenObject::doOnUpdate(std::move(callback));
    return *this;
  }
  TweenTimer& doOnComplete(Callback callback) {
    TweenObject::doOnComplete(std::move(callback));
    return *this;
  }
};

}  // namespace kettrin::utils::motion
