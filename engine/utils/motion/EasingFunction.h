#pragma once
// The curve type of every tween: maps elapsed fraction t to eased progress. Curves are
// reachable by name ("com.kettrin.utils.motion.EasingFunction"); their member "apply" takes
// one number (an absent one counts as 0).
#include <concepts>

#include "platform/runtime/Reflected.h"

namespace kettrin::utils::motion {

class EasingFunction : public platform::Reflected {
  KETTRIN_REFLECTED(EasingFunction)
 public:
  EasingFunction() = default;
  // The base curve gives 0 for every t; every shared curve of Easing overrides it.
  virtual double apply(double t) const;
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

}  // namespace platform
