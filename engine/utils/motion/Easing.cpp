/*
 * Maps a progress value t, normally 0 to 1, to eased progress through one small class per curve,
 * and publishes a shared instance of each curve as a static of Easing. Scripts and callers can
 * read or replace those statics by name: kFields holds a typed getter and setter for each, and
 * kKept, indexed the same way, holds ownership of curves that came from outside. CurveRef pairs a
 * raw curve pointer with its owner, so a replaced curve lives as long as someone uses it. Changes
 * by name go through Easing::set, which updates the pointer and its owner together; resetStatics
 * brings back the built-in curves.
 */
#include "engine/utils/motion/Easing.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/utils/motion/EasingConstants.h"

namespace kettrin::utils::motion {
namespace {

using C = EasingConstants;

// Four parabolas of factor 7.5625; a value exactly on a breakpoint belongs to the next one.
double bounce(double x) {
  // The breakpoints are 4/11, 8/11 and 10/11, and 7.5625 is 121/16, so the parabolas meet at
  // height 1: at x = 4/11 this one gives 121/16 * 16/121 = 1, and the next gives 0.25 + 0.75 = 1.
  // Changing one constant alone opens a jump.
  if (x < 0.36363636363636365) return 7.5625 * (x * x);
  if (x < 0.7272727272727273) {
    // The centre 6/11 lies midway between the breakpoints, so the dip is lowest there, at 0.75.
    // For x = 0.5, d is -0.04545 and the result 0.015625 + 0.75 = 0.765625.
    const double d = x - 0.5454545454545454;
    return 7.5625 * (d * d) + 0.75;
  }
  if (x < 0.9090909090909091) {
    const double d = x - 0.8181818181818182;
    return 7.5625 * (d * d) + 0.9375;
  }
  // The last dip is centred on 10.5/11 and is back at 1, up to rounding, for x = 1. Beyond 1 the
  // parabola keeps climbing, as nothing is clamped here.
  const double d = x - 0.9545454545454546;
  return 7.5625 * (d * d) + 0.984375;
}

// Period 0.0003 on a time scale of 0.001, shifted by a quarter period, amplitude 1.
double wave(double x) { return std::sin((0.001 * x - 0.000075) * 6.283185307179586 / 0.0003); }

// One instance per class is enough because apply depends on t alone. These objects have static
// storage, so pointers to them need no owner, and they also serve as the values resetStatics
// restores.
const Linear kLinear;
const SineIn kSineIn;
const SineOut kSineOut;
const SineInOut kSineInOut;
const SineOutIn kSineOutIn;
const QuadIn kQuadIn;
const QuadOut kQuadOut;
const QuadInOut kQuadInOut;
const QuadOutIn kQuadOutIn;
const CubicIn kCubicIn;
const CubicOut kCubicOut;
const CubicInOut kCubicInOut;
const CubicOutIn kCubicOutIn;
const QuartIn kQuartIn;
const QuartOut kQuartOut;
const QuartInOut kQuartInOut;
const QuartOutIn kQuartOutIn;
const QuintIn kQuintIn;
const QuintOut kQuintOut;
const QuintInOut kQuintInOut;
const QuintOutIn kQuintOutIn;
const ExpoIn kExpoIn;
const ExpoOut kExpoOut;
const ExpoInOut kExpoInOut;
const ExpoOutIn kExpoOutIn;
const CircIn kCircIn;
const CircOut kCircOut;
const CircInOut kCircInOut;
const CircOutIn kCircOutIn;
const BounceIn kBounceIn;
const BounceOut kBounceOut;
const BounceInOut kBounceInOut;
const BounceOutIn kBounceOutIn;
const BackIn kBackIn;
const BackOut kBackOut;
const BackInOut kBackInOut;
const BackOutIn kBackOutIn;
const ElasticIn kElasticIn;
const ElasticOut kElasticOut;
const ElasticInOut kElasticInOut;
const ElasticOutIn kElasticOutIn;
const WarpOut kWarpOut;
const WarpIn kWarpIn;
const WarpInOut kWarpInOut;
const WarpOutIn kWarpOutIn;

// One row of the by-name table. Plain function pointers hide the curve's concrete type, so
// differently typed statics can be handled in one loop.
struct Field {
  std::string_view name;
  // Reads the static at the time of the call, so it sees replacements, and gives null once the
  // static has been emptied.
  const EasingFunction* (*get)();
  // Stores the curve when it is of the static's own class, otherwise empties the static; true
  // when it was stored.
  bool (*set)(const EasingFunction*);
  // The shared curve the static starts with.
  const EasingFunction* original = nullptr;
};

// The static and its original are template arguments, not function arguments, because only a
// lambda without captures converts to the plain function pointers in Field.
template <class Curve, const Curve** Static, const Curve* Original>
constexpr Field field(std::string_view name) {
  // The cast fixes the lambda's return type; without it the type would be deduced as const Curve*
  // and the lambda would not convert to the type of get.
  return Field{name, [] { return static_cast<const EasingFunction*>(*Static); },
               [](const EasingFunction* c) {
                 *Static = dynamic_cast<const Curve*>(c);
                 // A null curve also comes out as false, since dynamic_cast of null is null.
                 // Easing::set uses this result to decide whether to hold on to the owner.
                 return *Static != nullptr;
               },
               Original};
}

}  // namespace

// The base curve is flat at 0 for every t; the classes below supply the real shapes.
double EasingFunction::apply(double) const { return 0; }

double Linear::apply(double t) const {
  return t;
}

// A quarter cosine turned upside down, slow at the start. The ends are returned directly here and
// in the other sine curves, so they are exact and do not depend on rounding in the trigonometry.
double SineIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return 1 - std::cos(t * C::PI_H);
}

double SineOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return std::sin(t * C::PI_H);
}

// Half a cosine wave scaled from the range 1 to -1 into 0 to 1, which needs no split at the
// middle.
double SineInOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return -0.5 * (std::cos(t * C::PI) - 1);
}

// Two quarter waves of half height, fast at the ends and flat around the middle. Both formulas
// give 0.5 at t = 0.5; at t = 0.25 the first gives 0.5 * sin(45 degrees), about 0.354.
double SineOutIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  if (t < 0.5) return 0.5 * std::sin(2 * t * C::PI_H);
  return 1 - 0.5 * std::cos((2 * t - 1) * C::PI_H);
}

// The polynomial curves do not clamp t: values outside 0 to 1 follow the same formula, so t = 2
// gives 4 here.
double QuadIn::apply(double t) const {
  return t * t;
}

double QuadOut::apply(double t) const {
  return -t * (t - 2);
}

// The second half is the first turned about the point (0.5, 0.5). For t = 0.75, v is -0.25 and the
// result 1 - 2 * 0.0625 = 0.875.
double QuadInOut::apply(double t) const {
  if (t < 0.5) return 2 * t * t;
  const double v = t - 1;
  return 1 - 2 * (v * v);
}

// Each half is a full quadratic curve squeezed to half width and height. At t = 0.25, u is 0.5 and
// the result 0.375; at t = 0.75, v is 0.5 and the result 0.625.
double QuadOutIn::apply(double t) const {
  const double u = 2 * t;
  if (t < 0.5) return -0.5 * u * (u - 2);
  const double v = u - 1;
  return 0.5 * (v * v) + 0.5;
}

double CubicIn::apply(double t) const {
  return t * t * t;
}

double CubicOut::apply(double t) const {
  const double v = t - 1;
  return v * v * v + 1;
}

// Shifting by 2 makes v run from -1 to 0 over the second half, so the cube ends flat at 1. For t =
// 0.75, v is -0.5 and the result 0.5 * (2 - 0.125) = 0.9375.
double CubicInOut::apply(double t) const {
  const double u = 2 * t;
  if (u < 1) return 0.5 * (u * u * u);
  const double v = u - 2;
  return 0.5 * (v * v * v + 2);
}

double CubicOutIn::apply(double t) const {
  const double v = 2 * t - 1;
  return 0.5 * (v * v * v + 1);
}

double QuartIn::apply(double t) const {
  const double s = t * t;
  return s * s;
}

double QuartOut::apply(double t) const {
  const double v = t - 1;
  const double s = v * v;
  return 1 - s * s;
}

// Squaring twice gives the fourth power with two multiplications. The second half equals 1 - 0.5 *
// v^4, which is 0.5 at the middle, where v is -1.
double QuartInOut::apply(double t) const {
  const double u = 2 * t;
  if (u < 1) {
    const double s = u * u;
    return 0.5 * (s * s);
  }
  const double v = u - 2;
  const double s = v * v;
  return -0.5 * (s * s - 2);
}

// The fourth power loses the sign of v, so unlike the cubic and quintic versions this one must
// subtract below the middle and add above it. At t = 0.25 it gives 0.5 - 0.03125 = 0.46875.
double QuartOutIn::apply(double t) const {
  const double v = 2 * t - 1;
  const double s = v * v;
  if (t < 0.5) return 0.5 - 0.5 * (s * s);
  return 0.5 + 0.5 * (s * s);
}

double QuintIn::apply(double t) const {
  return t * t * t * t * t;
}

double QuintOut::apply(double t) const {
  const double v = t - 1;
  return v * v * v * v * v + 1;
}

double QuintInOut::apply(double t) const {
  const double u = 2 * t;
  if (u < 1) return 0.5 * (u * u * u * u * u);
  const double v = u - 2;
  return 0.5 * (v * v * v * v * v) + 1;
}

// One formula serves both halves, since the fifth power is negative below the middle and positive
// above it.
double QuintOutIn::apply(double t) const {
  const double v = 2 * t - 1;
  return 0.5 * (v * v * v * v * v + 1);
}

// The exponential never reaches 0, so t = 0 is handled separately; without that the curve would
// start at exp(-LN_2_10). At t = 1 the exponent is 0 and the result is already exactly 1.
double ExpoIn::apply(double t) const {
  if (t == 0) return 0;
  return std::exp(C::LN_2_10 * (t - 1));
}

// Mirror of ExpoIn, so here the far end is the one the exponential only approaches and that has to
// be set.
double ExpoOut::apply(double t) const {
  if (t == 1) return 1;
  return 1 - std::exp(-C::LN_2_10 * t);
}

// Both ends lie on the tails of an exponential, so both are set by hand. In the middle v is 0 and
// the second formula gives 0.5 * (2 - 1) = 0.5.
double ExpoInOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double v = 2 * t - 1;
  if (2 * t < 1) return 0.5 * std::exp(C::LN_2_10 * v);
  return 0.5 * (2 - std::exp(-C::LN_2_10 * v));
}

// The tails meet in the middle here, so t = 0.5 is the value to set. The outer ends come out as
// exactly 0 and 1, because their exponents are 0.
double ExpoOutIn::apply(double t) const {
  if (t < 0.5) return 0.5 * (1 - std::exp(-2 * C::LN_2_10 * t));
  if (t == 0.5) return 0.5;
  return 0.5 * (std::exp(2 * C::LN_2_10 * (t - 1)) + 1);
}

// Outside -1 to 1 the root would be of a negative number and give NaN, so 0 is returned instead.
// This applies just above 1 too: t = 1 gives 1, but t = 1.01 gives 0.
double CircIn::apply(double t) const {
  if (t < -1 || t > 1) return 0;
  return 1 - std::sqrt(1 - t * t);
}

// The product under the root is negative outside 0 to 2. Between 1 and 2 the curve follows the
// circle back down, reaching 0 at t = 2.
double CircOut::apply(double t) const {
  if (t < 0 || t > 2) return 0;
  return std::sqrt((2 - t) * t);
}

// The limits are where the roots reach 0, and both formulas give 0.5 there, so the fallback
// continues the curve without a jump.
double CircInOut::apply(double t) const {
  if (t < -0.5 || t > 1.5) return 0.5;
  const double u = 2 * t;
  if (u < 1) return -0.5 * (std::sqrt(1 - u * u) - 1);
  const double v = u - 2;
  return 0.5 * (std::sqrt(1 - v * v) + 1);
}

// The only circular curve that clamps to 0 and 1. The clamp also keeps v within -1 to 1, so the
// root stays real; c is 1 in the middle, where both halves give 0.5.
double CircOutIn::apply(double t) const {
  if (t < 0) return 0;
  if (t > 1) return 1;
  const double v = 2 * t - 1;
  const double c = std::sqrt(1 - v * v);
  if (t < 0.5) return 0.5 * c;
  return 1 - 0.5 * c;
}

// Plays bounce backwards and upside down, so the small hops come first. At t = 0.5 it gives 1 -
// 0.765625 = 0.234375.
double BounceIn::apply(double t) const {
  return 1 - bounce(1 - t);
}

double BounceOut::apply(double t) const {
  return bounce(t);
}

double BounceInOut::apply(double t) const {
  if (t < 0.5) return 0.5 * (1 - bounce(1 - 2 * t));
  return 0.5 * bounce(2 * t - 1) + 0.5;
}

// The second half reads bounce from 1 down to 0 as t goes from 0.5 to 1, so the hops gather around
// the middle.
double BounceOutIn::apply(double t) const {
  if (t < 0.5) return 0.5 * bounce(2 * t);
  return 1 - 0.5 * bounce(2 - 2 * t);
}

// Dips below 0 before rising: the bracket is negative until t is about 0.63, and t = 0.5 gives
// -0.0877. The two factors differ by 1 so that the curve ends at 1; the check for t == 1 removes
// the rounding left over.
double BackIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return t * t * (2.70158 * t - 1.70158);
}

// BackIn mirrored, so it overshoots the target and comes back: t = 0.5 gives about 1.0877.
double BackOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double u = t - 1;
  return u * u * (2.70158 * u + 1.70158) + 1;
}

// Uses a larger factor, 2.5949095 = 1.70158 * 1.525, because each swing is halved in height. The
// factors must still differ by 1. At t = 0.25 the result is about -0.0997, and at t = 0.75 about
// 1.0997.
double BackInOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double u = 2 * t;
  if (u < 1) return 0.5 * (u * u) * (3.5949095 * u - 2.5949095);
  const double v = u - 2;
  return 0.5 * (v * v * (3.5949095 * v + 2.5949095) + 2);
}

double BackOutIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double v = 2 * t - 1;
  if (t < 0.5) return 0.5 * (v * v * (2.70158 * v + 1.70158) + 1);
  return 0.5 * (v * v) * (2.70158 * v - 1.70158) + 0.5;
}

// An oscillation that grows towards t = 1. There u is 0 and wave(0) is -1, so the leading minus
// brings the curve to 1; at t = 0 the formula leaves a small remainder, hence the check.
double ElasticIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double u = t - 1;
  return -std::exp(C::LN_2_10 * u) * wave(u);
}

// Starts at wave(0) + 1 = 0 and swings around 1 while the exponential damps it. Some swing is
// still left at t = 1, so that end is set directly.
double ElasticOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return std::exp(-C::LN_2_10 * t) * wave(t) + 1;
}

// The damping is weakest in the middle, where v is 0 and wave is -1: the first formula approaches
// 0.5 and the second gives -0.5 + 1 = 0.5, so the halves join.
double ElasticInOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double v = 2 * t - 1;
  if (2 * t < 1) return -0.5 * std::exp(C::LN_2_10 * v) * wave(v);
  return 0.5 * std::exp(-C::LN_2_10 * v) * wave(v) + 1;
}

double ElasticOutIn::apply(double t) const {
  if (t < 0.5) {
    const double u = 2 * t;
    if (u == 0) return 0;
    return 0.5 * std::exp(-C::LN_2_10 * u) * wave(u) + 0.5;
  }
  if (t == 0.5) return 0.5;
  if (t == 1) return 1;
  const double w = 2 * t - 2;
  return -0.5 * std::exp(C::LN_2_10 * w) * wave(w) + 0.5;
}

// The warp curves are steps. This one jumps as soon as t leaves 0, so 0 still gives 0.
double WarpOut::apply(double t) const {
  return t > 0 ? 1 : 0;
}

// Holds 0 until t reaches 1, the opposite of WarpOut.
double WarpIn::apply(double t) const {
  return t >= 1 ? 1 : 0;
}

double WarpInOut::apply(double t) const {
  return t >= 0.5 ? 1 : 0;
}

// Rests at 0.5 for everything strictly between 0 and 1, the halfway level of the other OutIn
// curves.
double WarpOutIn::apply(double t) const {
  if (t <= 0) return 0;
  if (t < 1) return 0.5;
  return 1;
}

// The pointers are mutable although the curves are const. Each starts at the same object its
// kFields row names as the original, so the two lists must agree for a reset to restore the
// starting state.
const Linear* Easing::linear = &kLinear;
const SineIn* Easing::sineIn = &kSineIn;
const SineOut* Easing::sineOut = &kSineOut;
const SineInOut* Easing::sineInOut = &kSineInOut;
const SineOutIn* Easing::sineOutIn = &kSineOutIn;
const QuadIn* Easing::quadIn = &kQuadIn;
const QuadOut* Easing::quadOut = &kQuadOut;
const QuadInOut* Easing::quadInOut = &kQuadInOut;
const QuadOutIn* Easing::quadOutIn = &kQuadOutIn;
const CubicIn* Easing::cubicIn = &kCubicIn;
const CubicOut* Easing::cubicOut = &kCubicOut;
const CubicInOut* Easing::cubicInOut = &kCubicInOut;
const CubicOutIn* Easing::cubicOutIn = &kCubicOutIn;
const QuartIn* Easing::quartIn = &kQuartIn;
const QuartOut* Easing::quartOut = &kQuartOut;
const QuartInOut* Easing::quartInOut = &kQuartInOut;
const QuartOutIn* Easing::quartOutIn = &kQuartOutIn;
const QuintIn* Easing::quintIn = &kQuintIn;
const QuintOut* Easing::quintOut = &kQuintOut;
const QuintInOut* Easing::quintInOut = &kQuintInOut;
const QuintOutIn* Easing::quintOutIn = &kQuintOutIn;
const ExpoIn* Easing::expoIn = &kExpoIn;
const ExpoOut* Easing::expoOut = &kExpoOut;
const ExpoInOut* Easing::expoInOut = &kExpoInOut;
const ExpoOutIn* Easing::expoOutIn = &kExpoOutIn;
const CircIn* Easing::circIn = &kCircIn;
const CircOut* Easing::circOut = &kCircOut;
const CircInOut* Easing::circInOut = &kCircInOut;
const CircOutIn* Easing::circOutIn = &kCircOutIn;
const BounceIn* Easing::bounceIn = &kBounceIn;
const BounceOut* Easing::bounceOut = &kBounceOut;
const BounceInOut* Easing::bounceInOut = &kBounceInOut;
const BounceOutIn* Easing::bounceOutIn = &kBounceOutIn;
const BackIn* Easing::backIn = &kBackIn;
const BackOut* Easing::backOut = &kBackOut;
const BackInOut* Easing::backInOut = &kBackInOut;
const BackOutIn* Easing::backOutIn = &kBackOutIn;
const ElasticIn* Easing::elasticIn = &kElasticIn;
const ElasticOut* Easing::elasticOut = &kElasticOut;
const ElasticInOut* Easing::elasticInOut = &kElasticInOut;
const ElasticOutIn* Easing::elasticOutIn = &kElasticOutIn;
const WarpOut* Easing::warpOut = &kWarpOut;
const WarpIn* Easing::warpIn = &kWarpIn;
const WarpInOut* Easing::warpInOut = &kWarpInOut;
const WarpOutIn* Easing::warpOutIn = &kWarpOutIn;

namespace {

// Declaration order; the table by which the statics are read and written by name.
constexpr Field kFields[Easing::count] = {
    field<Linear, &Easing::linear, &kLinear>("linear"),
    field<SineIn, &Easing::sineIn, &kSineIn>("sineIn"),
    field<SineOut, &Easing::sineOut, &kSineOut>("sineOut"),
    field<SineInOut, &Easing::sineInOut, &kSineInOut>("sineInOut"),
    field<SineOutIn, &Easing::sineOutIn, &kSineOutIn>("sineOutIn"),
    field<QuadIn, &Easing::quadIn, &kQuadIn>("quadIn"),
    field<QuadOut, &Easing::quadOut, &kQuadOut>("quadOut"),
    field<QuadInOut, &Easing::quadInOut, &kQuadInOut>("quadInOut"),
    field<QuadOutIn, &Easing::quadOutIn, &kQuadOutIn>("quadOutIn"),
    field<CubicIn, &Easing::cubicIn, &kCubicIn>("cubicIn"),
    field<CubicOut, &Easing::cubicOut, &kCubicOut>("cubicOut"),
    field<CubicInOut, &Easing::cubicInOut, &kCubicInOut>("cubicInOut"),
    field<CubicOutIn, &Easing::cubicOutIn, &kCubicOutIn>("cubicOutIn"),
    field<QuartIn, &Easing::quartIn, &kQuartIn>("quartIn"),
    field<QuartOut, &Easing::quartOut, &kQuartOut>("quartOut"),
    field<QuartInOut, &Easing::quartInOut, &kQuartInOut>("quartInOut"),
    field<QuartOutIn, &Easing::quartOutIn, &kQuartOutIn>("quartOutIn"),
    field<QuintIn, &Easing::quintIn, &kQuintIn>("quintIn"),
    field<QuintOut, &Easing::quintOut, &kQuintOut>("quintOut"),
    field<QuintInOut, &Easing::quintInOut, &kQuintInOut>("quintInOut"),
    field<QuintOutIn, &Easing::quintOutIn, &kQuintOutIn>("quintOutIn"),
    field<ExpoIn, &Easing::expoIn, &kExpoIn>("expoIn"),
    field<ExpoOut, &Easing::expoOut, &kExpoOut>("expoOut"),
    field<ExpoInOut, &Easing::expoInOut, &kExpoInOut>("expoInOut"),
    field<ExpoOutIn, &Easing::expoOutIn, &kExpoOutIn>("expoOutIn"),
    field<CircIn, &Easing::circIn, &kCircIn>("circIn"),
    field<CircOut, &Easing::circOut, &kCircOut>("circOut"),
    field<CircInOut, &Easing::circInOut, &kCircInOut>("circInOut"),
    field<CircOutIn, &Easing::circOutIn, &kCircOutIn>("circOutIn"),
    field<BounceIn, &Easing::bounceIn, &kBounceIn>("bounceIn"),
    field<BounceOut, &Easing::bounceOut, &kBounceOut>("bounceOut"),
    field<BounceInOut, &Easing::bounceInOut, &kBounceInOut>("bounceInOut"),
    field<BounceOutIn, &Easing::bounceOutIn, &kBounceOutIn>("bounceOutIn"),
    field<BackIn, &Easing::backIn, &kBackIn>("backIn"),
    field<BackOut, &Easing::backOut, &kBackOut>("backOut"),
    field<BackInOut, &Easing::backInOut, &kBackInOut>("backInOut"),
    field<BackOutIn, &Easing::backOutIn, &kBackOutIn>("backOutIn"),
    field<ElasticIn, &Easing::elasticIn, &kElasticIn>("elasticIn"),
    field<ElasticOut, &Easing::elasticOut, &kElasticOut>("elasticOut"),
    field<ElasticInOut, &Easing::elasticInOut, &kElasticInOut>("elasticInOut"),
    field<ElasticOutIn, &Easing::elasticOutIn, &kElasticOutIn>("elasticOutIn"),
    field<WarpOut, &Easing::warpOut, &kWarpOut>("warpOut"),
    field<WarpIn, &Easing::warpIn, &kWarpIn>("warpIn"),
    field<WarpInOut, &Easing::warpInOut, &kWarpInOut>("warpInOut"),
    field<WarpOutIn, &Easing::warpOutIn, &kWarpOutIn>("warpOutIn"),
};

// The share of each static's curve when a script made it by name, so that the static and every
// tween that took the curve from it keep it alive.
std::shared_ptr<const platform::Object> kKept[Easing::count];

// Must keep the order of kFields, since both are indexed from 0 to count and kFields carries its
// own copy of each name.
const std::string_view kNames[Easing::count] = {
    "linear",
    "sineIn",
    "sineOut",
    "sineInOut",
    "sineOutIn",
    "quadIn",
    "quadOut",
    "quadInOut",
    "quadOutIn",
    "cubicIn",
    "cubicOut",
    "cubicInOut",
    "cubicOutIn",
    "quartIn",
    "quartOut",
    "quartInOut",
    "quartOutIn",
    "quintIn",
    "quintOut",
    "quintInOut",
    "quintOutIn",
    "expoIn",
    "expoOut",
    "expoInOut",
    "expoOutIn",
    "circIn",
    "circOut",
    "circInOut",
    "circOutIn",
    "bounceIn",
    "bounceOut",
    "bounceInOut",
    "bounceOutIn",
    "backIn",
    "backOut",
    "backInOut",
    "backOutIn",
    "elasticIn",
    "elasticOut",
    "elasticInOut",
    "elasticOutIn",
    "warpOut",
    "warpIn",
    "warpInOut",
    "warpOutIn",
};

}  // namespace

// The method is registered once on the base class, and every curve registered below names that
// class as its base.
KETTRIN_REGISTER(EasingFunction, "com.kettrin.utils.motion.EasingFunction", ::platform::NoBase) {
  c.method("apply", &EasingFunction::apply);
}

// The bodies of the curve registrations are empty because the curves add no members beyond apply.
KETTRIN_REGISTER(Linear, "com.kettrin.utils.motion.Linear", EasingFunction) {}
KETTRIN_REGISTER(SineIn, "com.kettrin.utils.motion.SineIn", EasingFunction) {}
KETTRIN_REGISTER(SineOut, "com.kettrin.utils.motion.SineOut", EasingFunction) {}
KETTRIN_REGISTER(SineInOut, "com.kettrin.utils.motion.SineInOut", EasingFunction) {}
KETTRIN_REGISTER(SineOutIn, "com.kettrin.utils.motion.SineOutIn", EasingFunction) {}
KETTRIN_REGISTER(QuadIn, "com.kettrin.utils.motion.QuadIn", EasingFunction) {}
KETTRIN_REGISTER(QuadOut, "com.kettrin.utils.motion.QuadOut", EasingFunction) {}
KETTRIN_REGISTER(QuadInOut, "com.kettrin.utils.motion.QuadInOut", EasingFunction) {}
KETTRIN_REGISTER(QuadOutIn, "com.kettrin.utils.motion.QuadOutIn", EasingFunction) {}
KETTRIN_REGISTER(CubicIn, "com.kettrin.utils.motion.CubicIn", EasingFunction) {}
KETTRIN_REGISTER(CubicOut, "com.kettrin.utils.motion.CubicOut", EasingFunction) {}
KETTRIN_REGISTER(CubicInOut, "com.kettrin.utils.motion.CubicInOut", EasingFunction) {}
KETTRIN_REGISTER(CubicOutIn, "com.kettrin.utils.motion.CubicOutIn", EasingFunction) {}
KETTRIN_REGISTER(QuartIn, "com.kettrin.utils.motion.QuartIn", EasingFunction) {}
KETTRIN_REGISTER(QuartOut, "com.kettrin.utils.motion.QuartOut", EasingFunction) {}
KETTRIN_REGISTER(QuartInOut, "com.kettrin.utils.motion.QuartInOut", EasingFunction) {}
KETTRIN_REGISTER(QuartOutIn, "com.kettrin.utils.motion.QuartOutIn", EasingFunction) {}
KETTRIN_REGISTER(QuintIn, "com.kettrin.utils.motion.QuintIn", EasingFunction) {}
KETTRIN_REGISTER(QuintOut, "com.kettrin.utils.motion.QuintOut", EasingFunction) {}
KETTRIN_REGISTER(QuintInOut, "com.kettrin.utils.motion.QuintInOut", EasingFunction) {}
KETTRIN_REGISTER(QuintOutIn, "com.kettrin.utils.motion.QuintOutIn", EasingFunction) {}
KETTRIN_REGISTER(ExpoIn, "com.kettrin.utils.motion.ExpoIn", EasingFunction) {}
KETTRIN_REGISTER(ExpoOut, "com.kettrin.utils.motion.ExpoOut", EasingFunction) {}
KETTRIN_REGISTER(ExpoInOut, "com.kettrin.utils.motion.ExpoInOut", EasingFunction) {}
KETTRIN_REGISTER(ExpoOutIn, "com.kettrin.utils.motion.ExpoOutIn", EasingFunction) {}
KETTRIN_REGISTER(CircIn, "com.kettrin.utils.motion.CircIn", EasingFunction) {}
KETTRIN_REGISTER(CircOut, "com.kettrin.utils.motion.CircOut", EasingFunction) {}
KETTRIN_REGISTER(CircInOut, "com.kettrin.utils.motion.CircInOut", EasingFunction) {}
KETTRIN_REGISTER(CircOutIn, "com.kettrin.utils.motion.CircOutIn", EasingFunction) {}
KETTRIN_REGISTER(BounceIn, "com.kettrin.utils.motion.BounceIn", EasingFunction) {}
KETTRIN_REGISTER(BounceOut, "com.kettrin.utils.motion.BounceOut", EasingFunction) {}
KETTRIN_REGISTER(BounceInOut, "com.kettrin.utils.motion.BounceInOut", EasingFunction) {}
KETTRIN_REGISTER(BounceOutIn, "com.kettrin.utils.motion.BounceOutIn", EasingFunction) {}
KETTRIN_REGISTER(BackIn, "com.kettrin.utils.motion.BackIn", EasingFunction) {}
KETTRIN_REGISTER(BackOut, "com.kettrin.utils.motion.BackOut", EasingFunction) {}
KETTRIN_REGISTER(BackInOut, "com.kettrin.utils.motion.BackInOut", EasingFunction) {}
KETTRIN_REGISTER(BackOutIn, "com.kettrin.utils.motion.BackOutIn", EasingFunction) {}
KETTRIN_REGISTER(ElasticIn, "com.kettrin.utils.motion.ElasticIn", EasingFunction) {}
KETTRIN_REGISTER(ElasticOut, "com.kettrin.utils.motion.ElasticOut", EasingFunction) {}
KETTRIN_REGISTER(ElasticInOut, "com.kettrin.utils.motion.ElasticInOut", EasingFunction) {}
KETTRIN_REGISTER(ElasticOutIn, "com.kettrin.utils.motion.ElasticOutIn", EasingFunction) {}
KETTRIN_REGISTER(WarpOut, "com.kettrin.utils.motion.WarpOut", EasingFunction) {}
KETTRIN_REGISTER(WarpIn, "com.kettrin.utils.motion.WarpIn", EasingFunction) {}
KETTRIN_REGISTER(WarpInOut, "com.kettrin.utils.motion.WarpInOut", EasingFunction) {}
KETTRIN_REGISTER(WarpOutIn, "com.kettrin.utils.motion.WarpOutIn", EasingFunction) {}

// Builds one script property per row of kFields, so a new curve needs no separate entry here. The
// lambdas capture i by value because they outlive the loop.
KETTRIN_REGISTER(Easing, "com.kettrin.utils.motion.Easing", ::platform::NoBase) {
  for (int i = 0; i < Easing::count; ++i) {
    // Reading prefers the kept owner, so a script gets a value that shares ownership; built-in
    // curves without an owner go out as plain pointers. Writing goes through Easing::set to keep
    // both arrays in step, and its result can be ignored since the name comes from the table.
    c.staticProperty(
        std::string(kFields[i].name),
        [i] { return kKept[i] ? platform::Value(kKept[i]) : platform::ValueConvert<const EasingFunction*>::to(kFields[i].get()); },
        [i](const platform::Value& v) { Easing::set(kFields[i].name, CurveRef(v)); }, "object");
  }
}

// Looks for an exact, case-sensitive match from the top of the table.
const EasingFunction* Easing::get(std::string_view name) {
  for (const Field& f : kFields) {
    if (f.name == name) return f.get();
  }
  // Null can mean an unknown name or, from the return above, a static that was emptied.
  return nullptr;
}

// The result tells only whether the name exists. Setting "quadIn" to a CubicIn still returns true,
// but leaves the static null.
bool Easing::set(std::string_view name, const CurveRef& curve) {
  for (int i = 0; i < count; ++i) {
    if (kFields[i].name == name) {
      // The static is repointed before the old owner is released, so it never points at a curve
      // destroyed by that release. A rejected curve gets no owner, and an accepted one may have
      // none if keep() is empty.
      kKept[i] = kFields[i].set(curve.get()) ? curve.keep() : nullptr;
      return true;
    }
  }
  return false;
}

// Recovers the owner of a curve known only by its raw pointer. It works only while some static
// still points at that curve.
std::shared_ptr<const platform::Object> Easing::keeperOf(const EasingFunction* curve) {
  if (curve == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    // Comparing with the static's present pointer makes sure the owner returned belongs to this
    // very curve.
    if (kKept[i] && kFields[i].get() == curve) return kKept[i];
  }
  return nullptr;
}

// The original always passes its own type check, so emptied statics are filled again too. As in
// set, the pointer moves before the owner is dropped; a CurveRef holding the old curve keeps it
// alive.
void Easing::resetStatics() {
  for (int i = 0; i < count; ++i) {
    kFields[i].set(kFields[i].original);
    kKept[i] = nullptr;
  }
}

// The owner is looked up from the parameter and not from curve_, so the order in which the members
// are initialised does not matter.
CurveRef::CurveRef(const EasingFunction* curve) : curve_(curve), keep_(Easing::keeperOf(curve)) {}

// With no curve the owner stays empty. Otherwise the value's own share is preferred, and the
// statics are searched only when it has none, as for a curve passed along as a plain pointer.
CurveRef::CurveRef(const platform::Value& value) : curve_(value.as<EasingFunction>()) {
  if (curve_ == nullptr) return;
  keep_ = value.owned();
  if (!keep_) keep_ = Easing::keeperOf(curve_);
}

// Hands out the share when there is one, so the receiver helps keep the curve alive; otherwise
// only the pointer is converted.
platform::Value CurveRef::value() const {
  if (keep_) return platform::Value(keep_);
  return platform::ValueConvert<const EasingFunction*>::to(curve_);
}

// Points at the first of Easing::count names; there is no end marker, so callers must use count as
// the limit.
const std::string_view* Easing::names() { return kNames; }

}  // namespace kettrin::utils::motion
