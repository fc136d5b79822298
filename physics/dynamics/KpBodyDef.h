#pragma once
// Initial values of a body; the body copies them and keeps no reference to the definition.
#include <cstdint>

#include "physics/common/math/KpVec2.h"

namespace physics {

class KpActor;

class KpBodyDef {
 public:
  int32_t type = 0;  // KpBody::kp_staticBody
  KpVec2 position;
  double angle = 0;
  KpVec2 linearVelocity;
  double angularVelocity = 0;
  double linearDamping = 0;
  double angularDamping = 0;
  bool allowSleep = true;
  bool awake = true;
  bool fixedRotation = false;
  bool bullet = false;
  bool active = true;
  KpActor* userData = nullptr;
  double inertiaScale = 1.0;
  int32_t groupID = 3;
  bool ignoreGravity = false;
  // Carried for the engine, which sets up mass and fixtures from them; the physics never reads them.
  double friction = 0;
  double bounciness = 0;
  double mass = 0;
  double aMass = 0;
};

}  // namespace physics
