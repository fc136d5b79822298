/*
 * Pauses, resumes and cancels an actor's four tweens together; pausing only sets flags and leaves
 * each tween's active state alone, so a paused tween that is still active can be cancelled.
 */
#include "engine/models/actor/ActorTweenProperties.h"

#include "engine/utils/motion/TweenManager.h"

namespace kettrin::models::actor {

void ActorTweenProperties::pause() {
  xy.paused = true;
  angle.paused = true;
  alpha.paused = true;
  realScaleXY.paused = true;
}

void ActorTweenProperties::unpause() {
  xy.paused = false;
  angle.paused = false;
  alpha.paused = false;
  realScaleXY.paused = false;
}

void ActorTweenProperties::cancel() {
  utils::motion::TweenObject* tweens[] = {&xy, &angle, &alpha, &realScaleXY};
  for (auto* t : tweens) {
    if (t->active) utils::motion::TweenManager::cancel(t);
  }
}

}  // namespace kettrin::models::actor
