/*
 * Defines the fields shared by the layers of a scene. MbsInteractiveLayer and MbsImageBackground
 * put their own fields after these 30 bytes, reaching 34 and 35, so a change here alters both.
 */
#pragma once
// Record view of MbsLayer: 30 bytes.
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_LAYER_FIELDS(F)             \
  F(Int, id, Id)                         \
  F(String, name, Name)                  \
  F(Int, order, Order)                   \
  F(Int, opacity, Opacity)               \
  F(String, blendmode, Blendmode)        \
  F(Float, scrollFactorX, ScrollFactorX) \
  F(Float, scrollFactorY, ScrollFactorY) \
  F(Bool, visible, Visible)              \
  F(Bool, locked, Locked)

class MbsLayer : public MbsObject {
  KMBS_RECORD(MbsLayer, MBS_LAYER, KMBS_LAYER_FIELDS)
};

}  // namespace kettrin::io::mbs
