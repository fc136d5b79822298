/*
 * Holds everything a scene record says about one scene: its size, tile measurements, gravity and
 * the lists of what it contains. Actor instances, regions, terrain and snippets are lists with a
 * fixed element type. `layers` and `joints` are DynamicList fields, which name no element type
 * here, so the type of an element has to come from the data; that lets one list mix, for example,
 * hinge and sliding joints.
 */
#pragma once
// Record view of MbsScene: 113 bytes.
#include "engine/io/mbs/scene/MbsActorInstance.h"
#include "engine/io/mbs/scene/physics/MbsRegion.h"
#include "engine/io/mbs/scene/physics/MbsTerrainRegion.h"
#include "engine/io/mbs/shape/MbsWireframe.h"
#include "engine/io/mbs/snippet/MbsSnippet.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// The one Bool takes 1 byte and the other 28 fields 4 each, lists included, so 1 + 28 x 4 = 113.
// Another Int would make it 117, and another Bool 114.
#define KMBS_SCENE_FIELDS(F)                                \
  F(Bool, retainAtlases, RetainAtlases)                     \
  F(Int, depth, Depth)                                      \
  F(String, description, Description)                       \
  F(Int, eventSnippetID, EventSnippetID)                    \
  F(Int, extendedHeight, ExtendedHeight)                    \
  F(Int, extendedWidth, ExtendedWidth)                      \
  F(Int, extendedX, ExtendedX)                              \
  F(Int, extendedY, ExtendedY)                              \
  F(String, format, Format)                                 \
  F(Float, gravityX, GravityX)                              \
  F(Float, gravityY, GravityY)                              \
  F(Int, height, Height)                                    \
  F(Int, id, Id)                                            \
  F(String, name, Name)                                     \
  F(String, revision, Revision)                             \
  F(Int, savecount, Savecount)                              \
  F(Int, tileDepth, TileDepth)                              \
  F(Int, tileHeight, TileHeight)                            \
  F(Int, tileWidth, TileWidth)                              \
  F(String, type, Type)                                     \
  F(Int, width, Width)                                      \
  F(List, actorInstances, ActorInstances, MbsActorInstance) \
  F(IntList, atlasMembers, AtlasMembers)                    \
  F(DynamicList, layers, Layers)                            \
  F(DynamicList, joints, Joints)                            \
  F(List, regions, Regions, MbsRegion)                      \
  F(List, snippets, Snippets, MbsSnippet)                   \
  F(List, terrain, Terrain, MbsWireframe)                   \
  F(List, terrainRegions, TerrainRegions, MbsTerrainRegion)

class MbsScene : public MbsObject {
  KMBS_RECORD(MbsScene, MBS_SCENE, KMBS_SCENE_FIELDS)
};

}  // namespace kettrin::io::mbs
