/*
 * Turns an attribute's stored value into the one a script receives, choosing the conversion by the
 * type keyword. Resource and scene IDs are resolved through the loaded game data, while actor,
 * region, joint and group values stay unresolved until Behavior::initAttributes assigns them. A
 * result that is not null is cached in realValue and returned from then on.
 */
#include "engine/behavior/Attribute.h"

#include "engine/Data.h"
#include "engine/behavior/AttributeTypes.h"
#include "engine/models/GameModel.h"
#include "engine/models/Resource.h"
#include "engine/models/Scene.h"
#include "engine/utils/LazyIntMap.h"

namespace kettrin::behavior {

using platform::Value;

Attribute::Attribute(int32_t ID, std::string fieldName, std::string fullName, Value value, std::string type, Value parent,
                     bool hidden)
    : ID(ID),
      fieldName(std::move(fieldName)),
      fullName(std::move(fullName)),
      type(std::move(type)),
      value(std::move(value)),
      parent(std::move(parent)),
      hidden(hidden) {}

namespace {

// The resource of a "sound", "actortype" or "font" attribute, when it is of the class
// registered under `className` (or a class derived from it).
Value resourceOf(const Value& stored, std::string_view className) {
  // Null and -1 both mean that no resource is chosen, so neither reaches the lookup.
  if (stored.isNull() || platform::sameAs(stored, Value(-1))) return Value();
  std::optional<int32_t> id = attribute_types::wholeNumber(stored);
  if (!id) return Value();
  Data* data = Data::get();
  if (data == nullptr || !data->resources) return Value();
  Data::ResourcePtr resource = data->resources->get(*id);
  if (!resource) return Value();
  // Walks from the resource's own class up through its bases, so a derived class matches too. An
  // ID that names a resource of another class, such as a font in a "sound" attribute, ends as
  // null.
  for (const platform::ClassInfo* cls = &resource->classInfo(); cls != nullptr; cls = cls->base()) {
    if (cls->name() == className) return Value(resource.get());
  }
  return Value();
}

bool emptyText(const Value& v) { return v.isNull() || v.toString().empty(); }

}  // namespace

Value Attribute::getRealValue() {
  // Once set, the cache wins: a later change to value or type has no effect until realValue is
  // null again.
  if (!realValue.isNull()) return realValue;
  using attribute_types::Kind;
  Value result;
  switch (attribute_types::kindOf(type)) {
    case Kind::Plain:
    case Kind::Joint:
    case Kind::Region:
    case Kind::ActorGroup:
      result = value;
      break;
    case Kind::Sound:
      result = resourceOf(value, "com.kettrin.models.Sound");
      break;
    case Kind::ActorType:
      result = resourceOf(value, "com.kettrin.models.actor.ActorType");
      break;
    case Kind::Font:
      result = resourceOf(value, "com.kettrin.models.Font");
      break;
    // A null value counts as ID 0, so an unset scene attribute yields scene 0 if the model has
    // one, otherwise null.
    case Kind::Scene:
      // Scenes are no script values: the scene stands as its ID, and a scene member's
      // setter (KETTRIN_SCENE_ATTRIBUTE) turns the ID into the scene.
      if (models::Scene* scene = attribute_types::sceneOf(value.isNull() ? Value(0) : value)) result = Value(scene->ID);
      break;
    case Kind::List:
      // An empty container made here is cached like any other result, so later calls return it
      // too; Behavior::initAttributes gives the script a copy.
      result = emptyText(value) ? Value::newList() : value;
      break;
    case Kind::Map:
      result = emptyText(value) ? Value::newMap() : value;
      break;
    case Kind::Actor:
      if (value.isNull()) {
        result = Value();
      } else if (value.isText() && value.text() == "thisactor") {
        // Null if the attribute was built without a parent. Behavior::initAttributes handles
        // "thisactor" itself and does not come through here.
        result = parent;
      } else if (std::optional<int32_t> id = attribute_types::wholeNumber(value)) {
        // Text such as "12" becomes the number 12; text that does not begin with a number leaves
        // the result null.
        result = Value(*id);
      }
      break;
    case Kind::Unknown:
      break;
  }
  // A null result leaves the cache empty, so the next call converts again and can succeed once the
  // data is there.
  realValue = result;
  return result;
}

KETTRIN_REGISTER(Attribute, "com.kettrin.behavior.Attribute", ::platform::NoBase) {
  c.field("ID", &Attribute::ID);
  c.field("fieldName", &Attribute::fieldName);
  c.field("fullName", &Attribute::fullName);
  c.field("type", &Attribute::type);
  c.field("defaultValue", &Attribute::defaultValue);
  c.field("value", &Attribute::value);
  c.field("realValue", &Attribute::realValue);
  c.field("parent", &Attribute::parent);
  c.field("hidden", &Attribute::hidden);
  c.method("getRealValue", &Attribute::getRealValue);
}

}  // namespace kettrin::behavior
