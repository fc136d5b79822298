#pragma once
// One field of a stored type: its name, the name of its type and its offset in the record.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_MBS_FIELD_INFO_FIELDS(F) \
  F(String, name, Name)               \
  F(String, type, Type)               \
  F(Int, fieldAddress, FieldAddress)

class MbsFieldInfo : public MbsObject {
  KMBS_RECORD(MbsFieldInfo, MBS_FIELD_INFO, KMBS_MBS_FIELD_INFO_FIELDS)
};

}  // namespace kettrin::io::mbs
