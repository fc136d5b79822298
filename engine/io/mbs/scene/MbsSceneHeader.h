/*
 * Carries just four fields that MbsScene has too, in 16 bytes instead of 113, without the scene's
 * lists and measurements.
 */
#pragma once
// Record view of MbsSceneHeader: 16 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_SCENE_HEADER_FIELDS(F)   \
  F(Int, id, Id)                      \
  F(String, name, Name)               \
  F(String, description, Description) \
  F(String, format, Format)

class MbsSceneHeader : public MbsObject {
  KMBS_RECORD(MbsSceneHeader, MBS_SCENE_HEADER, KMBS_SCENE_HEADER_FIELDS)
};

}  // namespace kettrin::io::mbs
