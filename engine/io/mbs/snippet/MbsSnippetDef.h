/*
 * Ties the records of this directory together: one field list makes the class, and three of its
 * fields are lists of MbsAttributeDef, MbsBlock and MbsEvent records.
 */
#pragma once
// Record view of MbsSnippetDef: 50 bytes.
#include "engine/io/mbs/snippet/MbsAttributeDef.h"
#include "engine/io/mbs/snippet/MbsBlock.h"
#include "engine/io/mbs/snippet/MbsEvent.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// Each list takes 4 bytes here whatever its length, like a string or an int: twelve such fields
// and two one-byte bools give 50, without padding.
#define KMBS_SNIPPET_DEF_FIELDS(F)                 \
  F(Bool, attachedEvent, AttachedEvent)            \
  F(Int, actorID, ActorID)                         \
  F(String, classname, Classname)                  \
  F(String, description, Description)              \
  F(Bool, design, Design)                          \
  F(Int, drawOrder, DrawOrder)                     \
  F(Int, id, Id)                                   \
  F(String, name, Name)                            \
  F(String, packageName, PackageName)              \
  F(Int, sceneID, SceneID)                         \
  F(String, type, Type)                            \
  F(List, attributes, Attributes, MbsAttributeDef) \
  F(List, blocks, Blocks, MbsBlock)                \
  F(List, events, Events, MbsEvent)

class MbsSnippetDef : public MbsObject {
  KMBS_RECORD(MbsSnippetDef, MBS_SNIPPET_DEF, KMBS_SNIPPET_DEF_FIELDS)
};

}  // namespace kettrin::io::mbs
