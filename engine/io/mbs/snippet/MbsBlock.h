#pragma once
// Record view of MbsBlock: 12 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_BLOCK_FIELDS(F) \
  F(String, type, Type)      \
  F(Int, id, Id)             \
  F(Int, blockID, BlockID)

class MbsBlock : public MbsObject {
  KMBS_RECORD(MbsBlock, MBS_BLOCK, KMBS_BLOCK_FIELDS)
};

}  // namespace kettrin::io::mbs
