#pragma once
// Record view of MbsInteractiveLayer: 34 bytes, the fields of MbsLayer first.
// A layer holding the tiles of the scene's tile file under its `id`, and the actors placed on it.
#include "engine/io/mbs/scene/layers/MbsLayer.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

#define KMBS_INTERACTIVE_LAYER_FIELDS(F) F(Int, color, Color)

class MbsInteractiveLayer : public MbsLayer {
  KMBS_CHILD_RECORD(MbsInteractiveLayer, MBS_INTERACTIVE_LAYER, MbsLayer, KMBS_INTERACTIVE_LAYER_FIELDS)
};

}  // namespace kettrin::io::mbs
