/*
 * Lays out a record type by running total and makes its views; call inherit before createField,
 * since it replaces size_ instead of adding to it.
 */
#include "mbs/core/ComposedType.h"

#include "mbs/core/MbsList.h"

namespace kettrin::io::mbs {

void ComposedType::inherit(const ComposedType* parent) {
  parent_ = parent;
  size_ = parent ? parent->getSize() : 0;
}

MbsField* ComposedType::createField(std::string name, const MbsType* type) {
  // The offset is the size before growth: after fields of 4 and 8 bytes, the next starts at 12.
  fields_.push_back(std::make_unique<MbsField>(std::move(name), type, size_));
  size_ += type->getSize();
  return fields_.back().get();
}

std::shared_ptr<MbsObject> ComposedType::createInstance(const std::shared_ptr<MbsIO>& data) const {
  if (!instantiator_) return MbsType::createInstance(data);
  return instantiator_(data);
}

std::shared_ptr<MbsList> ComposedType::createList(const std::shared_ptr<MbsIO>& data) const {
  return std::make_shared<MbsList>(data, this, createInstance(data));
}

}  // namespace kettrin::io::mbs
