#pragma once
// Record view of MbsCustomBlock: 49 bytes, the fields of MbsResource first.
// The record of a custom block.
#include "engine/io/mbs/MbsBlank.h"
#include "engine/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_CUSTOM_BLOCK_FIELDS(F) \
  F(String, blocktag, Blocktag)     \
  F(String, blocktype, Blocktype)   \
  F(String, code, Code)             \
  F(Bool, global, Global)           \
  F(String, gui, Gui)               \
  F(String, message, Message)       \
  F(String, returnType, ReturnType) \
  F(Int, snippetID, SnippetID)      \
  F(List, blanks, Blanks, MbsBlank)

class MbsCustomBlock : public MbsResource {
  KMBS_CHILD_RECORD(MbsCustomBlock, MBS_CUSTOM_BLOCK, MbsResource, KMBS_CUSTOM_BLOCK_FIELDS)
};

}  // namespace kettrin::io::mbs
