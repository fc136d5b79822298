/*
 * Defines the four fields that resource records such as MbsFont and MbsMusic inherit; a field
 * added here lengthens those records too.
 */
#pragma once
// Record view of MbsResource: 16 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_RESOURCE_FIELDS(F)       \
  F(Int, atlasID, AtlasID)            \
  F(String, description, Description) \
  F(Int, id, Id)                      \
  F(String, name, Name)

class MbsResource : public MbsObject {
  KMBS_RECORD(MbsResource, MBS_RESOURCE, KMBS_RESOURCE_FIELDS)
};

}  // namespace kettrin::io::mbs
