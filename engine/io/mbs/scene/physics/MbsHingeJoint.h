#pragma once
// Record view of MbsHingeJoint: 35 bytes, the fields of MbsJoint first.
#include "engine/io/mbs/scene/physics/MbsJoint.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_HINGE_JOINT_FIELDS(F) \
  F(Bool, limit, Limit)            \
  F(Bool, motor, Motor)            \
  F(Float, lower, Lower)           \
  F(Float, upper, Upper)           \
  F(Float, torque, Torque)         \
  F(Float, speed, Speed)

class MbsHingeJoint : public MbsJoint {
  KMBS_CHILD_RECORD(MbsHingeJoint, MBS_HINGE_JOINT, MbsJoint, KMBS_HINGE_JOINT_FIELDS)
};

}  // namespace kettrin::io::mbs
