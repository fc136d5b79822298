/*
 * Builds the atlas record and registers its fields for access by name, converting the member IDs
 * between the integer vector and a list of values.
 */
#include "engine/models/Atlas.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

Atlas::Atlas(int32_t ID, std::string name, bool allScenes, std::vector<int32_t> members)
    : ID(ID), name(std::move(name)), allScenes(allScenes), active(allScenes), members(std::move(members)) {}

KETTRIN_REGISTER(Atlas, "com.kettrin.models.Atlas", ::platform::NoBase) {
  c.field("ID", &Atlas::ID);
  c.field("name", &Atlas::name);
  c.field("allScenes", &Atlas::allScenes);
  c.field("active", &Atlas::active);
  c.property(
      "members",
      [](const Atlas& a) {
        // A new list on each read, so changing it leaves the atlas's members as they are.
        auto list = std::make_shared<platform::ValueList>();
        for (int32_t m : a.members) list->push_back(platform::Value(m));
        return platform::Value(list);
      },
      [](Atlas& a, const platform::Value& v) {
        // Cleared first, so a value that is no list leaves the atlas without members.
        a.members.clear();
        if (const auto& list = v.list())
          for (const auto& m : *list) a.members.push_back(platform::toInt(platform::asNumber(m)));
      });
}

}  // namespace kettrin::models
