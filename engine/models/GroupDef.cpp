/*
 * Registers group definitions for reflection, with their ID and name fields.
 */
#include "engine/models/GroupDef.h"

namespace kettrin::models {

KETTRIN_REGISTER(GroupDef, "com.kettrin.models.GroupDef", ::platform::NoBase) {
  c.field("ID", &GroupDef::ID);
  c.field("name", &GroupDef::name);
}

}  // namespace kettrin::models
