/*
 * Declares the curve classes that turn an elapsed fraction t into progress, and a table of
 * pointers through which each is reached, as a static of Easing or by its name as text. A value
 * tween such as TweenFloat copies one pointer when it starts, calls apply() on every update that
 * is not paused, and blends its start and end values with the result. The pointers can be
 * rewritten or emptied by name while the program runs, so code that reads one has to expect null.
 * The tweens then fall back to Easing::linear and, when that is null too, to t itself.
 */
#pragma once
// The 45 shared easing curves. Callers never make curves of their own: they pass the
// statics of Easing (Easing::linear ...). The curves hold no state.
#include <memory>
#include <string_view>
#include <utility>

#include "engine/utils/motion/EasingFunction.h"

namespace kettrin::utils::motion {

// Takes the place of a missing curve: TweenObject::_tween() swaps a null curve for Easing::linear.
// TweenTimer starts with it as well, although its updateValue() never calls a curve.
class Linear final : public EasingFunction {
  KETTRIN_REFLECTED(Linear)
 public:
  // Tweens pass time / duration, so 250 of 1000 ms arrives as t = 0.25. TweenFloat uses t directly
  // when the linear static is empty, so progress here has to equal t for both paths to agree.
  double apply(double t) const override;
};

// The class is final and its static is typed with this very class, so no other curve can pass for
// it: a SineOut written by name to sineIn does not fit, and sineIn ends up empty.
class SineIn final : public EasingFunction {
  KETTRIN_REFLECTED(SineIn)
 public:
  double apply(double t) const override;
};

class SineOut final : public EasingFunction {
  KETTRIN_REFLECTED(SineOut)
 public:
  // The end matters for every curve: an update that completes a tween pins time to duration, so
  // the last t is exactly 1. The result is not corrected afterwards: on a tween from 0 to 50, a
  // result of 0.999 at t = 1 would leave the value resting at 49.95.
  double apply(double t) const override;
};

class SineInOut final : public EasingFunction {
  KETTRIN_REFLECTED(SineInOut)
 public:
  // Starting a tween does not evaluate the curve: tween() writes the start value itself, and
  // apply() first runs on the first update, with a t that already includes that step's elapsed
  // time.
  double apply(double t) const override;
};

class SineOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(SineOutIn)
 public:
  // A tween started with length 0 gets duration 1 and is finished at once, so a curve is then
  // called a single time, with t = 1 / 1 = 1.
  double apply(double t) const override;
};

class QuadIn final : public EasingFunction {
  KETTRIN_REFLECTED(QuadIn)
 public:
  // Successive calls need not move in small steps: TweenManager::finish() takes t from wherever it
  // stands straight to 1, and several tweens may share this instance. The result must therefore
  // depend on t alone.
  double apply(double t) const override;
};

class QuadOut final : public EasingFunction {
  KETTRIN_REFLECTED(QuadOut)
 public:
  double apply(double t) const override;
};

class QuadInOut final : public EasingFunction {
  KETTRIN_REFLECTED(QuadInOut)
 public:
  double apply(double t) const override;
};

class QuadOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(QuadOutIn)
 public:
  double apply(double t) const override;
};

class CubicIn final : public EasingFunction {
  KETTRIN_REFLECTED(CubicIn)
 public:
  double apply(double t) const override;
};

class CubicOut final : public EasingFunction {
  KETTRIN_REFLECTED(CubicOut)
 public:
  double apply(double t) const override;
};

class CubicInOut final : public EasingFunction {
  KETTRIN_REFLECTED(CubicInOut)
 public:
  double apply(double t) const override;
};

class CubicOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(CubicOutIn)
 public:
  double apply(double t) const override;
};

class QuartIn final : public EasingFunction {
  KETTRIN_REFLECTED(QuartIn)
 public:
  double apply(double t) const override;
};

class QuartOut final : public EasingFunction {
  KETTRIN_REFLECTED(QuartOut)
 public:
  double apply(double t) const override;
};

class QuartInOut final : public EasingFunction {
  KETTRIN_REFLECTED(QuartInOut)
 public:
  double apply(double t) const override;
};

class QuartOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(QuartOutIn)
 public:
  double apply(double t) const override;
};

class QuintIn final : public EasingFunction {
  KETTRIN_REFLECTED(QuintIn)
 public:
  double apply(double t) const override;
};

class QuintOut final : public EasingFunction {
  KETTRIN_REFLECTED(QuintOut)
 public:
  double apply(double t) const override;
};

class QuintInOut final : public EasingFunction {
  KETTRIN_REFLECTED(QuintInOut)
 public:
  double apply(double t) const override;
};

class QuintOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(QuintOutIn)
 public:
  double apply(double t) const override;
};

class ExpoIn final : public EasingFunction {
  KETTRIN_REFLECTED(ExpoIn)
 public:
  double apply(double t) const override;
};

class ExpoOut final : public EasingFunction {
  KETTRIN_REFLECTED(ExpoOut)
 public:
  double apply(double t) const override;
};

class ExpoInOut final : public EasingFunction {
  KETTRIN_REFLECTED(ExpoInOut)
 public:
  double apply(double t) const override;
};

class ExpoOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(ExpoOutIn)
 public:
  double apply(double t) const override;
};

class CircIn final : public EasingFunction {
  KETTRIN_REFLECTED(CircIn)
 public:
  double apply(double t) const override;
};

class CircOut final : public EasingFunction {
  KETTRIN_REFLECTED(CircOut)
 public:
  double apply(double t) const override;
};

class CircInOut final : public EasingFunction {
  KETTRIN_REFLECTED(CircInOut)
 public:
  double apply(double t) const override;
};

class CircOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(CircOutIn)
 public:
  double apply(double t) const override;
};

class BounceIn final : public EasingFunction {
  KETTRIN_REFLECTED(BounceIn)
 public:
  double apply(double t) const override;
};

class BounceOut final : public EasingFunction {
  KETTRIN_REFLECTED(BounceOut)
 public:
  double apply(double t) const override;
};

class BounceInOut final : public EasingFunction {
  KETTRIN_REFLECTED(BounceInOut)
 public:
  double apply(double t) const override;
};

class BounceOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(BounceOutIn)
 public:
  double apply(double t) const override;
};

class BackIn final : public EasingFunction {
  KETTRIN_REFLECTED(BackIn)
 public:
  double apply(double t) const override;
};

class BackOut final : public EasingFunction {
  KETTRIN_REFLECTED(BackOut)
 public:
  double apply(double t) const override;
};

class BackInOut final : public EasingFunction {
  KETTRIN_REFLECTED(BackInOut)
 public:
  // Tweens do not clamp what a curve returns, so progress outside 0 to 1 carries the value past
  // its ends: from 0 to 100, a result of 1.1 gives 0 * (1 - 1.1) + 100 * 1.1 = 110.
  double apply(double t) const override;
};

class BackOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(BackOutIn)
 public:
  double apply(double t) const override;
};

class ElasticIn final : public EasingFunction {
  KETTRIN_REFLECTED(ElasticIn)
 public:
  double apply(double t) const override;
};

class ElasticOut final : public EasingFunction {
  KETTRIN_REFLECTED(ElasticOut)
 public:
  double apply(double t) const override;
};

class ElasticInOut final : public EasingFunction {
  KETTRIN_REFLECTED(ElasticInOut)
 public:
  double apply(double t) const override;
};

class ElasticOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(ElasticOutIn)
 public:
  double apply(double t) const override;
};

// In this family Out is declared before In, unlike the families above; the statics of Easing
// follow the same order.
class WarpOut final : public EasingFunction {
  KETTRIN_REFLECTED(WarpOut)
 public:
  double apply(double t) const override;
};

class WarpIn final : public EasingFunction {
  KETTRIN_REFLECTED(WarpIn)
 public:
  double apply(double t) const override;
};

class WarpInOut final : public EasingFunction {
  KETTRIN_REFLECTED(WarpInOut)
 public:
  double apply(double t) const override;
};

class WarpOutIn final : public EasingFunction {
  KETTRIN_REFLECTED(WarpOutIn)
 public:
  double apply(double t) const override;
};

// The same statics serve engine code, which names them directly, and scripts, which go through
// get() and set() with text. Adding a curve means adding its class, its static, its name and one
// to count together.
class Easing : public platform::Reflected {
  KETTRIN_REFLECTED(Easing)
 public:
  // Here const protects the curve, not the pointer, which can be replaced. A running tween has its
  // own copy and keeps its curve; the next start that reads the static gets the new one. This
  // static is also read on each update of a value tween whose easing is null.
  static const Linear* linear;
  // Declared with the concrete class instead of EasingFunction, so that ValueConvert<const
  // SineIn*> asks a written value for a SineIn and gives null for anything else.
  static const SineIn* sineIn;
  static const SineOut* sineOut;
  static const SineInOut* sineInOut;
  static const SineOutIn* sineOutIn;
  static const QuadIn* quadIn;
  static const QuadOut* quadOut;
  static const QuadInOut* quadInOut;
  static const QuadOutIn* quadOutIn;
  static const CubicIn* cubicIn;
  static const CubicOut* cubicOut;
  static const CubicInOut* cubicInOut;
  static const CubicOutIn* cubicOutIn;
  static const QuartIn* quartIn;
  static const QuartOut* quartOut;
  static const QuartInOut* quartInOut;
  static const QuartOutIn* quartOutIn;
  static const QuintIn* quintIn;
  static const QuintOut* quintOut;
  static const QuintInOut* quintInOut;
  static const QuintOutIn* quintOutIn;
  static const ExpoIn* expoIn;
  static const ExpoOut* expoOut;
  static const ExpoInOut* expoInOut;
  static const ExpoOutIn* expoOutIn;
  static const CircIn* circIn;
  static const CircOut* circOut;
  static const CircInOut* circInOut;
  static const CircOutIn* circOutIn;
  static const BounceIn* bounceIn;
  static const BounceOut* bounceOut;
  static const BounceInOut* bounceInOut;
  static const BounceOutIn* bounceOutIn;
  static const BackIn* backIn;
  static const BackOut* backOut;
  static const BackInOut* backInOut;
  static const BackOutIn* backOutIn;
  static const ElasticIn* elasticIn;
  static const ElasticOut* elasticOut;
  static const ElasticInOut* elasticInOut;
  static const ElasticOutIn* elasticOutIn;
  // Positions count from linear at 0, so warpOut is 41 and warpIn 42, while elasticIn is 37 and
  // elasticOut 38. Code that works out a position from the family pattern has to allow for this
  // swap.
  static const WarpOut* warpOut;
  static const WarpIn* warpIn;
  static const WarpInOut* warpInOut;
  static const WarpOutIn* warpOutIn;

  // The statics by name, spelled exactly as declared (case-sensitive); null for any other name.
  static const EasingFunction* get(std::string_view name);
  // Writes a static by name. It accepts only an instance of its own curve class: any other
  // value (or null) leaves the static empty. A curve a script made is kept alive while the
  // static holds it. Returns false when the name is none of them.
  static bool set(std::string_view name, const CurveRef& curve);
  // The share that keeps `curve` alive when a static holds it for a script; null otherwise.
  static std::shared_ptr<const platform::Object> keeperOf(const EasingFunction* curve);
  // Every static back to its shared curve (between the runs of a test harness).
  static void resetStatics();
  // The names in declaration order.
  static const std::string_view* names();
  // Linear plus eleven families of four: 1 + 11 * 4 = 45. The pointer from names() carries no
  // length, so this is the bound for walking it.
  static constexpr int count = 45;

  Easing() = delete;
};

}  // namespace kettrin::utils::motion
