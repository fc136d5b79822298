#pragma once
// The four tweens of an actor: position, angle, alpha and scale.
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenFloat2.h"

namespace kettrin::models::actor {

class ActorTweenProperties {
 public:
  utils::motion::TweenFloat2 xy;
  utils::motion::TweenFloat angle;
  utils::motion::TweenFloat alpha;
  utils::motion::TweenFloat2 realScaleXY;

  ActorTweenProperties() = default;
  void pause();
  void unpause();
  // Cancels each running tween (xy, angle, alpha, realScaleXY); no callback is called.
  void cancel();
};

}  // namespace kettrin::models::actor
