/*
 * The field list is the whole definition: the record macro turns it into the class.
 */
#pragma once
// Record view of MbsEvent: 18 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// Four 4-byte fields and two one-byte bools give 18, so nothing is padded.
#define KMBS_EVENT_FIELDS(F)          \
  F(String, displayName, DisplayName) \
  F(Bool, enabled, Enabled)           \
  F(Int, id, Id)                      \
  F(String, name, Name)               \
  F(Int, order, Order)                \
  F(Bool, repeats, Repeats)

class MbsEvent : public MbsObject {
  KMBS_RECORD(MbsEvent, MBS_EVENT, KMBS_EVENT_FIELDS)
};

}  // namespace kettrin::io::mbs
