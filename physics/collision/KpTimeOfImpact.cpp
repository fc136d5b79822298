/*
 * Advances a fraction alpha from 0 towards 1 until two swept shapes are about a target gap apart.
 * Each outer pass places both shapes at alpha, runs the distance routine, and builds a separation
 * function from the cache that routine has just filled. An inner root search then finds the next
 * alpha along that axis. Transforms, cache and outputs are shared statics overwritten on each
 * pass, so their contents matter only within one call.
 */
#include "physics/collision/KpTimeOfImpact.h"

#include "physics/collision/KpDistance.h"
#include "physics/common/KpSettings.h"
#include "physics/common/math/KpMath.h"

namespace physics {

namespace {
KpSimplexCache makeCache() {
  KpSimplexCache cache;
  // The flag has to be on, because s_fcn.initialize takes its features from what the distance call
  // writes here.
  cache.useCache = true;
  return cache;
}
}  // namespace

KpSimplexCache KpTimeOfImpact::s_cache = makeCache();
KpDistanceInput KpTimeOfImpact::s_distanceInput;
KpTransform KpTimeOfImpact::s_xfA;
KpTransform KpTimeOfImpact::s_xfB;
KpSeparationFunction KpTimeOfImpact::s_fcn;
KpDistanceOutput KpTimeOfImpact::s_distanceOutput;

double KpTimeOfImpact::timeOfImpact(const KpTOIInput& input) {
  ++kp_toiCalls;

  const KpDistanceProxy& proxyA = input.proxyA;
  const KpDistanceProxy& proxyB = input.proxyB;
  const KpSweep& sweepA = input.sweepA;
  const KpSweep& sweepB = input.sweepB;

  // One alpha drives both sweeps, so it must mean the same moment for each of them.
  KpSettings::kpAssert(sweepA.t0 == sweepB.t0);
  KpSettings::kpAssert(1.0 - sweepA.t0 > 2.2250738585072014e-308);

  const double radius = proxyA.m_radius + proxyB.m_radius;
  const double tolerance = input.tolerance;

  // Drops the simplex of the previous pair; later passes of this call start from their own last
  // one.
  s_cache.count = 0;
  // Distances are measured between the cores; the radii enter through the target gap instead.
  s_distanceInput.useRadii = false;

  double alpha = 0.0;
  double target = 0.0;
  int32_t iter = 0;
  double result = 1.0;

  for (;;) {
    sweepA.getTransform(s_xfA, alpha);
    sweepB.getTransform(s_xfB, alpha);

    s_distanceInput.proxyA = &proxyA;
    s_distanceInput.proxyB = &proxyB;
    s_distanceInput.transformA = &s_xfA;
    s_distanceInput.transformB = &s_xfB;
    KpDistance::distance(s_distanceOutput, s_cache, s_distanceInput);

    // Overlapping hulls: report the fraction at which they overlap (0 at the start).
    if (s_distanceOutput.distance <= 0.0) {
      result = alpha;
      break;
    }

    s_fcn.initialize(s_cache, proxyA, s_xfA, proxyB, s_xfB);
    const double separation = s_fcn.evaluate(s_xfA, s_xfB);
    if (separation <= 0.0) {
      result = alpha;
      break;
    }

    if (iter == 0) {
      if (separation > radius) {
        // With radius 0.04 and tolerance 0.005 the target is max(0.035, 0.03) = 0.035, a slight
        // overlap of the rounded surfaces while the cores stay apart.
        target = KpMath::max(radius - tolerance, 0.75 * radius);
      } else {
        // Already inside the radii: aim slightly deeper than now, but keep a small positive core
        // gap.
        target = KpMath::max(separation - tolerance, 0.02 * radius);
      }
    }

    if (separation - target < 0.5 * tolerance) {
      result = iter == 0 ? 1.0 : alpha;
      break;
    }

    // Root search along the axis for the fraction where the separation reaches the target.
    double x1 = alpha;
    double f1 = separation;
    double x2 = 1.0;
    sweepA.getTransform(s_xfA, x2);
    sweepB.getTransform(s_xfB, x2);
    double f2 = s_fcn.evaluate(s_xfA, s_xfB);
    // Still at or beyond the target along this axis at the end of the step.
    if (f2 >= target) {
      result = 1.0;
      break;
    }

    double newAlpha = alpha;
    bool found = false;
    int32_t rootIter = 0;
    // The bracket keeps f1 above the target and f2 below it. Even passes bisect, which guarantees
    // shrinking; odd passes interpolate. For f1 = 0.9, f2 = -0.1 and target 0.1 on [0, 1],
    // interpolation gives 0.8.
    for (;;) {
      double x;
      if ((rootIter & 1) != 0) {
        x = x1 + (target - f1) * (x2 - x1) / (f2 - f1);
      } else {
        x = (x1 + x2) * 0.5;
      }
      sweepA.getTransform(s_xfA, x);
      sweepB.getTransform(s_xfB, x);
      const double f = s_fcn.evaluate(s_xfA, s_xfB);
      if (KpMath::abs(f - target) < 0.025 * tolerance) {
        newAlpha = x;
        found = true;
        break;
      }
      ++kp_toiRootIters;
      if (rootIter == kMaxRootIterations - 1) {
        // Records the full limit in the statistics; found stays false, which ends the outer loop
        // below.
        rootIter = kMaxRootIterations;
        break;
      }
      if (f > target) {
        x1 = x;
        f1 = f;
      } else {
        x2 = x;
        f2 = f;
      }
      ++rootIter;
    }
    if (rootIter > kp_toiMaxRootIters) kp_toiMaxRootIters = rootIter;

    // A failed search would repeat the same pass unchanged: stop at the fraction reached.
    if (!found) {
      result = alpha;
      break;
    }

    if (newAlpha < alpha) {
      result = alpha;
      break;
    }

    alpha = newAlpha;
    ++iter;
    ++kp_toiIters;
    if (iter == kMaxIterations) {
      result = alpha;
      break;
    }
  }

  if (iter > kp_toiMaxIters) kp_toiMaxIters = iter;
  return result;
}

}  // namespace physics
