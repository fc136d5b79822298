#pragma once
// The engine's typedef set: the nine basic types, then the engine's 46 record types in the fixed
// order that gives each its typecode (9 to 54) in every data file. One shared set, made on first
// use and never reset. Header-only, so that the data tools write with it without the engine.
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

  static std::shared_ptr<Typedefs> get() {
    if (!instance) instance = std::make_shared<Typedefs>();
    return instance;
  }

  // The type-table hash every engine data file carries; a constant, not computed from the types.
  std::int32_t getHash() const override { return HASH; }

 protected:
  // The order is part of the file format: a type's position is its typecode.
  void addTypes() override {
    MbsResource::initializeType();
    add(MbsResource::MBS_RESOURCE);  // 9
    MbsBackground::initializeType();
    add(MbsBackground::MBS_BACKGROUND);  // 10
    MbsCustomBlock::initializeType();
    add(MbsCustomBlock::MBS_CUSTOM_BLOCK);  // 11
    MbsBlank::initializeType();
    add(MbsBlank::MBS_BLANK);  // 12
    MbsFont::initializeType();
    add(MbsFont::MBS_FONT);  // 13
    MbsMusic::initializeType();
    add(MbsMusic::MBS_MUSIC);  // 14
    MbsActorType::initializeType();
    add(MbsActorType::MBS_ACTOR_TYPE);  // 15
    MbsSprite::initializeType();
    add(MbsSprite::MBS_SPRITE);  // 16
    MbsAnimation::initializeType();
    add(MbsAnimation::MBS_ANIMATION);  // 17
    MbsAnimShape::initializeType();
    add(MbsAnimShape::MBS_ANIM_SHAPE);  // 18
    MbsGame::initializeType();
    add(MbsGame::MBS_GAME);  // 19
    MbsAtlas::initializeType();
    add(MbsAtlas::MBS_ATLAS);  // 20
    MbsCollisionShape::initializeType();
    add(MbsCollisionShape::MBS_COLLISION_SHAPE);  // 21
    MbsCollisionGroup::initializeType();
    add(MbsCollisionGroup::MBS_COLLISION_GROUP);  // 22
    MbsCollisionPair::initializeType();
    add(MbsCollisionPair::MBS_COLLISION_PAIR);  // 23
    MbsSceneHeader::initializeType();
    add(MbsSceneHeader::MBS_SCENE_HEADER);  // 24
    MbsTileset::initializeType();
    add(MbsTileset::MBS_TILESET);  // 25
    MbsTile::initializeType();
    add(MbsTile::MBS_TILE);  // 26
    MbsScene::initializeType();
    add(MbsScene::MBS_SCENE);  // 27
    MbsActorInstance::initializeType();
    add(MbsActorInstance::MBS_ACTOR_INSTANCE);  // 28
    MbsColorBackground::initializeType();
    add(MbsColorBackground::MBS_COLOR_BACKGROUND);  // 29
    MbsGradientBackground::initializeType();
    add(MbsGradientBackground::MBS_GRADIENT_BACKGROUND);  // 30
    MbsLayer::initializeType();
    add(MbsLayer::MBS_LAYER);  // 31
    MbsInteractiveLayer::initializeType();
    add(MbsInteractiveLayer::MBS_INTERACTIVE_LAYER);  // 32
    MbsImageBackground::initializeType();
    add(MbsImageBackground::MBS_IMAGE_BACKGROUND);  // 33
    MbsJoint::initializeType();
    add(MbsJoint::MBS_JOINT);  // 34
    MbsStickJoint::initializeType();
    add(MbsStickJoint::MBS_STICK_JOINT);  // 35
    MbsHingeJoint::initializeType();
    add(MbsHingeJoint::MBS_HINGE_JOINT);  // 36
    MbsSlidingJoint::initializeType();
    add(MbsSlidingJoint::MBS_SLIDING_JOINT);  // 37
    MbsRegion::initializeType();
    add(MbsRegion::MBS_REGION);  // 38
    MbsTerrainRegion::initializeType();
    add(MbsTerrainRegion::MBS_TERRAIN_REGION);  // 39
    MbsPoint::initializeType();
    add(MbsPoint::MBS_POINT);  // 40
    MbsShape::initializeType();
    add(MbsShape::MBS_SHAPE);  // 41
    MbsCircle::initializeType();
    add(MbsCircle::MBS_CIRCLE);  // 42
    MbsPolygon::initializeType();
    add(MbsPolygon::MBS_POLYGON);  // 43
    MbsPolyRegion::initializeType();
    add(MbsPolyRegion::MBS_POLY_REGION);  // 44
    MbsWireframe::initializeType();
    add(MbsWireframe::MBS_WIREFRAME);  // 45
    MbsSnippetDef::initializeType();
    add(MbsSnippetDef::MBS_SNIPPET_DEF);  // 46
    MbsAttributeDef::initializeType();
    add(MbsAttributeDef::MBS_ATTRIBUTE_DEF);  // 47
    MbsBlock::initializeType();
    add(MbsBlock::MBS_BLOCK);  // 48
    MbsEvent::initializeType();
    add(MbsEvent::MBS_EVENT);  // 49
    MbsSnippet::initializeType();
    add(MbsSnippet::MBS_SNIPPET);  // 50
    MbsAttribute::initializeType();
    add(MbsAttribute::MBS_ATTRIBUTE);  // 51
    MbsMapElement::initializeType();
    add(MbsMapElement::MBS_MAP_ELEMENT);  // 52
    MbsAutotileFormat::initializeType();
    add(MbsAutotileFormat::MBS_AUTOTILE_FORMAT);  // 53
    MbsCorners::initializeType();
    add(MbsCorners::MBS_CORNERS);  // 54
  }

 private:
  inline static std::shared_ptr<Typedefs> instance;
};

}  // namespace kettrin::io::mbs
