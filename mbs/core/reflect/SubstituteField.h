#pragma once
// A field rebuilt from a file's stored type table; its type is resolved by name afterwards.
#include "mbs/core/MbsField.h"

namespace kettrin::io::mbs {

class SubstituteField : public MbsField {
 public:
  SubstituteField(std::string name, std::string typeName, std::int32_t address)
      : MbsField(std::move(name), nullptr, address), typeName_(std::move(typeName)) {}

  const std::string& getTypeName() const { return typeName_; }
  void setType(const MbsType* type) { type_ = type; }

  std::string toString() const override {
    return "MbsField [name=" + name_ + ", typeName=" + typeName_ + ", address=" + std::to_string(address_) + "]";
  }

 private:
  std::string typeName_;
};

}  // namespace kettrin::io::mbs
