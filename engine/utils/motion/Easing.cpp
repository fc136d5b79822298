#include "engine/utils/motion/Easing.h"

#include <cmath>

#include "engine/utils/motion/EasingConstants.h"

namespace kettrin::utils::motion {
namespace {

using C = EasingConstants;

// Four parabolas of factor 7.5625; a value exactly on a breakpoint belongs to the next one.
double bounce(double x) {
  if (x < 0.36363636363636365) return 7.5625 * (x * x);
  if (x < 0.7272727272727273) {
    const double d = x - 0.5454545454545454;
    return 7.5625 * (d * d) + 0.75;
  }
  if (x < 0.9090909090909091) {
    const double d = x - 0.8181818181818182;
    return 7.5625 * (d * d) + 0.9375;
  }
  const double d = x - 0.9545454545454546;
  return 7.5625 * (d * d) + 0.984375;
}

// Period 0.0003 on a time scale of 0.001, shifted by a quarter period, amplitude 1.
double wave(double x) { return std::sin((0.001 * x - 0.000075) * 6.283185307179586 / 0.0003); }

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

struct Field {
  std::string_view name;
  const EasingFunction* (*get)();
  void (*set)(const EasingFunction*);
};

template <class Curve, const Curve** Static>
constexpr Field field(std::string_view name) {
  return Field{name, [] { return static_cast<const EasingFunction*>(*Static); },
               [](const EasingFunction* c) { *Static = dynamic_cast<const Curve*>(c); }};
}

}  // namespace

double EasingFunction::apply(double) const { return 0; }

double Linear::apply(double t) const {
  return t;
}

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

double SineInOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return -0.5 * (std::cos(t * C::PI) - 1);
}

double SineOutIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  if (t < 0.5) return 0.5 * std::sin(2 * t * C::PI_H);
  return 1 - 0.5 * std::cos((2 * t - 1) * C::PI_H);
}

double QuadIn::apply(double t) const {
  return t * t;
}

double QuadOut::apply(double t) const {
  return -t * (t - 2);
}

double QuadInOut::apply(double t) const {
  if (t < 0.5) return 2 * t * t;
  const double v = t - 1;
  return 1 - 2 * (v * v);
}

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

double QuintOutIn::apply(double t) const {
  const double v = 2 * t - 1;
  return 0.5 * (v * v * v * v * v + 1);
}

double ExpoIn::apply(double t) const {
  if (t == 0) return 0;
  return std::exp(C::LN_2_10 * (t - 1));
}

double ExpoOut::apply(double t) const {
  if (t == 1) return 1;
  return 1 - std::exp(-C::LN_2_10 * t);
}

double ExpoInOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double v = 2 * t - 1;
  if (2 * t < 1) return 0.5 * std::exp(C::LN_2_10 * v);
  return 0.5 * (2 - std::exp(-C::LN_2_10 * v));
}

double ExpoOutIn::apply(double t) const {
  if (t < 0.5) return 0.5 * (1 - std::exp(-2 * C::LN_2_10 * t));
  if (t == 0.5) return 0.5;
  return 0.5 * (std::exp(2 * C::LN_2_10 * (t - 1)) + 1);
}

double CircIn::apply(double t) const {
  if (t < -1 || t > 1) return 0;
  return 1 - std::sqrt(1 - t * t);
}

double CircOut::apply(double t) const {
  if (t < 0 || t > 2) return 0;
  return std::sqrt((2 - t) * t);
}

double CircInOut::apply(double t) const {
  if (t < -0.5 || t > 1.5) return 0.5;
  const double u = 2 * t;
  if (u < 1) return -0.5 * (std::sqrt(1 - u * u) - 1);
  const double v = u - 2;
  return 0.5 * (std::sqrt(1 - v * v) + 1);
}

double CircOutIn::apply(double t) const {
  if (t < 0) return 0;
  if (t > 1) return 1;
  const double v = 2 * t - 1;
  const double c = std::sqrt(1 - v * v);
  if (t < 0.5) return 0.5 * c;
  return 1 - 0.5 * c;
}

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

double BounceOutIn::apply(double t) const {
  if (t < 0.5) return 0.5 * bounce(2 * t);
  return 1 - 0.5 * bounce(2 - 2 * t);
}

double BackIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return t * t * (2.70158 * t - 1.70158);
}

double BackOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double u = t - 1;
  return u * u * (2.70158 * u + 1.70158) + 1;
}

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

double ElasticIn::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  const double u = t - 1;
  return -std::exp(C::LN_2_10 * u) * wave(u);
}

double ElasticOut::apply(double t) const {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return std::exp(-C::LN_2_10 * t) * wave(t) + 1;
}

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

double WarpOut::apply(double t) const {
  return t > 0 ? 1 : 0;
}

double WarpIn::apply(double t) const {
  return t >= 1 ? 1 : 0;
}

double WarpInOut::apply(double t) const {
  return t >= 0.5 ? 1 : 0;
}

double WarpOutIn::apply(double t) const {
  if (t <= 0) return 0;
  if (t < 1) return 0.5;
  return 1;
}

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
const Field kFields[Easing::count] = {
    field<Linear, &Easing::linear>("linear"),
    field<SineIn, &Easing::sineIn>("sineIn"),
    field<SineOut, &Easing::sineOut>("sineOut"),
    field<SineInOut, &Easing::sineInOut>("sineInOut"),
    field<SineOutIn, &Easing::sineOutIn>("sineOutIn"),
    field<QuadIn, &Easing::quadIn>("quadIn"),
    field<QuadOut, &Easing::quadOut>("quadOut"),
    field<QuadInOut, &Easing::quadInOut>("quadInOut"),
    field<QuadOutIn, &Easing::quadOutIn>("quadOutIn"),
    field<CubicIn, &Easing::cubicIn>("cubicIn"),
    field<CubicOut, &Easing::cubicOut>("cubicOut"),
    field<CubicInOut, &Easing::cubicInOut>("cubicInOut"),
    field<CubicOutIn, &Easing::cubicOutIn>("cubicOutIn"),
    field<QuartIn, &Easing::quartIn>("quartIn"),
    field<QuartOut, &Easing::quartOut>("quartOut"),
    field<QuartInOut, &Easing::quartInOut>("quartInOut"),
    field<QuartOutIn, &Easing::quartOutIn>("quartOutIn"),
    field<QuintIn, &Easing::quintIn>("quintIn"),
    field<QuintOut, &Easing::quintOut>("quintOut"),
    field<QuintInOut, &Easing::quintInOut>("quintInOut"),
    field<QuintOutIn, &Easing::quintOutIn>("quintOutIn"),
    field<ExpoIn, &Easing::expoIn>("expoIn"),
    field<ExpoOut, &Easing::expoOut>("expoOut"),
    field<ExpoInOut, &Easing::expoInOut>("expoInOut"),
    field<ExpoOutIn, &Easing::expoOutIn>("expoOutIn"),
    field<CircIn, &Easing::circIn>("circIn"),
    field<CircOut, &Easing::circOut>("circOut"),
    field<CircInOut, &Easing::circInOut>("circInOut"),
    field<CircOutIn, &Easing::circOutIn>("circOutIn"),
    field<BounceIn, &Easing::bounceIn>("bounceIn"),
    field<BounceOut, &Easing::bounceOut>("bounceOut"),
    field<BounceInOut, &Easing::bounceInOut>("bounceInOut"),
    field<BounceOutIn, &Easing::bounceOutIn>("bounceOutIn"),
    field<BackIn, &Easing::backIn>("backIn"),
    field<BackOut, &Easing::backOut>("backOut"),
    field<BackInOut, &Easing::backInOut>("backInOut"),
    field<BackOutIn, &Easing::backOutIn>("backOutIn"),
    field<ElasticIn, &Easing::elasticIn>("elasticIn"),
    field<ElasticOut, &Easing::elasticOut>("elasticOut"),
    field<ElasticInOut, &Easing::elasticInOut>("elasticInOut"),
    field<ElasticOutIn, &Easing::elasticOutIn>("elasticOutIn"),
    field<WarpOut, &Easing::warpOut>("warpOut"),
    field<WarpIn, &Easing::warpIn>("warpIn"),
    field<WarpInOut, &Easing::warpInOut>("warpInOut"),
    field<WarpOutIn, &Easing::warpOutIn>("warpOutIn"),
};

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

const EasingFunction* Easing::get(std::string_view name) {
  for (const Field& f : kFields) {
    if (f.name == name) return f.get();
  }
  return nullptr;
}

bool Easing::set(std::string_view name, const EasingFunction* curve) {
  for (const Field& f : kFields) {
    if (f.name == name) {
      f.set(curve);
      return true;
    }
  }
  return false;
}

const std::string_view* Easing::names() { return kNames; }

}  // namespace kettrin::utils::motion
