#pragma once
// Record view of MbsAttribute: 16 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_ATTRIBUTE_FIELDS(F) \
  F(Int, id, Id)                 \
  F(String, type, Type)          \
  F(Dynamic, value, Value)

class MbsAttribute : public MbsObject {
  KMBS_RECORD(MbsAttribute, MBS_ATTRIBUTE, KMBS_ATTRIBUTE_FIELDS)
};

}  // namespace kettrin::io::mbs
