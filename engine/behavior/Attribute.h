#pragma once
// One attribute of a behaviour: its type keyword and stored value, converted once into the
// value the script receives.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/OrderedMap.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace kettrin::behavior {

class Attribute : public platform::Reflected {
  KETTRIN_REFLECTED(Attribute)
 public:
  Attribute(int32_t ID, std::string fieldName, std::string fullName, platform::Value value, std::string type,
            platform::Value parent = {}, bool hidden = false);

  int32_t ID;
  // The name as the data gives it; the script's name map turns it into the member's name.
  std::string fieldName;
  // Display name.
  std::string fullName;
  // Type keyword ("int", "sound", "actor", "list" ...), compared exactly.
  std::string type;
  // Not set by the engine; exists to be read and written by name.
  std::string defaultValue;
  // The stored value, as the data holds it.
  platform::Value value;
  // The converted value: null until a conversion yields something, then kept.
  platform::Value realValue;
  // What a "thisactor" value converts to: the owning actor.
  platform::Value parent;
  // A hidden attribute is never handed to the script.
  bool hidden;

  // The converted value by the type keyword; a result that is not null is kept in realValue.
  platform::Value getRealValue();
};

// Attributes by attribute ID in decimal.
using AttributeMap = platform::OrderedMap<std::shared_ptr<Attribute>>;

}  // namespace kettrin::behavior
