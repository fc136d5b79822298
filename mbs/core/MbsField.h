#pragma once
// One field of a record type: its name, its type and its byte offset from the start of the
// record (the parent's fields included). Views read the offset at every access, so moving a
// field (stored-type mode) moves it for every view of its type.
#include <cstdint>
#include <string>

namespace kettrin::io::mbs {

class MbsType;

class MbsField {
 public:
  MbsField(std::string name, const MbsType* type, std::int32_t address)
      : name_(std::move(name)), type_(type), address_(address) {}
  virtual ~MbsField() = default;
  MbsField(const MbsField&) = delete;
  MbsField& operator=(const MbsField&) = delete;

  const std::string& getName() const { return name_; }
  const MbsType* getType() const { return type_; }
  std::int32_t getAddress() const { return address_; }

  void setAddress(std::int32_t address) { address_ = address; }

  virtual std::string toString() const;

 protected:
  std::string name_;
  const MbsType* type_;
  std::int32_t address_;
};

}  // namespace kettrin::io::mbs
