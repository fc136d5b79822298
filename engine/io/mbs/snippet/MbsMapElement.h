#pragma once
// Record view of MbsMapElement: 12 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_MAP_ELEMENT_FIELDS(F) \
  F(String, key, Key)              \
  F(Dynamic, value, Value)

class MbsMapElement : public MbsObject {
  KMBS_RECORD(MbsMapElement, MBS_MAP_ELEMENT, KMBS_MAP_ELEMENT_FIELDS)
};

}  // namespace kettrin::io::mbs
