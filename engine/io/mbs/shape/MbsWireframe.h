#pragma once
// Record view of MbsWireframe: 12 bytes, the fields of MbsPolygon first.
#include "engine/io/mbs/shape/MbsPoint.h"
#include "engine/io/mbs/shape/MbsPolygon.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_WIREFRAME_FIELDS(F) F(Embed, position, Position, MbsPoint)

class MbsWireframe : public MbsPolygon {
  KMBS_CHILD_RECORD(MbsWireframe, MBS_WIREFRAME, MbsPolygon, KMBS_WIREFRAME_FIELDS)
};

}  // namespace kettrin::io::mbs
