/*
 * Gathers game-wide data into six typed lists, from collision shapes and atlases to game
 * attributes. It has no scalar fields, so its 24 bytes are six list fields of 4.
 */
#pragma once
// Record view of MbsGame: 24 bytes.
#include "engine/io/mbs/game/MbsAtlas.h"
#include "engine/io/mbs/game/MbsCollisionGroup.h"
#include "engine/io/mbs/game/MbsCollisionPair.h"
#include "engine/io/mbs/game/MbsCollisionShape.h"
#include "engine/io/mbs/game/autotile/MbsAutotileFormat.h"
#include "engine/io/mbs/snippet/MbsMapElement.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// `groups` holds the groups themselves, while `cgroups` holds MbsCollisionPair records, which name
// two groups each.
#define KMBS_GAME_FIELDS(F)                                    \
  F(List, shapes, Shapes, MbsCollisionShape)                   \
  F(List, atlases, Atlases, MbsAtlas)                          \
  F(List, autotileFormats, AutotileFormats, MbsAutotileFormat) \
  F(List, groups, Groups, MbsCollisionGroup)                   \
  F(List, cgroups, Cgroups, MbsCollisionPair)                  \
  F(List, gameAttributes, GameAttributes, MbsMapElement)

class MbsGame : public MbsObject {
  KMBS_RECORD(MbsGame, MBS_GAME, KMBS_GAME_FIELDS)
};

}  // namespace kettrin::io::mbs
