/*
 * Registers the pair for access by name, with both group IDs as plain fields.
 */
#include "engine/models/CollisionGroupDef.h"

namespace kettrin::models {

KETTRIN_REGISTER(CollisionGroupDef, "com.kettrin.models.CollisionGroupDef", ::platform::NoBase) {
  c.field("group1", &CollisionGroupDef::group1);
  c.field("group2", &CollisionGroupDef::group2);
}

}  // namespace kettrin::models
