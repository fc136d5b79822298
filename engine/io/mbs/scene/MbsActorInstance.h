/*
 * Describes one actor placed in a scene, with its angle, scale, group and its own list of
 * MbsSnippet records.
 */
#pragma once
// Record view of MbsActorInstance: 45 bytes.
#include "engine/io/mbs/snippet/MbsSnippet.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// Eleven fields of 4 bytes and one Bool of 1 give the 45 bytes, so the record has no padding.
#define KMBS_ACTOR_INSTANCE_FIELDS(F) \
  F(Float, angle, Angle)              \
  F(Int, aid, Aid)                    \
  F(Bool, customized, Customized)     \
  F(Int, groupID, GroupID)            \
  F(Int, id, Id)                      \
  F(String, name, Name)               \
  F(Float, scaleX, ScaleX)            \
  F(Float, scaleY, ScaleY)            \
  F(Int, x, X)                        \
  F(Int, y, Y)                        \
  F(Int, z, Z)                        \
  F(List, snippets, Snippets, MbsSnippet)

class MbsActorInstance : public MbsObject {
  KMBS_RECORD(MbsActorInstance, MBS_ACTOR_INSTANCE, KMBS_ACTOR_INSTANCE_FIELDS)
};

}  // namespace kettrin::io::mbs
