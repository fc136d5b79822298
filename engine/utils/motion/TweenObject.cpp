/*
 * Carries a tween through its life: _tween() resets its state and lists it with TweenManager,
 * whose steps call update() until time reaches duration. Each update moves time, lets the subclass
 * compute its value, then runs the callbacks, which may restart the tween. The manager holds bare
 * pointers, so the destructor has to take the tween off its lists.
 */
#include "engine/utils/motion/TweenObject.h"

#include <span>
#include <utility>

#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/runtime/Callbacks.h"

namespace kettrin::utils::motion {

TweenObject::~TweenObject() { TweenManager::forget(this); }

void TweenObject::_tween(const CurveRef& curve, int32_t length) {
  setEasing(curve.get() == nullptr ? CurveRef(Easing::linear) : curve);
  duration = length;
  // A tween restarted from its own completing callbacks is still listed where it stands.
  if (!listed_) TweenManager::markActive(this);
  time = 0;
  active = true;
  paused = false;
  updated = false;
  finished = false;
  // A restart from the tween's own onComplete arrives with this still set, and finish() would then
  // ignore a length of 0.
  completing_ = false;
  // Duration 1 avoids dividing by zero in updateValue(). finish() then calls update(1 - 0), so the
  // end value is set and both callbacks have run before this returns; it needs the tween listed
  // and not paused, hence its place after the resets.
  if (duration == 0) {
    duration = 1;
    TweenManager::finish(this);
  }
}

void TweenObject::setEasing(const CurveRef& curve) {
  easing = curve.get();
  // Replaced after the pointer, since dropping the old share may destroy the curve that easing
  // pointed to.
  easingKeep_ = curve.keep();
}

CurveRef TweenObject::easingRef() const {
  // Going through the share makes the returned reference keep a script's curve alive too, even if
  // this tween changes its curve meanwhile.
  if (easingKeep_) return CurveRef(platform::Value(easingKeep_));
  return CurveRef(easing);
}

void TweenObject::update(int32_t elapsed) {
  if (paused) return;
  // Wider arithmetic so that a huge elapsed time cannot wrap past the end.
  const int64_t next = static_cast<int64_t>(time) + elapsed;
  // Stops exactly at duration: at 990 of 1000 ms, a step of 16 gives 1006 and is cut to 1000, so
  // the equality test below detects the end.
  time = next < duration ? static_cast<int32_t>(next) : duration;
  updateValue();
  updated = true;
  if (time != duration) {
    if (onUpdate) onUpdate();
    return;
  }
  // Set before the callbacks and not touched after them, so a restart from a callback keeps the
  // state that _tween() wrote.
  active = false;
  finished = true;
  completing_ = true;
  // Clears the flag on every way out, including an exception from a callback.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{completing_};
  if (onUpdate) onUpdate();
  // Read after onUpdate returned: it may have replaced or removed the callback.
  if (onComplete) onComplete();
}

void TweenObject::updateValue() {}

TweenObject& TweenObject::doOnUpdate(Callback callback) {
  onUpdate = std::move(callback);
  return *this;
}

TweenObject& TweenObject::doOnComplete(Callback callback) {
  onComplete = std::move(callback);
  return *this;
}

namespace {

// The completion and update callbacks by name: called with no arguments.
struct CallbackByName {
  static void callScript(const platform::Function& f) { f({}); }
  static platform::Value callNative(const TweenObject::Callback& callback, std::span<const platform::Value>) {
    callback();
    return platform::Value();
  }
};

platform::Value callbackValue(const TweenObject::Callback& cb) { return platform::callbackToValue<CallbackByName>(cb); }

TweenObject::Callback callbackFrom(const platform::Value& v) {
  return platform::callbackFromValue<CallbackByName, TweenObject::Callback>(v);
}

}  // namespace

KETTRIN_REGISTER(TweenObject, "com.kettrin.utils.motion.TweenObject", ::platform::NoBase) {
  // A property and not a plain field, so that a write goes through setEasing() and the share is
  // replaced along with the pointer.
  c.property(
      "easing", [](const TweenObject& t) { return t.easingRef().value(); },
      [](TweenObject& t, const platform::Value& v) { t.setEasing(CurveRef(v)); }, "object");
  c.field("time", &TweenObject::time);
  c.field("duration", &TweenObject::duration);
  c.field("active", &TweenObject::active);
  c.field("paused", &TweenObject::paused);
  c.field("updated", &TweenObject::updated);
  c.field("finished", &TweenObject::finished);
  c.property(
      "onUpdate", [](const TweenObject& t) { return callbackValue(t.onUpdate); },
      [](TweenObject& t, const platform::Value& v) { t.onUpdate = callbackFrom(v); }, "function");
  c.property(
      "onComplete", [](const TweenObject& t) { return callbackValue(t.onComplete); },
      [](TweenObject& t, const platform::Value& v) { t.onComplete = callbackFrom(v); }, "function");
  c.method("update", &TweenObject::update);
  c.method("updateValue", &TweenObject::updateValue);
  c.method("_tween", &TweenObject::_tween);
  c.method("doOnUpdate", [](TweenObject& t, std::span<const platform::Value> args) {
    t.doOnUpdate(callbackFrom(args.empty() ? platform::Value() : args[0]));
    return platform::Value(&t);
  });
  c.method("doOnComplete", [](TweenObject& t, std::span<const platform::Value> args) {
    t.doOnComplete(callbackFrom(args.empty() ? platform::Value() : args[0]));
    return platform::Value(&t);
  });
}

}  // namespace kettrin::utils::motion
