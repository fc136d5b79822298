#pragma once
// The base of every tween: a whole number of milliseconds advanced along an easing curve.
// Holders own their tweens, create them once and restart them with tween(); the manager only
// lists them while they run.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/utils/motion/EasingFunction.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::utils::motion {

class TweenManager;

// Reachable by name ("com.kettrin.utils.motion.TweenObject" and its subclasses): the fields,
// and the callbacks as function values.
class TweenObject : public platform::Reflected {
  KETTRIN_REFLECTED(TweenObject)
 public:
  using Callback = std::function<void()>;

  const EasingFunction* easing = nullptr;
  int32_t time = 0;
  int32_t duration = 0;
  bool active = false;
  bool paused = false;
  bool updated = false;
  bool finished = false;
  Callback onUpdate;
  Callback onComplete;

  TweenObject() = default;
  // A tween destroyed while listed takes itself off the manager's lists.
  ~TweenObject() override;
  TweenObject(const TweenObject&) = delete;
  TweenObject& operator=(const TweenObject&) = delete;

  // The common start of every subclass's tween(): a null easing means Easing::linear, and a
  // duration of 0 becomes 1 and completes at once.
  void _tween(const CurveRef& easing, int32_t duration);
  // The curve as written by name: kept alive while the tween holds it.
  void setEasing(const CurveRef& curve);
  CurveRef easingRef() const;
  // Advances by `elapsed` ms; called by the manager's step and by TweenManager::finish.
  void update(int32_t elapsed);
  virtual void updateValue();

  TweenObject& doOnUpdate(Callback callback);
  TweenObject& doOnComplete(Callback callback);

 private:
  friend class TweenManager;
  // Keeps `easing` alive when it is a curve a script made.
  std::shared_ptr<const platform::Object> easingKeep_;
  // In the manager's active list (also while its completing callbacks run).
  bool listed_ = false;
  // Inside the callbacks of the update that completed it.
  bool completing_ = false;
  // The manager step in which the walk last advanced it.
  uint64_t walkedStep_ = 0;
};

}  // namespace kettrin::utils::motion
