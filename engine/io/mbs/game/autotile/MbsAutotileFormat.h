/*
 * Describes an autotile layout by its grid size, a list of MbsCorners and a list of integer flags.
 * A corners element is 32 bytes long, but the list field here takes 4.
 */
#pragma once
// Record view of MbsAutotileFormat: 24 bytes.
#include "engine/io/mbs/game/autotile/MbsCorners.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_AUTOTILE_FORMAT_FIELDS(F)  \
  F(Int, id, Id)                        \
  F(String, name, Name)                 \
  F(Int, across, Across)                \
  F(Int, down, Down)                    \
  F(List, corners, Corners, MbsCorners) \
  F(IntList, flags, Flags)

class MbsAutotileFormat : public MbsObject {
  KMBS_RECORD(MbsAutotileFormat, MBS_AUTOTILE_FORMAT, KMBS_AUTOTILE_FORMAT_FIELDS)
};

}  // namespace kettrin::io::mbs
