#pragma once
// A named type with a fixed byte size. Descriptors are made once, in code, and shared: nothing
// copies them per file or per view.
#include <cstdint>
#include <memory>
#include <string>

namespace kettrin::io::mbs {

class MbsIO;
class MbsObject;

class MbsType {
 public:
  MbsType(std::string name, std::int32_t size) : name_(std::move(name)), size_(size) {}
  virtual ~MbsType() = default;
  MbsType(const MbsType&) = delete;
  MbsType& operator=(const MbsType&) = delete;

  const std::string& getName() const { return name_; }
  std::int32_t getSize() const { return size_; }

  virtual std::string toString() const;
  // A new view of this type over `data`; a plain type has none and throws.
  virtual std::shared_ptr<MbsObject> createInstance(const std::shared_ptr<MbsIO>& data) const;

 protected:
  std::string name_;
  std::int32_t size_;
};

}  // namespace kettrin::io::mbs
