#pragma once
// Advances every running tween once per engine step. All static; never instantiated.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/utils/motion/TweenObject.h"
#include "engine/utils/motion/TweenTimer.h"

namespace kettrin::utils::motion {

class TweenManager : public platform::Reflected {
  KETTRIN_REFLECTED(TweenManager)
 public:
  // The running tweens (non-owning). Removal moves the last entry into the freed place.
  static std::vector<TweenObject*> activeObjects;
  // Tweens that completed in the latest step (or through finish since), awaiting retirement.
  static std::vector<TweenObject*> finishedObjects;

  // One step: retire the finished list, then walk the active list from its end to its front.
  static void update(int32_t elapsed);
  static void markActive(TweenObject* tween);
  // Stops a running tween without completing it; no callback runs.
  static void cancel(TweenObject* tween);
  // Completes a running tween at once, with both callbacks.
  static void finish(TweenObject* tween);
  // A started timer. The manager keeps it alive while it is listed; callers that keep it
  // (to cancel it) hold the returned pointer.
  static std::shared_ptr<TweenTimer> timer(int32_t duration);
  static void resetStatics();

  TweenManager() = delete;

 private:
  friend class TweenObject;
  static bool removeActive(TweenObject* tween);
  static void forget(TweenObject* tween);
  static void releaseTimers();

  static uint64_t step_;
  static std::vector<std::shared_ptr<TweenTimer>> timers_;
};

}  // namespace kettrin::utils::motion
