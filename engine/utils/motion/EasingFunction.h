#pragma once
// The curve type of every tween: maps elapsed fraction t to eased progress.

namespace kettrin::utils::motion {

class EasingFunction {
 public:
  virtual ~EasingFunction() = default;
  // The base curve gives 0 for every t; every shared curve of Easing overrides it.
  virtual double apply(double t) const;
};

}  // namespace kettrin::utils::motion
