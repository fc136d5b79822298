/*
 * A single field list gives the record macro all it needs to build this class, which adds no code
 * of its own.
 */
#pragma once
// Record view of MbsAttributeDef: 37 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// Five strings, two ints at 4 bytes each, the 8-byte dynamic and the one-byte bool give 37, with
// no padding.
#define KMBS_ATTRIBUTE_DEF_FIELDS(F)     \
  F(String, type, Type)                  \
  F(Dynamic, defaultValue, DefaultValue) \
  F(String, description, Description)    \
  F(String, dropdown, Dropdown)          \
  F(String, fullname, Fullname)          \
  F(Bool, hidden, Hidden)                \
  F(Int, id, Id)                         \
  F(String, name, Name)                  \
  F(Int, order, Order)

class MbsAttributeDef : public MbsObject {
  KMBS_RECORD(MbsAttributeDef, MBS_ATTRIBUTE_DEF, KMBS_ATTRIBUTE_DEF_FIELDS)
};

}  // namespace kettrin::io::mbs
