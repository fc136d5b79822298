/*
 * Lists the members of one atlas as integers; `members` takes 4 of the 13 bytes however many there
 * are.
 */
#pragma once
// Record view of MbsAtlas: 13 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_ATLAS_FIELDS(F)   \
  F(Int, id, Id)               \
  F(String, name, Name)        \
  F(IntList, members, Members) \
  F(Bool, allScenes, AllScenes)

class MbsAtlas : public MbsObject {
  KMBS_RECORD(MbsAtlas, MBS_ATLAS, KMBS_ATLAS_FIELDS)
};

}  // namespace kettrin::io::mbs
