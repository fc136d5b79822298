/*
 * Extends MbsJoint with the limits and motor of a sliding joint, which has `force` where the hinge
 * joint has `torque`. Two Bools and six Floats add 26 bytes to the inherited 17.
 */
#pragma once
// Record view of MbsSlidingJoint: 43 bytes, the fields of MbsJoint first.
#include "engine/io/mbs/scene/physics/MbsJoint.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_SLIDING_JOINT_FIELDS(F) \
  F(Bool, limit, Limit)              \
  F(Bool, motor, Motor)              \
  F(Float, lower, Lower)             \
  F(Float, upper, Upper)             \
  F(Float, force, Force)             \
  F(Float, speed, Speed)             \
  F(Float, x, X)                     \
  F(Float, y, Y)

class MbsSlidingJoint : public MbsJoint {
  KMBS_CHILD_RECORD(MbsSlidingJoint, MBS_SLIDING_JOINT, MbsJoint, KMBS_SLIDING_JOINT_FIELDS)
};

}  // namespace kettrin::io::mbs
