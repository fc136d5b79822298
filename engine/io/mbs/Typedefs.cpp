/*
 * Builds the one shared table that gives each engine record type its typecode. `get` makes the set
 * on the first call and hands out the same shared pointer afterwards, while `addTypes` registers
 * the record types one by one. Each registration is a pair of calls, `initializeType` and then
 * `add` on the type's static member, and the place in that sequence decides the number. `getHash`
 * returns a fixed value that does not follow changes to the list.
 */
#include "engine/io/mbs/Typedefs.h"

namespace kettrin::io::mbs {

// Empty until the first `get`; the reference held here keeps the set alive even when no caller
// still holds one.
std::shared_ptr<Typedefs> Typedefs::instance;

std::shared_ptr<Typedefs> Typedefs::get() {
  if (!instance) instance = std::make_shared<Typedefs>();
  return instance;
}

// Changing the list in `addTypes` or the fields of a record leaves this value as it was; HASH has
// to be edited by hand if it is to differ.
std::int32_t Typedefs::getHash() const { return HASH; }

// The order is part of the file format: a type's position is its typecode.
void Typedefs::addTypes() {
  // The nine basic types hold 0 to 8, so this first `add` gives 9 and the 46th gives 9 + 45 = 54.
  // A type inserted midway would raise the code of each one after it and break existing data
  // files; one appended after MbsCorners would get 55 and move nothing.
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
  // MbsLayer comes before the two records that extend it, as MbsResource and MbsJoint come before
  // theirs.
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
  // MbsCorners embeds MbsPoint, which is already registered by now, as 40.
  MbsCorners::initializeType();
  add(MbsCorners::MBS_CORNERS);  // 54
}

}  // namespace kettrin::io::mbs
