#pragma once
// Record view of MbsStickJoint: 25 bytes, the fields of MbsJoint first.
#include "engine/io/mbs/scene/physics/MbsJoint.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_STICK_JOINT_FIELDS(F) \
  F(Float, damping, Damping)       \
  F(Float, frequency, Frequency)

class MbsStickJoint : public MbsJoint {
  KMBS_CHILD_RECORD(MbsStickJoint, MBS_STICK_JOINT, MbsJoint, KMBS_STICK_JOINT_FIELDS)
};

}  // namespace kettrin::io::mbs
