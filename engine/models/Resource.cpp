/*
 * Sets up a resource's identity, reloads its graphics by way of the virtual unload and load, and
 * looks up its atlas in the game model.
 */
#include "engine/models/Resource.h"

#include "engine/models/GameModel.h"

namespace kettrin::models {

// sID reads this->name because the parameter has been moved from by then. It relies on name being
// declared before sID, since members are initialised in declaration order.
Resource::Resource(int32_t ID, std::string name, int32_t atlasID)
    : ID(ID), atlasID(atlasID), name(std::move(name)), sID(std::to_string(ID) + "," + this->name) {}

void Resource::reloadGraphics(int32_t) {
  unloadGraphics();
  loadGraphics();
}

bool Resource::isAtlasActive() const {
  const GameModel* model = GameModel::get();
  auto it = model->atlases.find(atlasID);
  return it != model->atlases.end() && it->second && it->second->active;
}

KETTRIN_REGISTER(Resource, "com.kettrin.models.Resource", ::platform::NoBase) {
  c.field("ID", &Resource::ID);
  c.field("atlasID", &Resource::atlasID);
  c.field("name", &Resource::name);
  c.field("sID", &Resource::sID);
  c.method("loadGraphics", &Resource::loadGraphics);
  c.method("unloadGraphics", &Resource::unloadGraphics);
  c.method("reloadGraphics", &Resource::reloadGraphics);
  c.method("isAtlasActive", &Resource::isAtlasActive);
  c.method("toString", &Resource::toString);
}

}  // namespace kettrin::models
