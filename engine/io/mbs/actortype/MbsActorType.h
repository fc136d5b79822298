/*
 * Holds the body settings of an actor type, such as mass, damping, friction and restitution, after
 * the inherited resource fields, together with a list of MbsSnippet records. Its own fields add 54
 * bytes to the 16 inherited: twelve of 4 bytes and six Bools of 1.
 */
#pragma once
// Record view of MbsActorType: 70 bytes, the fields of MbsResource first.
#include "engine/io/mbs/MbsResource.h"
#include "engine/io/mbs/snippet/MbsSnippet.h"
#include "mbs/core/MbsRecord.h"

namespace kettrin::io::mbs {

// `isStatic` cannot be plain `static`, which is a C++ keyword.
#define KMBS_ACTOR_TYPE_FIELDS(F)          \
  F(Float, angularDamping, AngularDamping) \
  F(Bool, autoScale, AutoScale)            \
  F(Int, bodyType, BodyType)               \
  F(Bool, continuous, Continuous)          \
  F(Int, eventSnippetID, EventSnippetID)   \
  F(Bool, fixedRotation, FixedRotation)    \
  F(Float, friction, Friction)             \
  F(Int, groupID, GroupID)                 \
  F(Bool, ignoreGravity, IgnoreGravity)    \
  F(Float, inertia, Inertia)               \
  F(Float, linearDamping, LinearDamping)   \
  F(Float, mass, Mass)                     \
  F(Bool, pausable, Pausable)              \
  F(Int, physicsMode, PhysicsMode)         \
  F(Float, restitution, Restitution)       \
  F(Int, sprite, Sprite)                   \
  F(Bool, isStatic, IsStatic)              \
  F(List, snippets, Snippets, MbsSnippet)

class MbsActorType : public MbsResource {
  KMBS_CHILD_RECORD(MbsActorType, MBS_ACTOR_TYPE, MbsResource, KMBS_ACTOR_TYPE_FIELDS)
};

}  // namespace kettrin::io::mbs
