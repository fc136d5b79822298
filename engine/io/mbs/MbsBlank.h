#pragma once
// Record view of MbsBlank: 8 bytes.
// One blank of a custom block.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_BLANK_FIELDS(F) \
  F(String, name, Name)      \
  F(String, type, Type)

class MbsBlank : public MbsObject {
  KMBS_RECORD(MbsBlank, MBS_BLANK, KMBS_BLANK_FIELDS)
};

}  // namespace kettrin::io::mbs
