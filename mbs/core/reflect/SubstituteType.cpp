/*
 * Rebuilds record types in two steps: the constructor takes the fields and size, and mapTypes
 * later links parent and field types by name. An unknown name resolves to null.
 */
#include "mbs/core/reflect/SubstituteType.h"

namespace kettrin::io::mbs {

SubstituteType::SubstituteType(std::string name, std::string parentName,
                               std::vector<std::unique_ptr<SubstituteField>> fields, std::int32_t size)
    : ComposedType(std::move(name)), parentName_(std::move(parentName)) {
  for (auto& f : fields) addField(std::move(f));
  setStoredSize(size);
}

void SubstituteType::mapTypes(const MbsSubTypeMap& types) {
  auto parent = types.find(parentName_);
  // A parent name that belongs to a primitive fails the cast and also gives null.
  setParent(parent == types.end() ? nullptr : dynamic_cast<const ComposedType*>(parent->second));
  for (const auto& f : getFields()) {
    // The cast relies on the constructor adding only SubstituteField objects.
    auto* field = static_cast<SubstituteField*>(f.get());
    auto t = types.find(field->getTypeName());
    field->setType(t == types.end() ? nullptr : t->second);
  }
}

}  // namespace kettrin::io::mbs
