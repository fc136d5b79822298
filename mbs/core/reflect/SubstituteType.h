#pragma once
// A record type rebuilt from a file's stored type table: stored name, parent name, fields and
// size. It has no instantiator, so no view can be made of it.
#include <map>
#include <string>
#include <vector>

#include "mbs/core/ComposedType.h"
#include "mbs/core/reflect/SubstituteField.h"

namespace kettrin::io::mbs {

using MbsSubTypeMap = std::map<std::string, const MbsType*, std::less<>>;

class SubstituteType : public ComposedType {
 public:
  SubstituteType(std::string name, std::string parentName, std::vector<std::unique_ptr<SubstituteField>> fields,
                 std::int32_t size);

  const std::string& getParentName() const { return parentName_; }

  // Resolves the parent (a stored record type only) and each field's type by name.
  void mapTypes(const MbsSubTypeMap& types);

 private:
  std::string parentName_;
};

}  // namespace kettrin::io::mbs
