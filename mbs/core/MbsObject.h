#pragma once
// The base of every view: a data source and the byte address of the record or list block that
// the view shows. A view keeps its source alive; it holds no copy of the bytes.
#include <cstdint>
#include <memory>

#include "mbs/io/MbsIO.h"

namespace kettrin::io::mbs {

class MbsType;

class MbsObject {
 public:
  explicit MbsObject(std::shared_ptr<MbsIO> data) : data(std::move(data)) {}
  virtual ~MbsObject() = default;
  MbsObject(const MbsObject&) = delete;
  MbsObject& operator=(const MbsObject&) = delete;

  MbsIO& getMbs() const { return *data; }
  std::int32_t getAddress() const { return address; }

  virtual void setAddress(std::int32_t newAddress) { address = newAddress; }
  // Record views return their descriptor; anything else throws.
  virtual const MbsType* getMbsType() const;

 protected:
  std::shared_ptr<MbsIO> data;
  std::int32_t address = 0;
};

}  // namespace kettrin::io::mbs
