#pragma once
// The view of a list block: a 4-byte length, a 4-byte element typecode, then the elements packed.
// The element type stored in the block, not the one given to the constructor, decides the
// element size. The cursor `elementAddress` is public: walkers read and set it directly.
#include "mbs/core/MbsObject.h"
#include "mbs/core/MbsType.h"

namespace kettrin::io::mbs {

class MbsListBase : public MbsObject {
 public:
  MbsListBase(std::shared_ptr<MbsIO> data, const MbsType* type);

  // On a reader: reads the block's length and element type and puts the cursor on the first
  // element; address 0 is the empty list. A block that does not lie inside the file is refused.
  void setAddress(std::int32_t newAddress) override {
    address = newAddress;
    if (!data->reads()) return;
    if (newAddress == 0) {
      _length = 0;
      elementAddress = 0;
      elementSize = 0;
      type = nullptr;
      return;
    }
    const std::int32_t length = data->getInt(newAddress);
    const MbsType* stored = data->getTypecode(mbsAddress(newAddress, 4));
    const std::int32_t size = stored ? stored->getSize() : 0;
    data->checkList(newAddress, length, size);
    _length = length;
    type = stored;
    elementSize = size;
    elementAddress = mbsAddress(newAddress, 8);
  }

  std::int32_t length() const { return _length; }
  const MbsType* getType() const { return type; }

  // Writer only: a new block of n elements, cursor on the first; returns its address.
  std::int32_t allocateNew(std::int32_t n);

  const MbsType* type = nullptr;
  std::int32_t elementAddress = 0;
  std::int32_t elementSize = 0;
  std::int32_t _length = 0;

 protected:
  void advance() { elementAddress = mbsAddress(elementAddress, elementSize); }
};

}  // namespace kettrin::io::mbs
