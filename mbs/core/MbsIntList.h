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
    std::int32_t value = data->readInt(elementAddress);
    advance();
    return value;
  }

  void writeInt(std::int32_t value) {
    data->writeInt(elementAddress, value);
    advance();
  }
};

}  // namespace kettrin::io::mbs
