#pragma once
// The curve type of every tween: maps elapsed fraction t to eased progress. Curves are
// reachable by name ("com.kettrin.utils.motion.EasingFunction"); their member "apply" takes
// one number (an absent one counts as 0).
#include <concepts>
#include <memory>

#include "platform/runtime/Reflected.h"

namespace kettrin::utils::motion {

class EasingFunction : public platform::Reflected {
  KETTRIN_REFLECTED(EasingFunction)
 public:
  EasingFunction() = default;
  // The base curve gives 0 for every t; every shared curve of Easing overrides it.
  virtual double apply(double t) const;
};

// A curve as a tween holds it: the curve, and the share that keeps it alive when it is one a
// script made by name (the shared curves of Easing live for the whole run and need none).
class CurveRef {
 public:
  CurveRef() = default;
  // A curve from the engine's own code; one that an Easing static holds for a script is kept.
  CurveRef(const EasingFunction* curve);
  // A curve passed by name: anything but an EasingFunction is no curve.
  explicit CurveRef(const platform::Value& value);

  const EasingFunction* get() const { return curve_; }
  const std::shared_ptr<const platform::Object>& keep() const { return keep_; }
  // The curve as a value; it keeps the curve alive as this does.
  platform::Value value() const;

 private:
  const EasingFunction* curve_ = nullptr;
  std::shared_ptr<const platform::Object> keep_;
};

}  // namespace kettrin::utils::motion

namespace platform {

// A curve static read or written by name: writing takes only an instance of the static's own
// curve class, anything else leaves it empty.
template <class T>
  requires std::derived_from<T, kettrin::utils::motion::EasingFunction>
struct ValueConvert<const T*> {
  static constexpr const char* kind = "object";
  static const T* from(const Value& v) { return v.as<T>(); }
  static Value to(const T* curve) { return curve ? Value(curve) : Value(); }
};

template <>
struct ValueConvert<kettrin::utils::motion::CurveRef> {
  static constexpr const char* kind = "object";
  static kettrin::utils::motion::CurveRef from(const Value& v) { return kettrin::utils::motion::CurveRef(v); }
  static Value to(const kettrin::utils::motion::CurveRef& curve) { return curve.value(); }
};

}  // namespace platform
