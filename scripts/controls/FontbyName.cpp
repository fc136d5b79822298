/*
 * Looks a name up in the resource map of the engine's data and casts the result to a font. Callers
 * have to handle null, which covers absent data, an absent map and a failed cast alike.
 */
#include "scripts/controls/FontbyName.h"

#include "engine/Data.h"
#include "engine/models/Font.h"
#include "engine/utils/LazyStringMap.h"

namespace scripts::controls {

kettrin::models::Font* FontbyName::_customBlock_FontbyName(const std::string& name) {
  kettrin::Data* data = kettrin::Data::get();
  if (data == nullptr || !data->resourceMap) return nullptr;
  return dynamic_cast<kettrin::models::Font*>(data->resourceMap->get(name).get());
}

KETTRIN_REGISTER(FontbyName, "scripts.Design_551_551_FontbyName", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  c.staticMethod("_customBlock_FontbyName", &FontbyName::_customBlock_FontbyName);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::controls
