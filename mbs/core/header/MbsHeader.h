#pragma once
// The record at address 0 of every file: format version, type-table hash, where the stored type
// table and the string table lie, and the file's root value.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_MBS_HEADER_FIELDS(F)                \
  F(Int, version, Version)                       \
  F(Int, typeTableHash, TypeTableHash)           \
  F(Int, typeTablePointer, TypeTablePointer)     \
  F(Int, stringTablePointer, StringTablePointer) \
  F(Dynamic, root, Root)

class MbsHeader : public MbsObject {
  KMBS_RECORD(MbsHeader, MBS_HEADER, KMBS_MBS_HEADER_FIELDS)
};

}  // namespace kettrin::io::mbs
