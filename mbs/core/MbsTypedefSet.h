#pragma once
// The ordered list of all types one reader understands; a type's position is its typecode.
// Every set starts with the nine basic types (the six primitives, then MbsHeader, MbsTypeInfo and
// MbsFieldInfo); a concrete set appends its own in addTypes, and that order is part of the file
// format. The set is completed and numbered on its first use.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mbs/core/MbsType.h"

namespace kettrin::io::mbs {

class MbsTypedefSet {
 public:
  MbsTypedefSet() = default;
  virtual ~MbsTypedefSet() = default;
  MbsTypedefSet(const MbsTypedefSet&) = delete;
  MbsTypedefSet& operator=(const MbsTypedefSet&) = delete;

  // The nine descriptors every set starts from.
  static const std::vector<const MbsType*>& basicTypes();

  virtual std::int32_t getHash() const { return 0; }

  const std::vector<const MbsType*>& getTypes() const;
  // 0 for a descriptor that is not in the set (which is also BOOLEAN's typecode).
  std::int32_t getTypecode(const MbsType* type) const;
  // Null when the typecode is negative or not below the number of types.
  const MbsType* getType(std::int32_t typecode) const;

 protected:
  // Appends the set's own types with add(); runs once, on the set's first use.
  virtual void addTypes() {}
  void add(const MbsType* type) { types_.push_back(type); }

 private:
  void build() const;

  mutable bool built_ = false;
  mutable std::vector<const MbsType*> types_;
  mutable std::unordered_map<const MbsType*, std::int32_t> typecodes_;
};

}  // namespace kettrin::io::mbs
