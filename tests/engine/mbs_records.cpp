/*
 * Checks MBS record types from two sides: the layout their type set declares, and the values that
 * come back after a write and a read. Two tables drive the tests: typeRows for typecodes, sizes,
 * parents and offsets, and roundTrips for a pair of lambdas per record type. The static type and
 * field pointers go with the set from Typedefs::get(), so that call comes before they are read. In
 * a round trip a writer view allocates and fills a record, its address passes through the test,
 * and a reader view over the written bytes is pointed at it before its getters run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/io/mbs/Typedefs.h"
#include "mbs/io/MbsReader.h"
#include "tools/mbswriter/MbsWriter.h"

using namespace kettrin::io::mbs;

namespace {

// Expected layout of one record type, held as literals so that a changed layout shows up as a
// mismatch instead of moving the expectation along with it. The pointers are borrowed from the
// type set; a row owns none of them.
struct TypeRow {
  // Position of the type in the set. Record types start at 9 because positions 0 to 8 hold the
  // basic types, and they end at 54.
  std::int32_t typecode;
  // Compared by address, so a second type object with the same content would not pass.
  const ComposedType* type;
  // Serves twice: as the expected getName() result and as the label on the other failure messages
  // for this row.
  const char* name;
  // Byte size of a whole record, with the parent's bytes included and no padding. MbsMusic has 16
  // from MbsResource, then 1 + 4 + 1 + 4 + 4 of its own, which makes 30.
  std::int32_t size;
  // Null for a type that extends nothing. Otherwise the direct parent, not the root of the chain:
  // MbsPolyRegion names MbsPolygon here, not MbsShape.
  const ComposedType* parent;
  // Offsets count from the start of the record, not from the end of the parent's part, so the
  // first own field of MbsFont is at 16. Inherited fields are left out because getFields() is
  // compared with this list one to one. It is empty for MbsShape.
  std::vector<std::pair<const MbsField*, std::int32_t>> offsets;  // own fields, in order
};

// Builds the expected layouts. Fields are packed in order: a bool takes 1 byte; an int, float,
// string or list takes 4; a dynamic value takes 8; a nested MbsPoint lies inline with its 8 bytes.
// Changing a field therefore moves what follows it, in children too. One more 4-byte field in
// MbsLayer would move MbsInteractiveLayer::color from 30 to 34 and raise that type's size from 34
// to 38.
std::vector<TypeRow> typeRows() {
  // The result is dropped because the call is made for its side effect. The rows below copy the
  // static type and field pointers by value, so these have to be set before the list is built. A
  // type pointer that was still null would stop the layout test at its ASSERT_NE.
  Typedefs::get();
  // Rows stand in typecode order from 9 to 54, though the test looks types up by code and depends
  // on the number of rows, not their order. Parents add up along the chain: MbsPolyRegion is 0
  // bytes from MbsShape, 4 from MbsPolygon and 8 of its own, so 12. The names do not show the
  // parent: MbsImageBackground extends MbsLayer, MbsBackground extends MbsResource, and
  // MbsColorBackground extends nothing.
  return {
      {9,
       MbsResource::MBS_RESOURCE,
       "MbsResource",
       16,
       nullptr,
       {{MbsResource::atlasID, 0}, {MbsResource::description, 4}, {MbsResource::id, 8}, {MbsResource::name, 12}}},
      {10,
       MbsBackground::MBS_BACKGROUND,
       "MbsBackground",
       51,
       MbsResource::MBS_RESOURCE,
       {{MbsBackground::readableImages, 16},
        {MbsBackground::durations, 17},
        {MbsBackground::height, 21},
        {MbsBackground::numFrames, 25},
        {MbsBackground::repeats, 29},
        {MbsBackground::resized, 30},
        {MbsBackground::width, 31},
        {MbsBackground::xParallaxFactor, 35},
        {MbsBackground::xVelocity, 39},
        {MbsBackground::yParallaxFactor, 43},
        {MbsBackground::yVelocity, 47}}},
      {11,
       MbsCustomBlock::MBS_CUSTOM_BLOCK,
       "MbsCustomBlock",
       49,
       MbsResource::MBS_RESOURCE,
       {{MbsCustomBlock::blocktag, 16},
        {MbsCustomBlock::blocktype, 20},
        {MbsCustomBlock::code, 24},
        {MbsCustomBlock::global, 28},
        {MbsCustomBlock::gui, 29},
        {MbsCustomBlock::message, 33},
        {MbsCustomBlock::returnType, 37},
        {MbsCustomBlock::snippetID, 41},
        {MbsCustomBlock::blanks, 45}}},
      {12, MbsBlank::MBS_BLANK, "MbsBlank", 8, nullptr, {{MbsBlank::name, 0}, {MbsBlank::type, 4}}},
      {13,
       MbsFont::MBS_FONT,
       "MbsFont",
       34,
       MbsResource::MBS_RESOURCE,
       {{MbsFont::alphabet, 16},
        {MbsFont::readableImages, 20},
        {MbsFont::height, 21},
        {MbsFont::offsets, 25},
        {MbsFont::prerendered, 29},
        {MbsFont::rowHeight, 30}}},
      {14,
       MbsMusic::MBS_MUSIC,
       "MbsMusic",
       30,
       MbsResource::MBS_RESOURCE,
       {{MbsMusic::loop, 16},
        {MbsMusic::pan, 17},
        {MbsMusic::stream, 21},
        {MbsMusic::type, 22},
        {MbsMusic::volume, 26}}},
      {15,
       MbsActorType::MBS_ACTOR_TYPE,
       "MbsActorType",
       70,
       MbsResource::MBS_RESOURCE,
       {{MbsActorType::angularDamping, 16},
        {MbsActorType::autoScale, 20},
        {MbsActorType::bodyType, 21},
        {MbsActorType::continuous, 25},
        {MbsActorType::eventSnippetID, 26},
        {MbsActorType::fixedRotation, 30},
        {MbsActorType::friction, 31},
        {MbsActorType::groupID, 35},
        {MbsActorType::ignoreGravity, 39},
        {MbsActorType::inertia, 40},
        {MbsActorType::linearDamping, 44},
        {MbsActorType::mass, 48},
        {MbsActorType::pausable, 52},
        {MbsActorType::physicsMode, 53},
        {MbsActorType::restitution, 57},
        {MbsActorType::sprite, 61},
        {MbsActorType::isStatic, 65},
        {MbsActorType::snippets, 66}}},
      {16,
       MbsSprite::MBS_SPRITE,
       "MbsSprite",
       33,
       MbsResource::MBS_RESOURCE,
       {{MbsSprite::defaultAnimation, 16},
        {MbsSprite::readableImages, 20},
        {MbsSprite::height, 21},
        {MbsSprite::width, 25},
        {MbsSprite::animations, 29}}},
      {17,
       MbsAnimation::MBS_ANIMATION,
       "MbsAnimation",
       50,
       nullptr,
       {{MbsAnimation::across, 0},
        {MbsAnimation::down, 4},
        {MbsAnimation::durations, 8},
        {MbsAnimation::height, 12},
        {MbsAnimation::id, 16},
        {MbsAnimation::loop, 20},
        {MbsAnimation::name, 21},
        {MbsAnimation::numFrames, 25},
        {MbsAnimation::originX, 29},
        {MbsAnimation::originY, 33},
        {MbsAnimation::sync, 37},
        {MbsAnimation::version, 38},
        {MbsAnimation::width, 42},
        {MbsAnimation::shapes, 46}}},
      {18,
       MbsAnimShape::MBS_ANIM_SHAPE,
       "MbsAnimShape",
       33,
       nullptr,
       {{MbsAnimShape::shape, 0},
        {MbsAnimShape::density, 8},
        {MbsAnimShape::friction, 12},
        {MbsAnimShape::groupID, 16},
        {MbsAnimShape::id, 20},
        {MbsAnimShape::name, 24},
        {MbsAnimShape::restitution, 28},
        {MbsAnimShape::sensor, 32}}},
      {19,
       MbsGame::MBS_GAME,
       "MbsGame",
       24,
       nullptr,
       {{MbsGame::shapes, 0},
        {MbsGame::atlases, 4},
        {MbsGame::autotileFormats, 8},
        {MbsGame::groups, 12},
        {MbsGame::cgroups, 16},
        {MbsGame::gameAttributes, 20}}},
      {20,
       MbsAtlas::MBS_ATLAS,
       "MbsAtlas",
       13,
       nullptr,
       {{MbsAtlas::id, 0}, {MbsAtlas::name, 4}, {MbsAtlas::members, 8}, {MbsAtlas::allScenes, 12}}},
      {21,
       MbsCollisionShape::MBS_COLLISION_SHAPE,
       "MbsCollisionShape",
       8,
       nullptr,
       {{MbsCollisionShape::id, 0}, {MbsCollisionShape::points, 4}}},
      {22,
       MbsCollisionGroup::MBS_COLLISION_GROUP,
       "MbsCollisionGroup",
       8,
       nullptr,
       {{MbsCollisionGroup::id, 0}, {MbsCollisionGroup::name, 4}}},
      {23,
       MbsCollisionPair::MBS_COLLISION_PAIR,
       "MbsCollisionPair",
       8,
       nullptr,
       {{MbsCollisionPair::group1, 0}, {MbsCollisionPair::group2, 4}}},
      {24,
       MbsSceneHeader::MBS_SCENE_HEADER,
       "MbsSceneHeader",
       16,
       nullptr,
       {{MbsSceneHeader::id, 0},
        {MbsSceneHeader::name, 4},
        {MbsSceneHeader::description, 8},
        {MbsSceneHeader::format, 12}}},
      {25,
       MbsTileset::MBS_TILESET,
       "MbsTileset",
       37,
       MbsResource::MBS_RESOURCE,
       {{MbsTileset::across, 16},
        {MbsTileset::down, 20},
        {MbsTileset::readableImages, 24},
        {MbsTileset::tileWidth, 25},
        {MbsTileset::tileHeight, 29},
        {MbsTileset::tiles, 33}}},
      {26,
       MbsTile::MBS_TILE,
       "MbsTile",
       32,
       nullptr,
       {{MbsTile::collision, 0},
        {MbsTile::metadata, 4},
        {MbsTile::durations, 8},
        {MbsTile::frames, 12},
        {MbsTile::id, 16},
        {MbsTile::order, 20},
        {MbsTile::autotile, 24},
        {MbsTile::autotileMerge, 28}}},
      {27,
       MbsScene::MBS_SCENE,
       "MbsScene",
       113,
       nullptr,
       {{MbsScene::retainAtlases, 0},
        {MbsScene::depth, 1},
        {MbsScene::description, 5},
        {MbsScene::eventSnippetID, 9},
        {MbsScene::extendedHeight, 13},
        {MbsScene::extendedWidth, 17},
        {MbsScene::extendedX, 21},
        {MbsScene::extendedY, 25},
        {MbsScene::format, 29},
        {MbsScene::gravityX, 33},
        {MbsScene::gravityY, 37},
        {MbsScene::height, 41},
        {MbsScene::id, 45},
        {MbsScene::name, 49},
        {MbsScene::revision, 53},
        {MbsScene::savecount, 57},
        {MbsScene::tileDepth, 61},
        {MbsScene::tileHeight, 65},
        {MbsScene::tileWidth, 69},
        {MbsScene::type, 73},
        {MbsScene::width, 77},
        {MbsScene::actorInstances, 81},
        {MbsScene::atlasMembers, 85},
        {MbsScene::layers, 89},
        {MbsScene::joints, 93},
        {MbsScene::regions, 97},
        {MbsScene::snippets, 101},
        {MbsScene::terrain, 105},
        {MbsScene::terrainRegions, 109}}},
      {28,
       MbsActorInstance::MBS_ACTOR_INSTANCE,
       "MbsActorInstance",
       45,
       nullptr,
       {{MbsActorInstance::angle, 0},
        {MbsActorInstance::aid, 4},
        {MbsActorInstance::customized, 8},
        {MbsActorInstance::groupID, 9},
        {MbsActorInstance::id, 13},
        {MbsActorInstance::name, 17},
        {MbsActorInstance::scaleX, 21},
        {MbsActorInstance::scaleY, 25},
        {MbsActorInstance::x, 29},
        {MbsActorInstance::y, 33},
        {MbsActorInstance::z, 37},
        {MbsActorInstance::snippets, 41}}},
      {29,
       MbsColorBackground::MBS_COLOR_BACKGROUND,
       "MbsColorBackground",
       4,
       nullptr,
       {{MbsColorBackground::color, 0}}},
      {30,
       MbsGradientBackground::MBS_GRADIENT_BACKGROUND,
       "MbsGradientBackground",
       8,
       nullptr,
       {{MbsGradientBackground::color1, 0}, {MbsGradientBackground::color2, 4}}},
      {31,
       MbsLayer::MBS_LAYER,
       "MbsLayer",
       30,
       nullptr,
       {{MbsLayer::id, 0},
        {MbsLayer::name, 4},
        {MbsLayer::order, 8},
        {MbsLayer::opacity, 12},
        {MbsLayer::blendmode, 16},
        {MbsLayer::scrollFactorX, 20},
        {MbsLayer::scrollFactorY, 24},
        {MbsLayer::visible, 28},
        {MbsLayer::locked, 29}}},
      {32,
       MbsInteractiveLayer::MBS_INTERACTIVE_LAYER,
       "MbsInteractiveLayer",
       34,
       MbsLayer::MBS_LAYER,
       {{MbsInteractiveLayer::color, 30}}},
      {33,
       MbsImageBackground::MBS_IMAGE_BACKGROUND,
       "MbsImageBackground",
       35,
       MbsLayer::MBS_LAYER,
       {{MbsImageBackground::resourceID, 30}, {MbsImageBackground::customScroll, 34}}},
      {34,
       MbsJoint::MBS_JOINT,
       "MbsJoint",
       17,
       nullptr,
       {{MbsJoint::id, 0},
        {MbsJoint::name, 4},
        {MbsJoint::actor1, 8},
        {MbsJoint::actor2, 12},
        {MbsJoint::collide, 16}}},
      {35,
       MbsStickJoint::MBS_STICK_JOINT,
       "MbsStickJoint",
       25,
       MbsJoint::MBS_JOINT,
       {{MbsStickJoint::damping, 17}, {MbsStickJoint::frequency, 21}}},
      {36,
       MbsHingeJoint::MBS_HINGE_JOINT,
       "MbsHingeJoint",
       35,
       MbsJoint::MBS_JOINT,
       {{MbsHingeJoint::limit, 17},
        {MbsHingeJoint::motor, 18},
        {MbsHingeJoint::lower, 19},
        {MbsHingeJoint::upper, 23},
        {MbsHingeJoint::torque, 27},
        {MbsHingeJoint::speed, 31}}},
      {37,
       MbsSlidingJoint::MBS_SLIDING_JOINT,
       "MbsSlidingJoint",
       43,
       MbsJoint::MBS_JOINT,
       {{MbsSlidingJoint::limit, 17},
        {MbsSlidingJoint::motor, 18},
        {MbsSlidingJoint::lower, 19},
        {MbsSlidingJoint::upper, 23},
        {MbsSlidingJoint::force, 27},
        {MbsSlidingJoint::speed, 31},
        {MbsSlidingJoint::x, 35},
        {MbsSlidingJoint::y, 39}}},
      {38,
       MbsRegion::MBS_REGION,
       "MbsRegion",
       28,
       nullptr,
       {{MbsRegion::color, 0},
        {MbsRegion::id, 4},
        {MbsRegion::name, 8},
        {MbsRegion::shape, 12},
        {MbsRegion::x, 20},
        {MbsRegion::y, 24}}},
      {39,
       MbsTerrainRegion::MBS_TERRAIN_REGION,
       "MbsTerrainRegion",
       32,
       MbsRegion::MBS_REGION,
       {{MbsTerrainRegion::groupID, 28}}},
      {40, MbsPoint::MBS_POINT, "MbsPoint", 8, nullptr, {{MbsPoint::x, 0}, {MbsPoint::y, 4}}},
      {41, MbsShape::MBS_SHAPE, "MbsShape", 0, nullptr, {}},
      {42,
       MbsCircle::MBS_CIRCLE,
       "MbsCircle",
       12,
       MbsShape::MBS_SHAPE,
       {{MbsCircle::position, 0}, {MbsCircle::radius, 8}}},
      {43, MbsPolygon::MBS_POLYGON, "MbsPolygon", 4, MbsShape::MBS_SHAPE, {{MbsPolygon::points, 0}}},
      {44,
       MbsPolyRegion::MBS_POLY_REGION,
       "MbsPolyRegion",
       12,
       MbsPolygon::MBS_POLYGON,
       {{MbsPolyRegion::width, 4}, {MbsPolyRegion::height, 8}}},
      {45, MbsWireframe::MBS_WIREFRAME, "MbsWireframe", 12, MbsPolygon::MBS_POLYGON, {{MbsWireframe::position, 4}}},
      {46,
       MbsSnippetDef::MBS_SNIPPET_DEF,
       "MbsSnippetDef",
       50,
       nullptr,
       {{MbsSnippetDef::attachedEvent, 0},
        {MbsSnippetDef::actorID, 1},
        {MbsSnippetDef::classname, 5},
        {MbsSnippetDef::description, 9},
        {MbsSnippetDef::design, 13},
        {MbsSnippetDef::drawOrder, 14},
        {MbsSnippetDef::id, 18},
        {MbsSnippetDef::name, 22},
        {MbsSnippetDef::packageName, 26},
        {MbsSnippetDef::sceneID, 30},
        {MbsSnippetDef::type, 34},
        {MbsSnippetDef::attributes, 38},
        {MbsSnippetDef::blocks, 42},
        {MbsSnippetDef::events, 46}}},
      {47,
       MbsAttributeDef::MBS_ATTRIBUTE_DEF,
       "MbsAttributeDef",
       37,
       nullptr,
       {{MbsAttributeDef::type, 0},
        {MbsAttributeDef::defaultValue, 4},
        {MbsAttributeDef::description, 12},
        {MbsAttributeDef::dropdown, 16},
        {MbsAttributeDef::fullname, 20},
        {MbsAttributeDef::hidden, 24},
        {MbsAttributeDef::id, 25},
        {MbsAttributeDef::name, 29},
        {MbsAttributeDef::order, 33}}},
      {48,
       MbsBlock::MBS_BLOCK,
       "MbsBlock",
       12,
       nullptr,
       {{MbsBlock::type, 0}, {MbsBlock::id, 4}, {MbsBlock::blockID, 8}}},
      {49,
       MbsEvent::MBS_EVENT,
       "MbsEvent",
       18,
       nullptr,
       {{MbsEvent::displayName, 0},
        {MbsEvent::enabled, 4},
        {MbsEvent::id, 5},
        {MbsEvent::name, 9},
        {MbsEvent::order, 13},
        {MbsEvent::repeats, 17}}},
      {50,
       MbsSnippet::MBS_SNIPPET,
       "MbsSnippet",
       9,
       nullptr,
       {{MbsSnippet::enabled, 0}, {MbsSnippet::id, 1}, {MbsSnippet::properties, 5}}},
      {51,
       MbsAttribute::MBS_ATTRIBUTE,
       "MbsAttribute",
       16,
       nullptr,
       {{MbsAttribute::id, 0}, {MbsAttribute::type, 4}, {MbsAttribute::value, 8}}},
      {52,
       MbsMapElement::MBS_MAP_ELEMENT,
       "MbsMapElement",
       12,
       nullptr,
       {{MbsMapElement::key, 0}, {MbsMapElement::value, 4}}},
      {53,
       MbsAutotileFormat::MBS_AUTOTILE_FORMAT,
       "MbsAutotileFormat",
       24,
       nullptr,
       {{MbsAutotileFormat::id, 0},
        {MbsAutotileFormat::name, 4},
        {MbsAutotileFormat::across, 8},
        {MbsAutotileFormat::down, 12},
        {MbsAutotileFormat::corners, 16},
        {MbsAutotileFormat::flags, 20}}},
      {54,
       MbsCorners::MBS_CORNERS,
       "MbsCorners",
       32,
       nullptr,
       {{MbsCorners::topLeft, 0},
        {MbsCorners::topRight, 8},
        {MbsCorners::bottomLeft, 16},
        {MbsCorners::bottomRight, 24}}},
  };
}

// Writes one record of a type with a distinct value in every field (the parent's included) and
// checks every getter on a reader over the written file.
struct RoundTrip {
  // Given to the reader with the bytes and put into the failure trace. It is not used to look up
  // the type, which the lambdas fix through the view class they construct.
  const char* name;
  // Fills one record in the given writer and returns its address, which is the one thing the check
  // needs besides the bytes. Since it returns a value, GoogleTest's fatal ASSERT_ macros cannot be
  // used inside it; they need a function returning void.
  std::function<std::int32_t(const std::shared_ptr<MbsWriter>&)> write;
  // Opens the record at the given address and compares its fields. It returns void so that ASSERT_
  // macros compile here. A failed one leaves just this lambda, and the loop in the test carries on
  // with the next reader or record.
  std::function<void(const std::shared_ptr<MbsReader>&, std::int32_t)> check;
};

// Values follow a field's position n, counted from 0 with the parent's fields first. An int gets
// 16974084 + n * 16843009: MbsBackground.height is at position 6, so it is 16974084 + 101058054 =
// 118032138. Two int fields of one record therefore never share a value, and a getter that reads
// its neighbour's bytes fails. Keep to the pattern when adding a field, and renumber the ones
// after it.
std::vector<RoundTrip> roundTrips() {
  // The lambdas capture nothing and read static pointers such as MbsBlank::MBS_BLANK when they
  // run, not when the table is built. That is why this function needs no Typedefs::get() call of
  // its own, unlike typeRows: the test gets the set for the writer before it runs a lambda.
  return {
      {"MbsResource",
       [](const std::shared_ptr<MbsWriter>& w) {
         // The view shares the writer it is given. MbsResource is the parent of several types
         // below, so its four fields come back at the start of each of their round trips.
         MbsResource v(w);
         // Has to come before the setters, as it gives the view a record of its own to write into.
         // The address returned at the end belongs to this record.
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsResource.description");
         v.setId(50660102);
         v.setName("MbsResource.name");
         // The view ends with the lambda, but the record stays in the writer, which the test still
         // holds. The address is what finds it again.
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsResource v(r);
         // Points the view at the record written before. Without it the getters would have no
         // relation to the address that the write lambda returned.
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsResource.atlasID";
         // String checks carry no streamed label because the expected text already names the type
         // and field, so the failure message shows where it came from.
         EXPECT_EQ(v.getDescription(), "MbsResource.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsResource.id";
         EXPECT_EQ(v.getName(), "MbsResource.name");
       }},
      {"MbsBackground",
       [](const std::shared_ptr<MbsWriter>& w) {
         // First record with a parent. Inherited fields are set through the same view as its own,
         // and one allocateNew covers both parts, 16 bytes from MbsResource and 35 of its own.
         MbsBackground v(w);
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsBackground.description");
         v.setId(50660102);
         v.setName("MbsBackground.name");
         // Bools follow the position too: true at an even one, false at an odd one. This field is
         // at position 4, hence true.
         v.setReadableImages(true);
         {
           // The argument is the number of elements, and the writeInt calls below have to match
           // it. The record keeps just 4 bytes for the list, too few for two ints, so the elements
           // lie elsewhere in the output. An int list at position n holds n and -n, here 5 and -5;
           // the negative one shows that the sign survives.
           auto& l = v.createDurations(2);
           l.writeInt(5);
           l.writeInt(-5);
         }
         v.setHeight(118032138);
         v.setNumFrames(134875147);
         // This flag and the next occupy neighbouring bytes, 29 and 30. Their opposite values make
         // a swap visible.
         v.setRepeats(true);
         v.setResized(false);
         v.setWidth(185404174);
         // Floats are the position plus 0.25, here 11.25. Such values are exact in binary even in
         // a 4-byte float, so the checks can use EXPECT_EQ without a tolerance. A value such as
         // 11.1 would not be.
         v.setXParallaxFactor(11.25);
         v.setXVelocity(12.25);
         v.setYParallaxFactor(13.25);
         v.setYVelocity(14.25);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsBackground v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsBackground.atlasID";
         EXPECT_EQ(v.getDescription(), "MbsBackground.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsBackground.id";
         EXPECT_EQ(v.getName(), "MbsBackground.name");
         EXPECT_EQ(v.getReadableImages(), true) << "MbsBackground.readableImages";
         {
           auto& l = v.getDurations();
           // Fatal, because the reads below rely on two elements being there. With a wrong length
           // they would run past the list or leave some of it unread.
           ASSERT_EQ(l.length(), 2) << "MbsBackground.durations";
           // readInt takes no index and moves on by one element per call, so the order of these
           // two lines is part of the check.
           EXPECT_EQ(l.readInt(), 5);
           EXPECT_EQ(l.readInt(), -5);
         }
         EXPECT_EQ(v.getHeight(), 118032138) << "MbsBackground.height";
         EXPECT_EQ(v.getNumFrames(), 134875147) << "MbsBackground.numFrames";
         EXPECT_EQ(v.getRepeats(), true) << "MbsBackground.repeats";
         EXPECT_EQ(v.getResized(), false) << "MbsBackground.resized";
         EXPECT_EQ(v.getWidth(), 185404174) << "MbsBackground.width";
         EXPECT_EQ(v.getXParallaxFactor(), 11.25) << "MbsBackground.xParallaxFactor";
         EXPECT_EQ(v.getXVelocity(), 12.25) << "MbsBackground.xVelocity";
         EXPECT_EQ(v.getYParallaxFactor(), 13.25) << "MbsBackground.yParallaxFactor";
         EXPECT_EQ(v.getYVelocity(), 14.25) << "MbsBackground.yVelocity";
       }},
      {"MbsCustomBlock",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Mostly strings: two inherited and six of its own. A string takes 4 bytes in the record
         // whatever its length, so the text lies elsewhere. Distinct texts reveal a field that
         // refers to the wrong one.
         MbsCustomBlock v(w);
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsCustomBlock.description");
         v.setId(50660102);
         v.setName("MbsCustomBlock.name");
         v.setBlocktag("MbsCustomBlock.blocktag");
         v.setBlocktype("MbsCustomBlock.blocktype");
         v.setCode("MbsCustomBlock.code");
         // One byte at offset 28 between 4-byte fields, which puts gui at 29. The fields after it
         // are not aligned to 4, and the round trip covers reading them there.
         v.setGlobal(false);
         v.setGui("MbsCustomBlock.gui");
         v.setMessage("MbsCustomBlock.message");
         v.setReturnType("MbsCustomBlock.returnType");
         v.setSnippetID(202247183);
         // The returned list is dropped and its elements stay unfilled; the check looks at length
         // and element type. The length for a list of records is n % 3 + 1, so position 12 gives
         // 1.
         v.createBlanks(1);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsCustomBlock v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsCustomBlock.atlasID";
         EXPECT_EQ(v.getDescription(), "MbsCustomBlock.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsCustomBlock.id";
         EXPECT_EQ(v.getName(), "MbsCustomBlock.name");
         EXPECT_EQ(v.getBlocktag(), "MbsCustomBlock.blocktag");
         EXPECT_EQ(v.getBlocktype(), "MbsCustomBlock.blocktype");
         EXPECT_EQ(v.getCode(), "MbsCustomBlock.code");
         EXPECT_EQ(v.getGlobal(), false) << "MbsCustomBlock.global";
         EXPECT_EQ(v.getGui(), "MbsCustomBlock.gui");
         EXPECT_EQ(v.getMessage(), "MbsCustomBlock.message");
         EXPECT_EQ(v.getReturnType(), "MbsCustomBlock.returnType");
         EXPECT_EQ(v.getSnippetID(), 202247183) << "MbsCustomBlock.snippetID";
         {
           auto& l = v.getBlanks();
           // A plain EXPECT is enough here, since no element is read afterwards and the type check
           // below is valid for any length.
           EXPECT_EQ(l.length(), 1) << "MbsCustomBlock.blanks";
           // Compares type pointers, so the list must report the very type object held by the set
           // and not just one of equal size.
           EXPECT_EQ(l.getType(), MbsBlank::MBS_BLANK) << "MbsCustomBlock.blanks";
         }
       }},
      {"MbsBlank",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Extends nothing, so its name sits at offset 0, while in the MbsResource family it sits
         // at 12. It is the element type of MbsCustomBlock.blanks.
         MbsBlank v(w);
         v.allocateNew();
         v.setName("MbsBlank.name");
         v.setType("MbsBlank.type");
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsBlank v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getName(), "MbsBlank.name");
         EXPECT_EQ(v.getType(), "MbsBlank.type");
       }},
      {"MbsFont",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Two flags at 20 and 29 split the own fields into unaligned groups. They are at
         // positions 5 and 8, so one is false and the other true.
         MbsFont v(w);
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsFont.description");
         v.setId(50660102);
         v.setName("MbsFont.name");
         v.setAlphabet("MbsFont.alphabet");
         v.setReadableImages(false);
         v.setHeight(118032138);
         // A string in this record, despite a name that suggests a list of numbers, so it is set
         // and compared as text.
         v.setOffsets("MbsFont.offsets");
         v.setPrerendered(true);
         v.setRowHeight(168561165);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsFont v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsFont.atlasID";
         EXPECT_EQ(v.getDescription(), "MbsFont.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsFont.id";
         EXPECT_EQ(v.getName(), "MbsFont.name");
         EXPECT_EQ(v.getAlphabet(), "MbsFont.alphabet");
         EXPECT_EQ(v.getReadableImages(), false) << "MbsFont.readableImages";
         EXPECT_EQ(v.getHeight(), 118032138) << "MbsFont.height";
         EXPECT_EQ(v.getOffsets(), "MbsFont.offsets");
         EXPECT_EQ(v.getPrerendered(), true) << "MbsFont.prerendered";
         EXPECT_EQ(v.getRowHeight(), 168561165) << "MbsFont.rowHeight";
       }},
      {"MbsMusic",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Mixes two bools, two ints and a string after the inherited part. Its last field starts
         // at 26 and ends at 30, the record's size.
         MbsMusic v(w);
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsMusic.description");
         v.setId(50660102);
         v.setName("MbsMusic.name");
         v.setLoop(true);
         // Stored as an int, like volume below. Position 5 gives 16974084 + 5 * 16843009 =
         // 101189129.
         v.setPan(101189129);
         v.setStream(true);
         v.setType("MbsMusic.type");
         v.setVolume(151718156);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsMusic v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsMusic.atlasID";
         EXPECT_EQ(v.getDescription(), "MbsMusic.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsMusic.id";
         EXPECT_EQ(v.getName(), "MbsMusic.name");
         EXPECT_EQ(v.getLoop(), true) << "MbsMusic.loop";
         EXPECT_EQ(v.getPan(), 101189129) << "MbsMusic.pan";
         EXPECT_EQ(v.getStream(), true) << "MbsMusic.stream";
         EXPECT_EQ(v.getType(), "MbsMusic.type");
         EXPECT_EQ(v.getVolume(), 151718156) << "MbsMusic.volume";
       }},
      {"MbsActorType",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Has six bools scattered among its 18 own fields, and each one shifts the later fields
         // by a single byte. A wrong width for one of them would show as wrong numbers in the
         // fields behind it.
         MbsActorType v(w);
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsActorType.description");
         v.setId(50660102);
         v.setName("MbsActorType.name");
         // Position 4, after the four inherited fields, hence 4.25. Counting starts in the parent,
         // so an own field does not begin again at 0.
         v.setAngularDamping(4.25);
         v.setAutoScale(false);
         v.setBodyType(118032138);
         v.setContinuous(false);
         v.setEventSnippetID(151718156);
         v.setFixedRotation(false);
         v.setFriction(10.25);
         v.setGroupID(202247183);
         v.setIgnoreGravity(true);
         v.setInertia(13.25);
         v.setLinearDamping(14.25);
         v.setMass(15.25);
         v.setPausable(true);
         v.setPhysicsMode(303305237);
         v.setRestitution(18.25);
         v.setSprite(336991255);
         // The last flag, at offset 65, directly before the list at 66. Position 20 is even, so it
         // is true.
         v.setIsStatic(true);
         // Position 21 gives 21 % 3 + 1 = 1 element.
         v.createSnippets(1);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsActorType v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsActorType.atlasID";
         EXPECT_EQ(v.getDescription(), "MbsActorType.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsActorType.id";
         EXPECT_EQ(v.getName(), "MbsActorType.name");
         EXPECT_EQ(v.getAngularDamping(), 4.25) << "MbsActorType.angularDamping";
         EXPECT_EQ(v.getAutoScale(), false) << "MbsActorType.autoScale";
         EXPECT_EQ(v.getBodyType(), 118032138) << "MbsActorType.bodyType";
         EXPECT_EQ(v.getContinuous(), false) << "MbsActorType.continuous";
         EXPECT_EQ(v.getEventSnippetID(), 151718156) << "MbsActorType.eventSnippetID";
         EXPECT_EQ(v.getFixedRotation(), false) << "MbsActorType.fixedRotation";
         EXPECT_EQ(v.getFriction(), 10.25) << "MbsActorType.friction";
         EXPECT_EQ(v.getGroupID(), 202247183) << "MbsActorType.groupID";
         EXPECT_EQ(v.getIgnoreGravity(), true) << "MbsActorType.ignoreGravity";
         EXPECT_EQ(v.getInertia(), 13.25) << "MbsActorType.inertia";
         EXPECT_EQ(v.getLinearDamping(), 14.25) << "MbsActorType.linearDamping";
         EXPECT_EQ(v.getMass(), 15.25) << "MbsActorType.mass";
         EXPECT_EQ(v.getPausable(), true) << "MbsActorType.pausable";
         EXPECT_EQ(v.getPhysicsMode(), 303305237) << "MbsActorType.physicsMode";
         EXPECT_EQ(v.getRestitution(), 18.25) << "MbsActorType.restitution";
         EXPECT_EQ(v.getSprite(), 336991255) << "MbsActorType.sprite";
         EXPECT_EQ(v.getIsStatic(), true) << "MbsActorType.isStatic";
         {
           auto& l = v.getSnippets();
           EXPECT_EQ(l.length(), 1) << "MbsActorType.snippets";
           // MbsSnippet is the element type here as in MbsScene and MbsActorInstance. The
           // definitions in MbsSnippetDef are a separate type.
           EXPECT_EQ(l.getType(), MbsSnippet::MBS_SNIPPET) << "MbsActorType.snippets";
         }
       }},
      {"MbsSprite",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Four inherited fields come first, so defaultAnimation is at position 4 and offset 16.
         MbsSprite v(w);
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsSprite.description");
         v.setId(50660102);
         v.setName("MbsSprite.name");
         v.setDefaultAnimation(84346120);
         v.setReadableImages(false);
         v.setHeight(118032138);
         v.setWidth(134875147);
         // Position 8 gives 8 % 3 + 2, less one for counting from one: 8 % 3 is 2, so the list has
         // 3 elements.
         v.createAnimations(3);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsSprite v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsSprite.atlasID";
         EXPECT_EQ(v.getDescription(), "MbsSprite.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsSprite.id";
         EXPECT_EQ(v.getName(), "MbsSprite.name");
         EXPECT_EQ(v.getDefaultAnimation(), 84346120) << "MbsSprite.defaultAnimation";
         EXPECT_EQ(v.getReadableImages(), false) << "MbsSprite.readableImages";
         EXPECT_EQ(v.getHeight(), 118032138) << "MbsSprite.height";
         EXPECT_EQ(v.getWidth(), 134875147) << "MbsSprite.width";
         {
           auto& l = v.getAnimations();
           EXPECT_EQ(l.length(), 3) << "MbsSprite.animations";
           // Confirms the element type although the elements were not filled. The contents of an
           // MbsAnimation have a round trip of their own below.
           EXPECT_EQ(l.getType(), MbsAnimation::MBS_ANIMATION) << "MbsSprite.animations";
         }
       }},
      {"MbsAnimation",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Does not extend MbsResource, although it has an id and a name as well. They are own
         // fields here, at offsets 16 and 21, and the position count starts at its first field,
         // across.
         MbsAnimation v(w);
         v.allocateNew();
         v.setAcross(16974084);
         v.setDown(33817093);
         {
           // Position 2, so the elements are 2 and -2. In MbsBackground a list of the same name is
           // at position 5 and holds 5 and -5.
           auto& l = v.createDurations(2);
           l.writeInt(2);
           l.writeInt(-2);
         }
         v.setHeight(67503111);
         v.setId(84346120);
         v.setLoop(false);
         v.setName("MbsAnimation.name");
         v.setNumFrames(134875147);
         v.setOriginX(151718156);
         v.setOriginY(168561165);
         v.setSync(true);
         v.setVersion(202247183);
         v.setWidth(219090192);
         // Created after the int list, so one record refers to two lists of different element
         // types. Position 13 gives 13 % 3 + 1 = 2 elements.
         v.createShapes(2);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsAnimation v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAcross(), 16974084) << "MbsAnimation.across";
         EXPECT_EQ(v.getDown(), 33817093) << "MbsAnimation.down";
         {
           auto& l = v.getDurations();
           // Fatal for the same reason as in MbsBackground: the reads that follow need both
           // elements.
           ASSERT_EQ(l.length(), 2) << "MbsAnimation.durations";
           EXPECT_EQ(l.readInt(), 2);
           EXPECT_EQ(l.readInt(), -2);
         }
         EXPECT_EQ(v.getHeight(), 67503111) << "MbsAnimation.height";
         EXPECT_EQ(v.getId(), 84346120) << "MbsAnimation.id";
         EXPECT_EQ(v.getLoop(), false) << "MbsAnimation.loop";
         EXPECT_EQ(v.getName(), "MbsAnimation.name");
         EXPECT_EQ(v.getNumFrames(), 134875147) << "MbsAnimation.numFrames";
         EXPECT_EQ(v.getOriginX(), 151718156) << "MbsAnimation.originX";
         EXPECT_EQ(v.getOriginY(), 168561165) << "MbsAnimation.originY";
         EXPECT_EQ(v.getSync(), true) << "MbsAnimation.sync";
         EXPECT_EQ(v.getVersion(), 202247183) << "MbsAnimation.version";
         EXPECT_EQ(v.getWidth(), 219090192) << "MbsAnimation.width";
         {
           auto& l = v.getShapes();
           EXPECT_EQ(l.length(), 2) << "MbsAnimation.shapes";
           // MbsGame has a list field of the same name with another element type,
           // MbsCollisionShape, so do not carry one expectation over to the other.
           EXPECT_EQ(l.getType(), MbsAnimShape::MBS_ANIM_SHAPE) << "MbsAnimation.shapes";
         }
       }},
      {"MbsAnimShape",
       [](const std::shared_ptr<MbsWriter>& w) {
         MbsAnimShape v(w);
         v.allocateNew();
         // A dynamic value holds its kind along with its content, which is why it takes 8 bytes
         // and density starts at 8. The explicit std::int32_t fixes the kind as an integer;
         // MbsScene builds the same class from a string. The number is 7 * n + 1, so 1 at position
         // 0.
         v.setShape(MbsDynamic(std::int32_t{1}));
         v.setDensity(1.25);
         v.setFriction(2.25);
         v.setGroupID(67503111);
         v.setId(84346120);
         v.setName("MbsAnimShape.name");
         v.setRestitution(6.25);
         v.setSensor(false);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsAnimShape v(r);
         v.setAddress(at);
         // The accessor has to match the kind that was written, an int here. The layer and joint
         // lists of MbsScene use asString instead.
         EXPECT_EQ(v.getShape().asInt(), 1) << "MbsAnimShape.shape";
         EXPECT_EQ(v.getDensity(), 1.25) << "MbsAnimShape.density";
         EXPECT_EQ(v.getFriction(), 2.25) << "MbsAnimShape.friction";
         EXPECT_EQ(v.getGroupID(), 67503111) << "MbsAnimShape.groupID";
         EXPECT_EQ(v.getId(), 84346120) << "MbsAnimShape.id";
         EXPECT_EQ(v.getName(), "MbsAnimShape.name");
         EXPECT_EQ(v.getRestitution(), 6.25) << "MbsAnimShape.restitution";
         EXPECT_EQ(v.getSensor(), false) << "MbsAnimShape.sensor";
       }},
      {"MbsGame",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Consists of six lists and nothing else, 6 * 4 = 24 bytes. Their lengths run 1, 2, 3, 1,
         // 2, 3, so two neighbours that were swapped would differ in length as well as in element
         // type.
         MbsGame v(w);
         v.allocateNew();
         v.createShapes(1);
         v.createAtlases(2);
         v.createAutotileFormats(3);
         v.createGroups(1);
         v.createCgroups(2);
         v.createGameAttributes(3);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsGame v(r);
         v.setAddress(at);
         {
           auto& l = v.getShapes();
           EXPECT_EQ(l.length(), 1) << "MbsGame.shapes";
           // Together with the length this tells the six lists apart. Lists three places apart,
           // such as shapes and groups, have the same length, and the type alone separates them.
           EXPECT_EQ(l.getType(), MbsCollisionShape::MBS_COLLISION_SHAPE) << "MbsGame.shapes";
         }
         {
           auto& l = v.getAtlases();
           EXPECT_EQ(l.length(), 2) << "MbsGame.atlases";
           EXPECT_EQ(l.getType(), MbsAtlas::MBS_ATLAS) << "MbsGame.atlases";
         }
         {
           auto& l = v.getAutotileFormats();
           EXPECT_EQ(l.length(), 3) << "MbsGame.autotileFormats";
           EXPECT_EQ(l.getType(), MbsAutotileFormat::MBS_AUTOTILE_FORMAT) << "MbsGame.autotileFormats";
         }
         {
           auto& l = v.getGroups();
           EXPECT_EQ(l.length(), 1) << "MbsGame.groups";
           EXPECT_EQ(l.getType(), MbsCollisionGroup::MBS_COLLISION_GROUP) << "MbsGame.groups";
         }
         {
           auto& l = v.getCgroups();
           EXPECT_EQ(l.length(), 2) << "MbsGame.cgroups";
           // The element is a pair of group numbers, not a group. The similarly named groups list
           // above holds MbsCollisionGroup records.
           EXPECT_EQ(l.getType(), MbsCollisionPair::MBS_COLLISION_PAIR) << "MbsGame.cgroups";
         }
         {
           auto& l = v.getGameAttributes();
           EXPECT_EQ(l.length(), 3) << "MbsGame.gameAttributes";
           EXPECT_EQ(l.getType(), MbsMapElement::MBS_MAP_ELEMENT) << "MbsGame.gameAttributes";
         }
       }},
      {"MbsAtlas",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Has its own id and name and no parent. The one flag comes last, at offset 12, which
         // makes the size 13.
         MbsAtlas v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsAtlas.name");
         {
           // Two ints need 8 bytes, but the field has 4, so the elements go elsewhere in the
           // output.
           auto& l = v.createMembers(2);
           l.writeInt(2);
           l.writeInt(-2);
         }
         // Set after the list was created and filled. It still has to land in the record itself,
         // at offset 12, and not behind the list's elements.
         v.setAllScenes(false);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsAtlas v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsAtlas.id";
         EXPECT_EQ(v.getName(), "MbsAtlas.name");
         {
           auto& l = v.getMembers();
           ASSERT_EQ(l.length(), 2) << "MbsAtlas.members";
           EXPECT_EQ(l.readInt(), 2);
           EXPECT_EQ(l.readInt(), -2);
         }
         EXPECT_EQ(v.getAllScenes(), false) << "MbsAtlas.allScenes";
       }},
      {"MbsCollisionShape",
       [](const std::shared_ptr<MbsWriter>& w) {
         // An id and one list. The points are created but not filled; the coordinates of a point
         // are covered by the MbsPoint entry.
         MbsCollisionShape v(w);
         v.allocateNew();
         v.setId(16974084);
         v.createPoints(2);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsCollisionShape v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsCollisionShape.id";
         {
           auto& l = v.getPoints();
           EXPECT_EQ(l.length(), 2) << "MbsCollisionShape.points";
           // The same element type as in MbsPolygon.points, though this record is not part of the
           // MbsShape family.
           EXPECT_EQ(l.getType(), MbsPoint::MBS_POINT) << "MbsCollisionShape.points";
         }
       }},
      {"MbsCollisionGroup",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Two fields in 8 bytes. Several other types have that size, among them MbsCollisionPair
         // and MbsBlank, so size alone does not identify a record.
         MbsCollisionGroup v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsCollisionGroup.name");
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsCollisionGroup v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsCollisionGroup.id";
         EXPECT_EQ(v.getName(), "MbsCollisionGroup.name");
       }},
      {"MbsCollisionPair",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Two ints side by side with nothing else to tell them apart. The different values are
         // what reveals a swap.
         MbsCollisionPair v(w);
         v.allocateNew();
         v.setGroup1(16974084);
         v.setGroup2(33817093);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsCollisionPair v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getGroup1(), 16974084) << "MbsCollisionPair.group1";
         EXPECT_EQ(v.getGroup2(), 33817093) << "MbsCollisionPair.group2";
       }},
      {"MbsSceneHeader",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Keeps id, name, description and format in that order. MbsResource places the
         // description before the id, so the two layouts cannot stand in for each other.
         MbsSceneHeader v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsSceneHeader.name");
         v.setDescription("MbsSceneHeader.description");
         v.setFormat("MbsSceneHeader.format");
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsSceneHeader v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsSceneHeader.id";
         EXPECT_EQ(v.getName(), "MbsSceneHeader.name");
         EXPECT_EQ(v.getDescription(), "MbsSceneHeader.description");
         EXPECT_EQ(v.getFormat(), "MbsSceneHeader.format");
       }},
      {"MbsTileset",
       [](const std::shared_ptr<MbsWriter>& w) {
         // The last type in the table that extends MbsResource. Its flag at offset 24 moves the
         // tile sizes to 25 and 29.
         MbsTileset v(w);
         v.allocateNew();
         v.setAtlasID(16974084);
         v.setDescription("MbsTileset.description");
         v.setId(50660102);
         v.setName("MbsTileset.name");
         v.setAcross(84346120);
         v.setDown(101189129);
         v.setReadableImages(true);
         v.setTileWidth(134875147);
         v.setTileHeight(151718156);
         // Position 9 gives 9 % 3 + 1 = 1 element. MbsTile, the element type, has its own round
         // trip next.
         v.createTiles(1);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsTileset v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAtlasID(), 16974084) << "MbsTileset.atlasID";
         EXPECT_EQ(v.getDescription(), "MbsTileset.description");
         EXPECT_EQ(v.getId(), 50660102) << "MbsTileset.id";
         EXPECT_EQ(v.getName(), "MbsTileset.name");
         EXPECT_EQ(v.getAcross(), 84346120) << "MbsTileset.across";
         EXPECT_EQ(v.getDown(), 101189129) << "MbsTileset.down";
         EXPECT_EQ(v.getReadableImages(), true) << "MbsTileset.readableImages";
         EXPECT_EQ(v.getTileWidth(), 134875147) << "MbsTileset.tileWidth";
         EXPECT_EQ(v.getTileHeight(), 151718156) << "MbsTileset.tileHeight";
         {
           auto& l = v.getTiles();
           EXPECT_EQ(l.length(), 1) << "MbsTileset.tiles";
           EXPECT_EQ(l.getType(), MbsTile::MBS_TILE) << "MbsTileset.tiles";
         }
       }},
      {"MbsTile",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Holds two int lists, at offsets 8 and 28, with four plain ints between them, so this
         // entry shows that a record can own more than one list of the same kind.
         MbsTile v(w);
         v.allocateNew();
         v.setCollision(16974084);
         v.setMetadata("MbsTile.metadata");
         {
           // Filled and finished before the second list is created further down. Its values, 2 and
           // -2, must still be intact then.
           auto& l = v.createDurations(2);
           l.writeInt(2);
           l.writeInt(-2);
         }
         v.setFrames(67503111);
         v.setId(84346120);
         v.setOrder(101189129);
         v.setAutotile(118032138);
         {
           // Position 7 gives 7 and -7. The other list has the same length, so the contents are
           // what tells the two apart.
           auto& l = v.createAutotileMerge(2);
           l.writeInt(7);
           l.writeInt(-7);
         }
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsTile v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getCollision(), 16974084) << "MbsTile.collision";
         EXPECT_EQ(v.getMetadata(), "MbsTile.metadata");
         {
           auto& l = v.getDurations();
           ASSERT_EQ(l.length(), 2) << "MbsTile.durations";
           EXPECT_EQ(l.readInt(), 2);
           EXPECT_EQ(l.readInt(), -2);
         }
         EXPECT_EQ(v.getFrames(), 67503111) << "MbsTile.frames";
         EXPECT_EQ(v.getId(), 84346120) << "MbsTile.id";
         EXPECT_EQ(v.getOrder(), 101189129) << "MbsTile.order";
         EXPECT_EQ(v.getAutotile(), 118032138) << "MbsTile.autotile";
         {
           auto& l = v.getAutotileMerge();
           // The first list was read to its end just before. Reading this one from its own first
           // element shows that the two do not share a read position.
           ASSERT_EQ(l.length(), 2) << "MbsTile.autotileMerge";
           EXPECT_EQ(l.readInt(), 7);
           EXPECT_EQ(l.readInt(), -7);
         }
       }},
      {"MbsScene",
       [](const std::shared_ptr<MbsWriter>& w) {
         // The largest record: one bool and 28 fields of 4 bytes, 1 + 112 = 113. As the bool comes
         // first, the fields behind it start at odd offsets.
         MbsScene v(w);
         v.allocateNew();
         // Occupies just byte 0, so depth starts at 1. Treating this flag as 4 bytes wide would
         // shift the rest of the record by 3.
         v.setRetainAtlases(true);
         v.setDepth(33817093);
         v.setDescription("MbsScene.description");
         v.setEventSnippetID(67503111);
         v.setExtendedHeight(84346120);
         v.setExtendedWidth(101189129);
         v.setExtendedX(118032138);
         v.setExtendedY(134875147);
         v.setFormat("MbsScene.format");
         // Gravity is stored as floats, while the extents and sizes around it are ints. Positions
         // 9 and 10 give 9.25 and 10.25.
         v.setGravityX(9.25);
         v.setGravityY(10.25);
         v.setHeight(202247183);
         v.setId(219090192);
         v.setName("MbsScene.name");
         v.setRevision("MbsScene.revision");
         v.setSavecount(269619219);
         v.setTileDepth(286462228);
         v.setTileHeight(303305237);
         v.setTileWidth(320148246);
         v.setType("MbsScene.type");
         v.setWidth(353834264);
         v.createActorInstances(1);
         {
           // Position 22, so the elements are 22 and -22. It stands between lists of records and
           // is the one int list in this type.
           auto& l = v.createAtlasMembers(2);
           l.writeInt(22);
           l.writeInt(-22);
         }
         // Layers and joints are lists of dynamic values instead of one fixed record type. The
         // element is therefore written with writeObject, and a short string is enough to show
         // that a value gets through. The text is the field name, so swapping the two lists would
         // be noticed although both have length 1.
         v.createLayers(1).writeObject(MbsDynamic("layers"));
         v.createJoints(1).writeObject(MbsDynamic("joints"));
         // Back to lists of records: positions 25 to 28 give the lengths 2, 3, 1 and 2.
         v.createRegions(2);
         v.createSnippets(3);
         v.createTerrain(1);
         v.createTerrainRegions(2);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsScene v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getRetainAtlases(), true) << "MbsScene.retainAtlases";
         EXPECT_EQ(v.getDepth(), 33817093) << "MbsScene.depth";
         EXPECT_EQ(v.getDescription(), "MbsScene.description");
         EXPECT_EQ(v.getEventSnippetID(), 67503111) << "MbsScene.eventSnippetID";
         EXPECT_EQ(v.getExtendedHeight(), 84346120) << "MbsScene.extendedHeight";
         EXPECT_EQ(v.getExtendedWidth(), 101189129) << "MbsScene.extendedWidth";
         EXPECT_EQ(v.getExtendedX(), 118032138) << "MbsScene.extendedX";
         EXPECT_EQ(v.getExtendedY(), 134875147) << "MbsScene.extendedY";
         EXPECT_EQ(v.getFormat(), "MbsScene.format");
         EXPECT_EQ(v.getGravityX(), 9.25) << "MbsScene.gravityX";
         EXPECT_EQ(v.getGravityY(), 10.25) << "MbsScene.gravityY";
         EXPECT_EQ(v.getHeight(), 202247183) << "MbsScene.height";
         EXPECT_EQ(v.getId(), 219090192) << "MbsScene.id";
         EXPECT_EQ(v.getName(), "MbsScene.name");
         EXPECT_EQ(v.getRevision(), "MbsScene.revision");
         EXPECT_EQ(v.getSavecount(), 269619219) << "MbsScene.savecount";
         EXPECT_EQ(v.getTileDepth(), 286462228) << "MbsScene.tileDepth";
         EXPECT_EQ(v.getTileHeight(), 303305237) << "MbsScene.tileHeight";
         EXPECT_EQ(v.getTileWidth(), 320148246) << "MbsScene.tileWidth";
         EXPECT_EQ(v.getType(), "MbsScene.type");
         EXPECT_EQ(v.getWidth(), 353834264) << "MbsScene.width";
         {
           auto& l = v.getActorInstances();
           EXPECT_EQ(l.length(), 1) << "MbsScene.actorInstances";
           // The elements are placed instances, MbsActorInstance, which is a different type from
           // MbsActorType.
           EXPECT_EQ(l.getType(), MbsActorInstance::MBS_ACTOR_INSTANCE) << "MbsScene.actorInstances";
         }
         {
           auto& l = v.getAtlasMembers();
           ASSERT_EQ(l.length(), 2) << "MbsScene.atlasMembers";
           EXPECT_EQ(l.readInt(), 22);
           EXPECT_EQ(l.readInt(), -22);
         }
         {
           auto& l = v.getLayers();
           // Fatal because an element is read next. There is no getType check as for the record
           // lists; the value read back stands in for it.
           ASSERT_EQ(l.length(), 1) << "MbsScene.layers";
           // readObject returns a dynamic value, and asString matches the kind that was written.
           EXPECT_EQ(l.readObject().asString(), "layers");
         }
         {
           auto& l = v.getJoints();
           ASSERT_EQ(l.length(), 1) << "MbsScene.joints";
           EXPECT_EQ(l.readObject().asString(), "joints");
         }
         {
           auto& l = v.getRegions();
           EXPECT_EQ(l.length(), 2) << "MbsScene.regions";
           EXPECT_EQ(l.getType(), MbsRegion::MBS_REGION) << "MbsScene.regions";
         }
         {
           auto& l = v.getSnippets();
           EXPECT_EQ(l.length(), 3) << "MbsScene.snippets";
           EXPECT_EQ(l.getType(), MbsSnippet::MBS_SNIPPET) << "MbsScene.snippets";
         }
         {
           auto& l = v.getTerrain();
           EXPECT_EQ(l.length(), 1) << "MbsScene.terrain";
           // Terrain is made of MbsWireframe records, which carry a point list and a position, and
           // not of regions.
           EXPECT_EQ(l.getType(), MbsWireframe::MBS_WIREFRAME) << "MbsScene.terrain";
         }
         {
           auto& l = v.getTerrainRegions();
           EXPECT_EQ(l.length(), 2) << "MbsScene.terrainRegions";
           // MbsTerrainRegion extends MbsRegion, so its records are longer, 32 bytes against 28.
           // Reporting the parent type here would give the wrong step from one element to the
           // next.
           EXPECT_EQ(l.getType(), MbsTerrainRegion::MBS_TERRAIN_REGION) << "MbsScene.terrainRegions";
         }
       }},
      {"MbsActorInstance",
       [](const std::shared_ptr<MbsWriter>& w) {
         // The angle is the first field, at position 0, so its value is 0.25. The flag at offset 8
         // makes the following offsets odd.
         MbsActorInstance v(w);
         v.allocateNew();
         v.setAngle(0.25);
         v.setAid(33817093);
         v.setCustomized(true);
         v.setGroupID(67503111);
         v.setId(84346120);
         v.setName("MbsActorInstance.name");
         v.setScaleX(6.25);
         v.setScaleY(7.25);
         // x, y and z are ints in this record. MbsPoint and MbsSlidingJoint have an x and y too,
         // but store them as floats.
         v.setX(151718156);
         v.setY(168561165);
         v.setZ(185404174);
         v.createSnippets(3);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsActorInstance v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAngle(), 0.25) << "MbsActorInstance.angle";
         EXPECT_EQ(v.getAid(), 33817093) << "MbsActorInstance.aid";
         EXPECT_EQ(v.getCustomized(), true) << "MbsActorInstance.customized";
         EXPECT_EQ(v.getGroupID(), 67503111) << "MbsActorInstance.groupID";
         EXPECT_EQ(v.getId(), 84346120) << "MbsActorInstance.id";
         EXPECT_EQ(v.getName(), "MbsActorInstance.name");
         EXPECT_EQ(v.getScaleX(), 6.25) << "MbsActorInstance.scaleX";
         EXPECT_EQ(v.getScaleY(), 7.25) << "MbsActorInstance.scaleY";
         EXPECT_EQ(v.getX(), 151718156) << "MbsActorInstance.x";
         EXPECT_EQ(v.getY(), 168561165) << "MbsActorInstance.y";
         EXPECT_EQ(v.getZ(), 185404174) << "MbsActorInstance.z";
         {
           auto& l = v.getSnippets();
           EXPECT_EQ(l.length(), 3) << "MbsActorInstance.snippets";
           // Three elements were asked for at position 11, since 11 % 3 is 2. The type is the same
           // as in the snippets list of MbsScene.
           EXPECT_EQ(l.getType(), MbsSnippet::MBS_SNIPPET) << "MbsActorInstance.snippets";
         }
       }},
      {"MbsColorBackground",
       [](const std::shared_ptr<MbsWriter>& w) {
         // A single int and no parent, so the record is 4 bytes long. It has none of the layer
         // fields that MbsImageBackground inherits.
         MbsColorBackground v(w);
         v.allocateNew();
         v.setColor(16974084);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsColorBackground v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getColor(), 16974084) << "MbsColorBackground.color";
       }},
      {"MbsGradientBackground",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Both colours are ints next to each other; their values differ by 16843009, the step for
         // one position.
         MbsGradientBackground v(w);
         v.allocateNew();
         v.setColor1(16974084);
         v.setColor2(33817093);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsGradientBackground v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getColor1(), 16974084) << "MbsGradientBackground.color1";
         EXPECT_EQ(v.getColor2(), 33817093) << "MbsGradientBackground.color2";
       }},
      {"MbsLayer",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Parent of MbsInteractiveLayer and MbsImageBackground. Its 30 bytes are seven fields of
         // 4 and two flags, and both children begin their own fields at 30.
         MbsLayer v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsLayer.name");
         v.setOrder(50660102);
         // An int here, although the scroll factors below are floats. Position 3 gives 16974084 +
         // 3 * 16843009 = 67503111.
         v.setOpacity(67503111);
         v.setBlendmode("MbsLayer.blendmode");
         v.setScrollFactorX(5.25);
         v.setScrollFactorY(6.25);
         // Visible and locked are the bytes at 28 and 29. They get opposite values, so reading one
         // for the other fails.
         v.setVisible(false);
         v.setLocked(true);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsLayer v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsLayer.id";
         EXPECT_EQ(v.getName(), "MbsLayer.name");
         EXPECT_EQ(v.getOrder(), 50660102) << "MbsLayer.order";
         EXPECT_EQ(v.getOpacity(), 67503111) << "MbsLayer.opacity";
         EXPECT_EQ(v.getBlendmode(), "MbsLayer.blendmode");
         EXPECT_EQ(v.getScrollFactorX(), 5.25) << "MbsLayer.scrollFactorX";
         EXPECT_EQ(v.getScrollFactorY(), 6.25) << "MbsLayer.scrollFactorY";
         EXPECT_EQ(v.getVisible(), false) << "MbsLayer.visible";
         EXPECT_EQ(v.getLocked(), true) << "MbsLayer.locked";
       }},
      {"MbsInteractiveLayer",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Sets the nine MbsLayer fields through the child's view and then its single own field.
         // The strings carry this type's name, so they cannot be mistaken for those of the parent
         // entry.
         MbsInteractiveLayer v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsInteractiveLayer.name");
         v.setOrder(50660102);
         v.setOpacity(67503111);
         v.setBlendmode("MbsInteractiveLayer.blendmode");
         v.setScrollFactorX(5.25);
         v.setScrollFactorY(6.25);
         v.setVisible(false);
         v.setLocked(true);
         // The first byte after the parent's part, offset 30. The position count continues from
         // the parent, so this is number 9: 16974084 + 9 * 16843009 = 168561165.
         v.setColor(168561165);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsInteractiveLayer v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsInteractiveLayer.id";
         EXPECT_EQ(v.getName(), "MbsInteractiveLayer.name");
         EXPECT_EQ(v.getOrder(), 50660102) << "MbsInteractiveLayer.order";
         EXPECT_EQ(v.getOpacity(), 67503111) << "MbsInteractiveLayer.opacity";
         EXPECT_EQ(v.getBlendmode(), "MbsInteractiveLayer.blendmode");
         EXPECT_EQ(v.getScrollFactorX(), 5.25) << "MbsInteractiveLayer.scrollFactorX";
         EXPECT_EQ(v.getScrollFactorY(), 6.25) << "MbsInteractiveLayer.scrollFactorY";
         EXPECT_EQ(v.getVisible(), false) << "MbsInteractiveLayer.visible";
         EXPECT_EQ(v.getLocked(), true) << "MbsInteractiveLayer.locked";
         EXPECT_EQ(v.getColor(), 168561165) << "MbsInteractiveLayer.color";
       }},
      {"MbsImageBackground",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Has the same parent as MbsInteractiveLayer and also puts a 4-byte int at offset 30. The
         // types part at offset 34, where this one has a flag.
         MbsImageBackground v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsImageBackground.name");
         v.setOrder(50660102);
         v.setOpacity(67503111);
         v.setBlendmode("MbsImageBackground.blendmode");
         v.setScrollFactorX(5.25);
         v.setScrollFactorY(6.25);
         v.setVisible(false);
         v.setLocked(true);
         v.setResourceID(168561165);
         // The final byte of the record, at offset 34 of 35. Position 10 is even, hence true.
         v.setCustomScroll(true);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsImageBackground v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsImageBackground.id";
         EXPECT_EQ(v.getName(), "MbsImageBackground.name");
         EXPECT_EQ(v.getOrder(), 50660102) << "MbsImageBackground.order";
         EXPECT_EQ(v.getOpacity(), 67503111) << "MbsImageBackground.opacity";
         EXPECT_EQ(v.getBlendmode(), "MbsImageBackground.blendmode");
         EXPECT_EQ(v.getScrollFactorX(), 5.25) << "MbsImageBackground.scrollFactorX";
         EXPECT_EQ(v.getScrollFactorY(), 6.25) << "MbsImageBackground.scrollFactorY";
         EXPECT_EQ(v.getVisible(), false) << "MbsImageBackground.visible";
         EXPECT_EQ(v.getLocked(), true) << "MbsImageBackground.locked";
         EXPECT_EQ(v.getResourceID(), 168561165) << "MbsImageBackground.resourceID";
         EXPECT_EQ(v.getCustomScroll(), true) << "MbsImageBackground.customScroll";
       }},
      {"MbsJoint",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Parent of the three joint types below. Its one flag is at the end, at 16, so the
         // children start at offset 17.
         MbsJoint v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsJoint.name");
         v.setActor1(50660102);
         v.setActor2(67503111);
         v.setCollide(true);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsJoint v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsJoint.id";
         EXPECT_EQ(v.getName(), "MbsJoint.name");
         EXPECT_EQ(v.getActor1(), 50660102) << "MbsJoint.actor1";
         EXPECT_EQ(v.getActor2(), 67503111) << "MbsJoint.actor2";
         EXPECT_EQ(v.getCollide(), true) << "MbsJoint.collide";
       }},
      {"MbsStickJoint",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Adds two floats to the parent's 17 bytes: 17 + 8 = 25.
         MbsStickJoint v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsStickJoint.name");
         v.setActor1(50660102);
         v.setActor2(67503111);
         v.setCollide(true);
         // A 4-byte float at offset 17, directly after the inherited flag. It shows that a child's
         // field is not moved up to an aligned address.
         v.setDamping(5.25);
         v.setFrequency(6.25);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsStickJoint v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsStickJoint.id";
         EXPECT_EQ(v.getName(), "MbsStickJoint.name");
         EXPECT_EQ(v.getActor1(), 50660102) << "MbsStickJoint.actor1";
         EXPECT_EQ(v.getActor2(), 67503111) << "MbsStickJoint.actor2";
         EXPECT_EQ(v.getCollide(), true) << "MbsStickJoint.collide";
         EXPECT_EQ(v.getDamping(), 5.25) << "MbsStickJoint.damping";
         EXPECT_EQ(v.getFrequency(), 6.25) << "MbsStickJoint.frequency";
       }},
      {"MbsHingeJoint",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Own part: two flags at 17 and 18, then four floats from 19, which gives 35 bytes.
         MbsHingeJoint v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsHingeJoint.name");
         v.setActor1(50660102);
         v.setActor2(67503111);
         v.setCollide(true);
         // Limit is false and motor is true, so the two neighbouring flags cannot be swapped
         // unnoticed.
         v.setLimit(false);
         v.setMotor(true);
         v.setLower(7.25);
         v.setUpper(8.25);
         v.setTorque(9.25);
         v.setSpeed(10.25);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsHingeJoint v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsHingeJoint.id";
         EXPECT_EQ(v.getName(), "MbsHingeJoint.name");
         EXPECT_EQ(v.getActor1(), 50660102) << "MbsHingeJoint.actor1";
         EXPECT_EQ(v.getActor2(), 67503111) << "MbsHingeJoint.actor2";
         EXPECT_EQ(v.getCollide(), true) << "MbsHingeJoint.collide";
         EXPECT_EQ(v.getLimit(), false) << "MbsHingeJoint.limit";
         EXPECT_EQ(v.getMotor(), true) << "MbsHingeJoint.motor";
         EXPECT_EQ(v.getLower(), 7.25) << "MbsHingeJoint.lower";
         EXPECT_EQ(v.getUpper(), 8.25) << "MbsHingeJoint.upper";
         EXPECT_EQ(v.getTorque(), 9.25) << "MbsHingeJoint.torque";
         EXPECT_EQ(v.getSpeed(), 10.25) << "MbsHingeJoint.speed";
       }},
      {"MbsSlidingJoint",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Matches MbsHingeJoint up to offset 27, where this type has force and the other has
         // torque. It then adds x and y and ends at 43.
         MbsSlidingJoint v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsSlidingJoint.name");
         v.setActor1(50660102);
         v.setActor2(67503111);
         v.setCollide(true);
         v.setLimit(false);
         v.setMotor(true);
         v.setLower(7.25);
         v.setUpper(8.25);
         v.setForce(9.25);
         v.setSpeed(10.25);
         // Floats, unlike the int x and y of MbsRegion and MbsActorInstance. Positions 11 and 12
         // give 11.25 and 12.25.
         v.setX(11.25);
         v.setY(12.25);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsSlidingJoint v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsSlidingJoint.id";
         EXPECT_EQ(v.getName(), "MbsSlidingJoint.name");
         EXPECT_EQ(v.getActor1(), 50660102) << "MbsSlidingJoint.actor1";
         EXPECT_EQ(v.getActor2(), 67503111) << "MbsSlidingJoint.actor2";
         EXPECT_EQ(v.getCollide(), true) << "MbsSlidingJoint.collide";
         EXPECT_EQ(v.getLimit(), false) << "MbsSlidingJoint.limit";
         EXPECT_EQ(v.getMotor(), true) << "MbsSlidingJoint.motor";
         EXPECT_EQ(v.getLower(), 7.25) << "MbsSlidingJoint.lower";
         EXPECT_EQ(v.getUpper(), 8.25) << "MbsSlidingJoint.upper";
         EXPECT_EQ(v.getForce(), 9.25) << "MbsSlidingJoint.force";
         EXPECT_EQ(v.getSpeed(), 10.25) << "MbsSlidingJoint.speed";
         EXPECT_EQ(v.getX(), 11.25) << "MbsSlidingJoint.x";
         EXPECT_EQ(v.getY(), 12.25) << "MbsSlidingJoint.y";
       }},
      {"MbsRegion",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Parent of MbsTerrainRegion. It holds a dynamic value in the middle of plain fields, so
         // the offsets after it depend on that value's 8 bytes.
         MbsRegion v(w);
         v.allocateNew();
         v.setColor(16974084);
         v.setId(33817093);
         v.setName("MbsRegion.name");
         // Starts at 12 and takes 8 bytes, so x follows at 20. Position 3 gives 7 * 3 + 1 = 22.
         v.setShape(MbsDynamic(std::int32_t{22}));
         v.setX(84346120);
         v.setY(101189129);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsRegion v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getColor(), 16974084) << "MbsRegion.color";
         EXPECT_EQ(v.getId(), 33817093) << "MbsRegion.id";
         EXPECT_EQ(v.getName(), "MbsRegion.name");
         // Read as an int because an int was stored. The test uses a plain number; it does not
         // write an actual shape record here.
         EXPECT_EQ(v.getShape().asInt(), 22) << "MbsRegion.shape";
         EXPECT_EQ(v.getX(), 84346120) << "MbsRegion.x";
         EXPECT_EQ(v.getY(), 101189129) << "MbsRegion.y";
       }},
      {"MbsTerrainRegion",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Repeats the parent's six fields, then adds one. The dynamic value is thus also covered
         // in its inherited form.
         MbsTerrainRegion v(w);
         v.allocateNew();
         v.setColor(16974084);
         v.setId(33817093);
         v.setName("MbsTerrainRegion.name");
         v.setShape(MbsDynamic(std::int32_t{22}));
         v.setX(84346120);
         v.setY(101189129);
         // Begins where MbsRegion ends, at 28, and brings the size to 32. Position 6 gives
         // 118032138.
         v.setGroupID(118032138);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsTerrainRegion v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getColor(), 16974084) << "MbsTerrainRegion.color";
         EXPECT_EQ(v.getId(), 33817093) << "MbsTerrainRegion.id";
         EXPECT_EQ(v.getName(), "MbsTerrainRegion.name");
         EXPECT_EQ(v.getShape().asInt(), 22) << "MbsTerrainRegion.shape";
         EXPECT_EQ(v.getX(), 84346120) << "MbsTerrainRegion.x";
         EXPECT_EQ(v.getY(), 101189129) << "MbsTerrainRegion.y";
         EXPECT_EQ(v.getGroupID(), 118032138) << "MbsTerrainRegion.groupID";
       }},
      {"MbsPoint",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Two floats in 8 bytes. Besides being a list element, this record is embedded directly
         // in MbsCircle, MbsWireframe and MbsCorners, so a change to its size would move offsets
         // in those types.
         MbsPoint v(w);
         v.allocateNew();
         v.setX(0.25);
         v.setY(1.25);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsPoint v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getX(), 0.25) << "MbsPoint.x";
         EXPECT_EQ(v.getY(), 1.25) << "MbsPoint.y";
       }},
      {"MbsShape",
       [](const std::shared_ptr<MbsWriter>& w) {
         // No fields and size 0, so there is nothing to set or compare. The entry runs the steps
         // around a record: allocating one of zero length, returning its address and setting a
         // reader view to it.
         MbsShape v(w);
         v.allocateNew();
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsShape v(r);
         v.setAddress(at);
       }},
      {"MbsCircle",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Extends MbsShape, which adds 0 bytes, so the first own field is at 0 although the type
         // has a parent.
         MbsCircle v(w);
         v.allocateNew();
         // The point is part of the circle's own bytes, 0 to 7, so it is reached with a getter
         // even while writing, and there is no create or allocate step for it. Nested coordinates
         // at position n are n + 0.5 and its negative.
         v.getPosition().setX(0.5);
         // The getter is called again for y. Both calls have to lead to the same 8 bytes,
         // otherwise x would not be found on reading.
         v.getPosition().setY(-0.5);
         v.setRadius(1.25);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsCircle v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getPosition().getX(), 0.5) << "MbsCircle.position";
         EXPECT_EQ(v.getPosition().getY(), -0.5) << "MbsCircle.position";
         EXPECT_EQ(v.getRadius(), 1.25) << "MbsCircle.radius";
       }},
      {"MbsPolygon",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Parent of MbsPolyRegion and MbsWireframe. Its 4 bytes are one list, and the points
         // themselves lie outside the record.
         MbsPolygon v(w);
         v.allocateNew();
         v.createPoints(1);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsPolygon v(r);
         v.setAddress(at);
         {
           auto& l = v.getPoints();
           EXPECT_EQ(l.length(), 1) << "MbsPolygon.points";
           EXPECT_EQ(l.getType(), MbsPoint::MBS_POINT) << "MbsPolygon.points";
         }
       }},
      {"MbsPolyRegion",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Third level of the chain MbsShape, MbsPolygon, MbsPolyRegion. The points list comes
         // from the middle one and is position 0.
         MbsPolyRegion v(w);
         v.allocateNew();
         v.createPoints(1);
         // Width and height are ints at 4 and 8, although the points of the inherited list have
         // float coordinates.
         v.setWidth(33817093);
         v.setHeight(50660102);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsPolyRegion v(r);
         v.setAddress(at);
         {
           auto& l = v.getPoints();
           EXPECT_EQ(l.length(), 1) << "MbsPolyRegion.points";
           EXPECT_EQ(l.getType(), MbsPoint::MBS_POINT) << "MbsPolyRegion.points";
         }
         EXPECT_EQ(v.getWidth(), 33817093) << "MbsPolyRegion.width";
         EXPECT_EQ(v.getHeight(), 50660102) << "MbsPolyRegion.height";
       }},
      {"MbsWireframe",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Combines both ways of holding points: an inherited list stored elsewhere and one point
         // inline at offset 4. The size is 4 + 8 = 12.
         MbsWireframe v(w);
         v.allocateNew();
         v.createPoints(1);
         // Position 1, after the points list, so the coordinates are 1.5 and -1.5. Creating the
         // list beforehand must not change where the inline point is written.
         v.getPosition().setX(1.5);
         v.getPosition().setY(-1.5);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsWireframe v(r);
         v.setAddress(at);
         {
           auto& l = v.getPoints();
           EXPECT_EQ(l.length(), 1) << "MbsWireframe.points";
           EXPECT_EQ(l.getType(), MbsPoint::MBS_POINT) << "MbsWireframe.points";
         }
         EXPECT_EQ(v.getPosition().getX(), 1.5) << "MbsWireframe.position";
         EXPECT_EQ(v.getPosition().getY(), -1.5) << "MbsWireframe.position";
       }},
      {"MbsSnippetDef",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Starts with a flag, so actorID is at 1. A second flag at 13 moves the later fields once
         // more, and the size is 2 + 12 * 4 = 50.
         MbsSnippetDef v(w);
         v.allocateNew();
         v.setAttachedEvent(true);
         v.setActorID(33817093);
         v.setClassname("MbsSnippetDef.classname");
         v.setDescription("MbsSnippetDef.description");
         v.setDesign(true);
         v.setDrawOrder(101189129);
         v.setId(118032138);
         v.setName("MbsSnippetDef.name");
         v.setPackageName("MbsSnippetDef.packageName");
         v.setSceneID(168561165);
         v.setType("MbsSnippetDef.type");
         // Three lists of records in a row. Positions 11, 12 and 13 give the lengths 3, 1 and 2,
         // so the lists differ in length as well as in type.
         v.createAttributes(3);
         v.createBlocks(1);
         v.createEvents(2);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsSnippetDef v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getAttachedEvent(), true) << "MbsSnippetDef.attachedEvent";
         EXPECT_EQ(v.getActorID(), 33817093) << "MbsSnippetDef.actorID";
         EXPECT_EQ(v.getClassname(), "MbsSnippetDef.classname");
         EXPECT_EQ(v.getDescription(), "MbsSnippetDef.description");
         EXPECT_EQ(v.getDesign(), true) << "MbsSnippetDef.design";
         EXPECT_EQ(v.getDrawOrder(), 101189129) << "MbsSnippetDef.drawOrder";
         EXPECT_EQ(v.getId(), 118032138) << "MbsSnippetDef.id";
         EXPECT_EQ(v.getName(), "MbsSnippetDef.name");
         EXPECT_EQ(v.getPackageName(), "MbsSnippetDef.packageName");
         EXPECT_EQ(v.getSceneID(), 168561165) << "MbsSnippetDef.sceneID";
         EXPECT_EQ(v.getType(), "MbsSnippetDef.type");
         {
           auto& l = v.getAttributes();
           EXPECT_EQ(l.length(), 3) << "MbsSnippetDef.attributes";
           // The elements are MbsAttributeDef, not the MbsAttribute that MbsSnippet.properties
           // uses.
           EXPECT_EQ(l.getType(), MbsAttributeDef::MBS_ATTRIBUTE_DEF) << "MbsSnippetDef.attributes";
         }
         {
           auto& l = v.getBlocks();
           EXPECT_EQ(l.length(), 1) << "MbsSnippetDef.blocks";
           EXPECT_EQ(l.getType(), MbsBlock::MBS_BLOCK) << "MbsSnippetDef.blocks";
         }
         {
           auto& l = v.getEvents();
           EXPECT_EQ(l.length(), 2) << "MbsSnippetDef.events";
           EXPECT_EQ(l.getType(), MbsEvent::MBS_EVENT) << "MbsSnippetDef.events";
         }
       }},
      {"MbsAttributeDef",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Has a dynamic value at offset 4, so description is at 12 and not at 8.
         MbsAttributeDef v(w);
         v.allocateNew();
         v.setType("MbsAttributeDef.type");
         // Position 1 gives 7 * 1 + 1 = 8. The type string above does not influence how this value
         // is stored or read in the test.
         v.setDefaultValue(MbsDynamic(std::int32_t{8}));
         v.setDescription("MbsAttributeDef.description");
         v.setDropdown("MbsAttributeDef.dropdown");
         v.setFullname("MbsAttributeDef.fullname");
         v.setHidden(false);
         v.setId(118032138);
         v.setName("MbsAttributeDef.name");
         v.setOrder(151718156);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsAttributeDef v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getType(), "MbsAttributeDef.type");
         EXPECT_EQ(v.getDefaultValue().asInt(), 8) << "MbsAttributeDef.defaultValue";
         EXPECT_EQ(v.getDescription(), "MbsAttributeDef.description");
         EXPECT_EQ(v.getDropdown(), "MbsAttributeDef.dropdown");
         EXPECT_EQ(v.getFullname(), "MbsAttributeDef.fullname");
         EXPECT_EQ(v.getHidden(), false) << "MbsAttributeDef.hidden";
         EXPECT_EQ(v.getId(), 118032138) << "MbsAttributeDef.id";
         EXPECT_EQ(v.getName(), "MbsAttributeDef.name");
         EXPECT_EQ(v.getOrder(), 151718156) << "MbsAttributeDef.order";
       }},
      {"MbsBlock",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Two ints after a string, 12 bytes. Element type of MbsSnippetDef.blocks.
         MbsBlock v(w);
         v.allocateNew();
         v.setType("MbsBlock.type");
         v.setId(33817093);
         v.setBlockID(50660102);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsBlock v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getType(), "MbsBlock.type");
         EXPECT_EQ(v.getId(), 33817093) << "MbsBlock.id";
         EXPECT_EQ(v.getBlockID(), 50660102) << "MbsBlock.blockID";
       }},
      {"MbsEvent",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Its two flags are at 4 and 17, at positions 1 and 5. Both are odd, so both are false;
         // the ints and strings around them are what would show a shift.
         MbsEvent v(w);
         v.allocateNew();
         v.setDisplayName("MbsEvent.displayName");
         v.setEnabled(false);
         v.setId(50660102);
         v.setName("MbsEvent.name");
         v.setOrder(84346120);
         v.setRepeats(false);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsEvent v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getDisplayName(), "MbsEvent.displayName");
         EXPECT_EQ(v.getEnabled(), false) << "MbsEvent.enabled";
         EXPECT_EQ(v.getId(), 50660102) << "MbsEvent.id";
         EXPECT_EQ(v.getName(), "MbsEvent.name");
         EXPECT_EQ(v.getOrder(), 84346120) << "MbsEvent.order";
         EXPECT_EQ(v.getRepeats(), false) << "MbsEvent.repeats";
       }},
      {"MbsSnippet",
       [](const std::shared_ptr<MbsWriter>& w) {
         // The flag at 0 puts id at 1 and the list at 5, giving 9 bytes in total.
         MbsSnippet v(w);
         v.allocateNew();
         v.setEnabled(true);
         v.setId(33817093);
         // Position 2 gives 2 % 3 + 1 = 3 elements of type MbsAttribute, which the next entry
         // covers in detail.
         v.createProperties(3);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsSnippet v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getEnabled(), true) << "MbsSnippet.enabled";
         EXPECT_EQ(v.getId(), 33817093) << "MbsSnippet.id";
         {
           auto& l = v.getProperties();
           EXPECT_EQ(l.length(), 3) << "MbsSnippet.properties";
           EXPECT_EQ(l.getType(), MbsAttribute::MBS_ATTRIBUTE) << "MbsSnippet.properties";
         }
       }},
      {"MbsAttribute",
       [](const std::shared_ptr<MbsWriter>& w) {
         // The dynamic value comes last, from 8 to 16. Position 2 gives 7 * 2 + 1 = 15.
         MbsAttribute v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setType("MbsAttribute.type");
         v.setValue(MbsDynamic(std::int32_t{15}));
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsAttribute v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsAttribute.id";
         EXPECT_EQ(v.getType(), "MbsAttribute.type");
         EXPECT_EQ(v.getValue().asInt(), 15) << "MbsAttribute.value";
       }},
      {"MbsMapElement",
       [](const std::shared_ptr<MbsWriter>& w) {
         // A string key and a dynamic value, 4 + 8 = 12 bytes. MbsGame.gameAttributes is a list of
         // these.
         MbsMapElement v(w);
         v.allocateNew();
         v.setKey("MbsMapElement.key");
         v.setValue(MbsDynamic(std::int32_t{8}));
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsMapElement v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getKey(), "MbsMapElement.key");
         EXPECT_EQ(v.getValue().asInt(), 8) << "MbsMapElement.value";
       }},
      {"MbsAutotileFormat",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Holds a list of records and an int list next to each other, at offsets 16 and 20.
         MbsAutotileFormat v(w);
         v.allocateNew();
         v.setId(16974084);
         v.setName("MbsAutotileFormat.name");
         v.setAcross(50660102);
         v.setDown(67503111);
         // Position 4 gives 4 % 3 + 1 = 2 elements. The flags list below also has length 2, but
         // its elements are ints and are read back.
         v.createCorners(2);
         {
           auto& l = v.createFlags(2);
           l.writeInt(5);
           l.writeInt(-5);
         }
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsAutotileFormat v(r);
         v.setAddress(at);
         EXPECT_EQ(v.getId(), 16974084) << "MbsAutotileFormat.id";
         EXPECT_EQ(v.getName(), "MbsAutotileFormat.name");
         EXPECT_EQ(v.getAcross(), 50660102) << "MbsAutotileFormat.across";
         EXPECT_EQ(v.getDown(), 67503111) << "MbsAutotileFormat.down";
         {
           auto& l = v.getCorners();
           EXPECT_EQ(l.length(), 2) << "MbsAutotileFormat.corners";
           EXPECT_EQ(l.getType(), MbsCorners::MBS_CORNERS) << "MbsAutotileFormat.corners";
         }
         {
           auto& l = v.getFlags();
           ASSERT_EQ(l.length(), 2) << "MbsAutotileFormat.flags";
           EXPECT_EQ(l.readInt(), 5);
           EXPECT_EQ(l.readInt(), -5);
         }
       }},
      {"MbsCorners",
       [](const std::shared_ptr<MbsWriter>& w) {
         // Four points inline, 4 * 8 = 32 bytes, with no list and no reference to data elsewhere.
         MbsCorners v(w);
         v.allocateNew();
         // Position n gives n + 0.5 for x and the negative for y, so the eight numbers run from
         // 0.5 to 3.5 in both signs. Two corners swapped, or x and y exchanged, would fail.
         v.getTopLeft().setX(0.5);
         v.getTopLeft().setY(-0.5);
         v.getTopRight().setX(1.5);
         v.getTopRight().setY(-1.5);
         v.getBottomLeft().setX(2.5);
         v.getBottomLeft().setY(-2.5);
         v.getBottomRight().setX(3.5);
         v.getBottomRight().setY(-3.5);
         return v.getAddress();
       },
       [](const std::shared_ptr<MbsReader>& r, std::int32_t at) {
         MbsCorners v(r);
         v.setAddress(at);
         // The getters are called one after another on the same view. Each corner must lead to its
         // own 8 bytes, whatever was asked for before.
         EXPECT_EQ(v.getTopLeft().getX(), 0.5) << "MbsCorners.topLeft";
         EXPECT_EQ(v.getTopLeft().getY(), -0.5) << "MbsCorners.topLeft";
         EXPECT_EQ(v.getTopRight().getX(), 1.5) << "MbsCorners.topRight";
         EXPECT_EQ(v.getTopRight().getY(), -1.5) << "MbsCorners.topRight";
         EXPECT_EQ(v.getBottomLeft().getX(), 2.5) << "MbsCorners.bottomLeft";
         EXPECT_EQ(v.getBottomLeft().getY(), -2.5) << "MbsCorners.bottomLeft";
         EXPECT_EQ(v.getBottomRight().getX(), 3.5) << "MbsCorners.bottomRight";
         EXPECT_EQ(v.getBottomRight().getY(), -3.5) << "MbsCorners.bottomRight";
       }},
  };
}

}  // namespace

// Pins the facts about the set as a whole: one shared instance, its number of types, its hash and
// the borders between basic and record types. The layout of the single types is left to the next
// test.
TEST(MbsTypedefs, OneSharedSetOf55TypesWithTheEngineHash) {
  auto a = Typedefs::get();
  auto b = Typedefs::get();
  // Both calls must give the same object. Types are compared by address throughout these tests,
  // which would not work with a new set per call.
  EXPECT_EQ(a.get(), b.get());
  // 9 basic types and 46 record types make 55.
  EXPECT_EQ(a->getTypes().size(), 55u);
  // The next line checks the same number in decimal: 0x576A7678 is 1466594936.
  EXPECT_EQ(a->getHash(), 0x576A7678);
  EXPECT_EQ(a->getHash(), 1466594936);
  // Looks a type up in one direction, from pointer to code; the lines below go from code to
  // pointer.
  EXPECT_EQ(a->getTypecode(MbsActorType::MBS_ACTOR_TYPE), 15);
  EXPECT_EQ(a->getType(16), MbsSprite::MBS_SPRITE);
  EXPECT_EQ(a->getType(54), MbsCorners::MBS_CORNERS);
  // 9 is the first code of a record type, and 54 above is the last.
  EXPECT_EQ(a->getType(9), MbsResource::MBS_RESOURCE);
  // One past the last valid code. The lookup has to answer with null there instead of failing.
  EXPECT_EQ(a->getType(55), nullptr);
  // The set must begin with the basic types in their own order. This is what makes 9 the first
  // typecode of a record.
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(a->getTypes()[i], MbsTypedefSet::basicTypes()[i]);
  // A nested field reports the type it embeds, and the 8 bytes of that type are why radius is at 8
  // in the next line.
  EXPECT_EQ(MbsCircle::position->getType(), MbsPoint::MBS_POINT);
  EXPECT_EQ(MbsCircle::radius->getAddress(), 8);
}

// Compares each expected row with the type object the set holds, then creates a view through the
// type itself.
TEST(MbsTypedefs, EveryRecordTypeHasItsTypecodeSizeParentAndOffsets) {
  // Kept for the whole test: the lookups and the writers below use it, and the rows hold bare
  // pointers.
  auto set = Typedefs::get();
  const auto rows = typeRows();
  // One row for each code from 9 to 54. The count guards against a row being dropped from the
  // table, which the loop alone would not notice.
  ASSERT_EQ(rows.size(), 46u);
  for (const TypeRow& row : rows) {
    // Fatal because the checks below call methods through this pointer. A failure here ends the
    // test, so later rows are not looked at.
    ASSERT_NE(row.type, nullptr) << row.name;
    // This line and the next check that code and pointer lead to each other in both directions.
    EXPECT_EQ(set->getType(row.typecode), row.type) << row.name;
    EXPECT_EQ(set->getTypecode(row.type), row.typecode) << row.name;
    // Needs no label, since the two compared values are themselves the names.
    EXPECT_EQ(row.type->getName(), row.name);
    EXPECT_EQ(row.type->getSize(), row.size) << row.name;
    // A pointer comparison that also covers types without a parent, where both sides must be null.
    EXPECT_EQ(row.type->getParent(), row.parent) << row.name;
    // Fatal, because the loop below indexes both lists with one counter and would run past the
    // shorter one. It also fails if inherited fields were counted among the type's own.
    ASSERT_EQ(row.type->getFields().size(), row.offsets.size()) << row.name;
    for (std::size_t i = 0; i < row.offsets.size(); ++i) {
      // Checks order as well as presence: field i of the type must be the very object that the
      // class's static member points to.
      EXPECT_EQ(row.type->getFields()[i].get(), row.offsets[i].first) << row.name << " field " << i;
      // The offset is read from the expected field, which the line above has tied to the type's
      // own list.
      EXPECT_EQ(row.offsets[i].first->getAddress(), row.offsets[i].second)
          << row.name << "." << row.offsets[i].first->getName();
    }
    // The instantiator makes a view of the type's own class.
    auto view = row.type->createInstance(MbsWriter::create(set));
    // The view was created through the general type object on a new, empty writer. Comparing its
    // type shows that the right class came out, without a record being allocated.
    EXPECT_EQ(view->getMbsType(), row.type) << row.name;
  }
}

// Runs the table of lambdas. A record is written once and then read back in two reader modes with
// identical expectations.
TEST(MbsRecords, EveryFieldOfEveryRecordTypeReadsBackAsWritten) {
  const auto tests = roundTrips();
  // The same number as in typeRows, one entry per record type. A type added there needs an entry
  // here too.
  ASSERT_EQ(tests.size(), 46u);
  for (const RoundTrip& t : tests) {
    // A new writer for each entry, so no record depends on the address or the contents of another.
    auto w = MbsWriter::create(Typedefs::get());
    // Taken before the bytes are produced: the lambda has to fill the record first.
    const std::int32_t at = t.write(w);
    // Both values of the flag must give the same results, so the expectations do not depend on it.
    for (bool eager : {true, false}) {
      // A new reader per pass. List reads move a position forward, so a reader used in the first
      // pass would not be a fair start for the second.
      auto r = MbsReader::create(Typedefs::get(), false, eager);
      // The bytes come from the same writer in both passes; nothing is written in between.
      r->readData(w->toBytes(), t.name);
      // Adds the record name to failures reported inside the check, for the rest of this pass. The
      // string checks there have no label of their own.
      SCOPED_TRACE(t.name);
      // The address returned by the writer is used unchanged, so it must mean the same place in
      // the finished bytes as it did during writing.
      t.check(r, at);
    }
  }
}
