/*
 * Describes a shape attached to an animation, with its physical properties. `shape` is Dynamic, so
 * its record type comes from the data; it takes 8 of the 33 bytes.
 */
#pragma once
// Record view of MbsAnimShape: 33 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_ANIM_SHAPE_FIELDS(F)    \
  F(Dynamic, shape, Shape)           \
  F(Float, density, Density)         \
  F(Float, friction, Friction)       \
  F(Int, groupID, GroupID)           \
  F(Int, id, Id)                     \
  F(String, name, Name)              \
  F(Float, restitution, Restitution) \
  F(Bool, sensor, Sensor)

class MbsAnimShape : public MbsObject {
  KMBS_RECORD(MbsAnimShape, MBS_ANIM_SHAPE, KMBS_ANIM_SHAPE_FIELDS)
};

}  // namespace kettrin::io::mbs
