/*
 * Defines what the stick, hinge and sliding joints share: an ID, a name, two actors and a
 * collision flag.
 */
#pragma once
// Record view of MbsJoint: 17 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_JOINT_FIELDS(F) \
  F(Int, id, Id)             \
  F(String, name, Name)      \
  F(Int, actor1, Actor1)     \
  F(Int, actor2, Actor2)     \
  F(Bool, collide, Collide)

class MbsJoint : public MbsObject {
  KMBS_RECORD(MbsJoint, MBS_JOINT, KMBS_JOINT_FIELDS)
};

}  // namespace kettrin::io::mbs
