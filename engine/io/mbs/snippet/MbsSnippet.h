/*
 * One field list feeds the record macro, and its list elements are MbsAttribute records.
 */
#pragma once
// Record view of MbsSnippet: 9 bytes.
#include "engine/io/mbs/snippet/MbsAttribute.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// 1 + 4 + 4 bytes, unpadded.
#define KMBS_SNIPPET_FIELDS(F) \
  F(Bool, enabled, Enabled)    \
  F(Int, id, Id)               \
  F(List, properties, Properties, MbsAttribute)

class MbsSnippet : public MbsObject {
  KMBS_RECORD(MbsSnippet, MBS_SNIPPET, KMBS_SNIPPET_FIELDS)
};

}  // namespace kettrin::io::mbs
