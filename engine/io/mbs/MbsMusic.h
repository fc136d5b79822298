#pragma once
// Record view of MbsMusic: 30 bytes, the fields of MbsResource first.
// The record of a sound resource (sound effect or music).
#include "engine/io/mbs/MbsResource.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_MUSIC_FIELDS(F) \
  F(Bool, loop, Loop)        \
  F(Int, pan, Pan)           \
  F(Bool, stream, Stream)    \
  F(String, type, Type)      \
  F(Int, volume, Volume)

class MbsMusic : public MbsResource {
  KMBS_CHILD_RECORD(MbsMusic, MBS_MUSIC, MbsResource, KMBS_MUSIC_FIELDS)
};

}  // namespace kettrin::io::mbs
