/*
 * Builds a set's type list and numbers it on first use. The lookups call build first, which copies
 * the basic types, lets addTypes append and then maps each descriptor's address to its position.
 * getTypecode and getType read that same numbering in opposite directions.
 */
#include "mbs/core/MbsTypedefSet.h"

#include "mbs/core/MbsTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/core/header/MbsTypeInfo.h"

namespace kettrin::io::mbs {

const std::vector<const MbsType*>& MbsTypedefSet::basicTypes() {
  // The initializeType calls run before the three header descriptors are read into the list; the
  // static makes this happen once for all sets.
  static const std::vector<const MbsType*> basic = [] {
    MbsHeader::initializeType();
    MbsTypeInfo::initializeType();
    MbsFieldInfo::initializeType();
    return std::vector<const MbsType*>{MbsTypes::BOOLEAN,
                                       MbsTypes::INTEGER,
                                       MbsTypes::FLOAT,
                                       MbsTypes::STRING,
                                       MbsTypes::LIST,
                                       MbsTypes::DYNAMIC,
                                       MbsHeader::MBS_HEADER,
                                       MbsTypeInfo::MBS_TYPE_INFO,
                                       MbsFieldInfo::MBS_FIELD_INFO};
  }();
  return basic;
}

void MbsTypedefSet::build() const {
  if (built_) return;
  // Set before addTypes runs, so a lookup made from inside addTypes returns instead of building
  // again.
  built_ = true;
  types_ = basicTypes();
  typecodes_.clear();
  const_cast<MbsTypedefSet*>(this)->addTypes();
  // A descriptor listed twice keeps its later position here; getType finds it at both.
  for (std::size_t i = 0; i < types_.size(); ++i) typecodes_[types_[i]] = static_cast<std::int32_t>(i);
}

const std::vector<const MbsType*>& MbsTypedefSet::getTypes() const {
  build();
  return types_;
}

std::int32_t MbsTypedefSet::getTypecode(const MbsType* type) const {
  build();
  auto it = typecodes_.find(type);
  return it == typecodes_.end() ? 0 : it->second;
}

const MbsType* MbsTypedefSet::getType(std::int32_t typecode) const {
  build();
  // The unsigned cast lets one comparison refuse negatives too: -1 becomes 4294967295.
  if (static_cast<std::uint32_t>(typecode) >= types_.size()) return nullptr;
  return types_[static_cast<std::uint32_t>(typecode)];
}

}  // namespace kettrin::io::mbs
