#pragma once
// Tuning values of the physics engine, the friction and restitution mixing rules and the
// assertion used for broken internal preconditions.
#include <cmath>
#include <cstdint>

namespace physics {

class KpSettings {
 public:
  static constexpr const char* VERSION = "1.0";
  static constexpr double kp_pi = 3.141592653589793;
  static constexpr int32_t kp_maxManifoldPoints = 2;
  // Largest vertex count a polygon accepts; sizes every per-polygon scratch array.
  static constexpr int32_t kp_maxPolygonVertices = 32;
  static constexpr double kp_aabbExtension = 0.1;
  static constexpr double kp_aabbMultiplier = 2.0;
  static constexpr double kp_linearSlop = 0.005;
  static constexpr double kp_polygonRadius = 0.01;
  static constexpr double kp_angularSlop = kp_pi * 0.011111111111111112;
  static constexpr double kp_toiSlop = 0.04;
  static constexpr int32_t kp_maxTOIContactsPerIsland = 32;
  static constexpr int32_t kp_maxTOIJointsPerIsland = 32;
  static constexpr double kp_velocityThreshold = 1.0;
  static constexpr double kp_maxLinearCorrection = 0.2;
  static constexpr double kp_maxAngularCorrection = kp_pi * 0.044444444444444446;
  static constexpr double kp_maxTranslation = 2.0;
  static constexpr double kp_maxTranslationSquared = 4.0;
  static constexpr double kp_maxRotation = kp_pi * 0.5;
  static constexpr double kp_maxRotationSquared = kp_maxRotation * kp_maxRotation;
  static constexpr double kp_contactBaumgarte = 0.2;

  // Square root of the product; no clamping (a negative product gives NaN).
  static double kpMixFriction(double friction1, double friction2) { return std::sqrt(friction1 * friction2); }
  // The first value when strictly greater than the second, else the second.
  static double kpMixRestitution(double restitution1, double restitution2) {
    return restitution1 > restitution2 ? restitution1 : restitution2;
  }

  static constexpr double kp_timeToSleep = 0.5;
  static constexpr double kp_linearSleepTolerance = 0.01;
  static constexpr double kp_angularSleepTolerance = kp_pi * 0.011111111111111112;

  // Throws std::runtime_error("Assertion Failed") when the condition is false.
  static void kpAssert(bool condition) {
    if (!condition) [[unlikely]] assertionFailed();
  }
  // Throws "Assertion Failed".
  [[noreturn]] static void assertionFailed();
};

}  // namespace physics
