/*
 * Gives a list of MbsPoint records an ID; the record stays at 8 bytes however many points the list
 * has.
 */
#pragma once
// Record view of MbsCollisionShape: 8 bytes.
#include "engine/io/mbs/shape/MbsPoint.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_COLLISION_SHAPE_FIELDS(F) \
  F(Int, id, Id)                       \
  F(List, points, Points, MbsPoint)

class MbsCollisionShape : public MbsObject {
  KMBS_RECORD(MbsCollisionShape, MBS_COLLISION_SHAPE, KMBS_COLLISION_SHAPE_FIELDS)
};

}  // namespace kettrin::io::mbs
