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
  // A block whose head and elements lie in the bytes the source holds is taken here at once;
  // anything else (address 0, a block across the end, a typecode outside the table, a writer)
  // goes through the source's single reads and checks.
  void setAddress(std::int32_t newAddress) override {
    const std::uint8_t* head = nullptr;
    if (newAddress != 0 && data->window(newAddress, head) >= 8) {
      const std::int32_t length = loadBigEndian(head);
      const MbsType* stored = data->heldType(static_cast<std::uint32_t>(loadBigEndian(head + 4)));
      if (stored && data->holdsBlock(newAddress, length, stored->getSize())) {
        address = newAddress;
        _length = length;
        type = stored;
        elementSize = stored->getSize();
        elementAddress = mbsAddress(newAddress, 8);
        return;
      }
    }
    setAddressThrough(newAddress);
  }

  std::int32_t length() const { return _length; }
  const MbsType* getType() const { return type; }

  // Writer only: a new block of n elements, cursor on the first; returns its address.
  std::int32_t allocateNew(std::int32_t n);

  // setAddress through the source's single reads and checks, whatever the block.
  void setAddressThrough(std::int32_t newAddress);

  const MbsType* type = nullptr;
  std::int32_t elementAddress = 0;
  std::int32_t elementSize = 0;
  std::int32_t _length = 0;

 protected:
  void advance() { elementAddress = mbsAddress(elementAddress, elementSize); }
  // Before a write at the cursor: a cursor outside the block's elements (one element too many)
  // is refused, so that no write lands in the block after it.
  void checkWrite() const;
};

}  // namespace kettrin::io::mbs
