#pragma once
// Reads the behaviours attached to an owner (actor type, scene, placed actor) with their
// attribute values, and maps of values such as the game attributes. Only attributes of the
// kinds "list" and "map" are converted here; every other value stays as read.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/behavior/BehaviorInstance.h"
#include "mbs/core/MbsDynamic.h"
#include "platform/runtime/OrderedMap.h"
#include "platform/runtime/Value.h"

namespace kettrin::io::mbs {
class MbsAttribute;
class MbsAttributeDef;
class MbsDynamicList;
class MbsList;
class MbsSnippet;
template <class T>
class MbsRecordList;
}  // namespace kettrin::io::mbs

namespace kettrin::io {

// Behaviour ID in decimal to the attached behaviour.
using BehaviorMap = behavior::BehaviorInstanceMap;

class AttributeValues {
 public:
  static std::shared_ptr<BehaviorMap> readBehaviors(mbs::MbsRecordList<mbs::MbsSnippet>& list);
  // Attribute ID in decimal to its value.
  static platform::ValueMap readBehaviorProperties(mbs::MbsRecordList<mbs::MbsAttribute>& list);
  static platform::Value readAttribute(std::string_view type, mbs::MbsAttribute& record);
  static platform::Value readAttributeDef(std::string_view type, mbs::MbsAttributeDef& record);
  // An array of the list's values, or null.
  static platform::Value readList(mbs::MbsDynamicList* list);
  // A map of the list's map elements by key, maps nested to any depth; or null.
  static platform::Value readMap(mbs::MbsList* list);

  // A value as the data reader decodes it, as a script value: primitives as they are, a
  // dynamic list as a list of its values, a primitive list as a list, a list of map elements
  // as a map; other record views have no script form and give null.
  static platform::Value toValue(const mbs::MbsDynamic& value);

 private:
  static platform::Value convert(std::string_view type, const mbs::MbsDynamic& value);
};

}  // namespace kettrin::io
