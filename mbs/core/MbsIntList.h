#pragma once
// A list of integers: each read or write acts at the cursor and then advances it.
#include <cstdint>
#include <string_view>

#include "mbs/core/MbsListBase.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

class MbsIntList : public MbsListBase {
 public:
  explicit MbsIntList(std::shared_ptr<MbsIO> data) : MbsListBase(std::move(data), MbsTypes::INTEGER) {}

  std::int32_t readInt() {
    std::int32_t value = data->getInt(elementAddress);
    advance();
    return value;
  }

  // The next n values at once, into out; the cursor moves past them.
  void readInts(std::int32_t* out, std::int32_t n) {
    if (n <= 0) return;
    data->getInts(elementAddress, elementSize, n, out);
    elementAddress = mbsAddress(elementAddress, static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * static_cast<std::uint32_t>(elementSize)));
  }

  void writeInt(std::int32_t value) {
    checkWrite();
    data->writeInt(elementAddress, value);
    advance();
  }
};

}  // namespace kettrin::io::mbs
