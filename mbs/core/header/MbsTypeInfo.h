#pragma once
// One entry of a file's stored type table: a type's name, its parent's name, its field list and
// its size (the parent's fields included).
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_MBS_TYPE_INFO_FIELDS(F)   \
  F(String, name, Name)                \
  F(String, parent, Parent)            \
  F(Int, fieldsPointer, FieldsPointer) \
  F(Int, size, Size)

class MbsTypeInfo : public MbsObject {
  KMBS_RECORD(MbsTypeInfo, MBS_TYPE_INFO, KMBS_MBS_TYPE_INFO_FIELDS)
};

}  // namespace kettrin::io::mbs
