#pragma once
// The engine's typedef set: the nine basic types, then the engine's 46 record types in the fixed
// order that gives each its typecode (9 to 54) in every data file. One shared set, made on first
// use and never reset. A library of its own, so that the data tools write with it without the
// engine; the set is made in one file, not in every file that asks for it.
#include <memory>

#include "engine/io/mbs/MbsBackground.h"
#include "engine/io/mbs/MbsBlank.h"
#include "engine/io/mbs/MbsCustomBlock.h"
#include "engine/io/mbs/MbsFont.h"
#include "engine/io/mbs/MbsMusic.h"
#include "engine/io/mbs/MbsResource.h"
#include "engine/io/mbs/actortype/MbsActorType.h"
#include "engine/io/mbs/actortype/MbsAnimShape.h"
#include "engine/io/mbs/actortype/MbsAnimation.h"
#include "engine/io/mbs/actortype/MbsSprite.h"
#include "engine/io/mbs/game/MbsAtlas.h"
#include "engine/io/mbs/game/MbsCollisionGroup.h"
#include "engine/io/mbs/game/MbsCollisionPair.h"
#include "engine/io/mbs/game/MbsCollisionShape.h"
#include "engine/io/mbs/game/MbsGame.h"
#include "engine/io/mbs/game/autotile/MbsAutotileFormat.h"
#include "engine/io/mbs/game/autotile/MbsCorners.h"
#include "engine/io/mbs/scene/MbsActorInstance.h"
#include "engine/io/mbs/scene/MbsScene.h"
#include "engine/io/mbs/scene/MbsSceneHeader.h"
#include "engine/io/mbs/scene/MbsTile.h"
#include "engine/io/mbs/scene/MbsTileset.h"
#include "engine/io/mbs/scene/layers/MbsColorBackground.h"
#include "engine/io/mbs/scene/layers/MbsGradientBackground.h"
#include "engine/io/mbs/scene/layers/MbsImageBackground.h"
#include "engine/io/mbs/scene/layers/MbsInteractiveLayer.h"
#include "engine/io/mbs/scene/layers/MbsLayer.h"
#include "engine/io/mbs/scene/physics/MbsHingeJoint.h"
#include "engine/io/mbs/scene/physics/MbsJoint.h"
#include "engine/io/mbs/scene/physics/MbsRegion.h"
#include "engine/io/mbs/scene/physics/MbsSlidingJoint.h"
#include "engine/io/mbs/scene/physics/MbsStickJoint.h"
#include "engine/io/mbs/scene/physics/MbsTerrainRegion.h"
#include "engine/io/mbs/shape/MbsCircle.h"
#include "engine/io/mbs/shape/MbsPoint.h"
#include "engine/io/mbs/shape/MbsPolyRegion.h"
#include "engine/io/mbs/shape/MbsPolygon.h"
#include "engine/io/mbs/shape/MbsShape.h"
#include "engine/io/mbs/shape/MbsWireframe.h"
#include "engine/io/mbs/snippet/MbsAttribute.h"
#include "engine/io/mbs/snippet/MbsAttributeDef.h"
#include "engine/io/mbs/snippet/MbsBlock.h"
#include "engine/io/mbs/snippet/MbsEvent.h"
#include "engine/io/mbs/snippet/MbsMapElement.h"
#include "engine/io/mbs/snippet/MbsSnippet.h"
#include "engine/io/mbs/snippet/MbsSnippetDef.h"
#include "mbs/core/MbsTypedefSet.h"

namespace kettrin::io::mbs {

class Typedefs : public MbsTypedefSet {
 public:
  static constexpr std::int32_t HASH = 0x576A7678;

  static std::shared_ptr<Typedefs> get();

  // The type-table hash every engine data file carries; a constant, not computed from the types.
  std::int32_t getHash() const override;

 protected:
  // The order is part of the file format: a type's position is its typecode.
  void addTypes() override;

 private:
  static std::shared_ptr<Typedefs> instance;
};

}  // namespace kettrin::io::mbs
