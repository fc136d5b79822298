/*
 * Holds four points inline, one per corner. Embed puts the whole MbsPoint into the record, which
 * gives 4 x 8 = 32 bytes, where a List field would take 4.
 */
#pragma once
// Record view of MbsCorners: 32 bytes.
#include "engine/io/mbs/shape/MbsPoint.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_CORNERS_FIELDS(F)               \
  F(Embed, topLeft, TopLeft, MbsPoint)       \
  F(Embed, topRight, TopRight, MbsPoint)     \
  F(Embed, bottomLeft, BottomLeft, MbsPoint) \
  F(Embed, bottomRight, BottomRight, MbsPoint)

class MbsCorners : public MbsObject {
  KMBS_RECORD(MbsCorners, MBS_CORNERS, KMBS_CORNERS_FIELDS)
};

}  // namespace kettrin::io::mbs
