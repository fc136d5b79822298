/*
 * Places a list view on a stored block, allocates new blocks and guards writes at the cursor. The
 * cursor check relies on the address, length and element size that placing or allocating has set.
 */
#include "mbs/core/MbsListBase.h"

#include "mbs/core/MbsError.h"
#include "mbs/core/MbsType.h"

namespace kettrin::io::mbs {

MbsListBase::MbsListBase(std::shared_ptr<MbsIO> data, const MbsType* type) : MbsObject(std::move(data)) {
  if (type) {
    this->type = type;
    elementSize = type->getSize();
  }
}

void MbsListBase::setAddressThrough(std::int32_t newAddress) {
  address = newAddress;
  // A source that does not read gets the address only; length, type and cursor keep their values.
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
  // Checked before the members below change, so a throw here leaves the old length, type and
  // cursor, though address has already moved.
  data->checkList(newAddress, length, size);
  _length = length;
  type = stored;
  elementSize = size;
  elementAddress = mbsAddress(newAddress, 8);
}

void MbsListBase::checkWrite() const {
  // A reader refuses every write by itself.
  if (!data->isWriter()) return;
  // For 3 elements of 4 bytes at address 100, first is 108 and end 120: a cursor at 116 passes,
  // one at 120 is refused as element 3.
  const std::int64_t first = static_cast<std::int64_t>(address) + 8;
  const std::int64_t end = first + static_cast<std::int64_t>(_length) * elementSize;
  if (elementAddress < first || static_cast<std::int64_t>(elementAddress) + elementSize > end) {
    const std::int64_t index = elementSize > 0 ? (elementAddress - first) / elementSize : 0;
    throw MbsError("A write past the end of a list: element " + std::to_string(index) + " of a list of " +
                   std::to_string(_length) + " elements");
  }
}

std::int32_t MbsListBase::allocateNew(std::int32_t n) {
  if (!data->isWriter()) throw MbsError("Can't allocate new objects when reading");
  if (n < 0) throw MbsError("A list cannot have a negative length");
  // Summed in 64 bits so that a huge n is caught before the cast to 32 bits.
  const std::int64_t bytes = 8 + static_cast<std::int64_t>(n) * elementSize;
  if (bytes > INT32_MAX) throw MbsError("A list of " + std::to_string(n) + " elements does not fit a file");
  _length = n;
  address = data->allocate(static_cast<std::int32_t>(bytes));
  data->writeInt(address, n);
  data->writeTypecode(mbsAddress(address, 4), type);
  elementAddress = mbsAddress(address, 8);
  return address;
}

}  // namespace kettrin::io::mbs
