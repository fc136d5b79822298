#pragma once
// A list of floating values: each read or write acts at the cursor and then advances it.
#include <cstdint>
#include <string_view>

#include "mbs/core/MbsListBase.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

class MbsFloatList : public MbsListBase {
 public:
  explicit MbsFloatList(std::shared_ptr<MbsIO> data) : MbsListBase(std::move(data), MbsTypes::FLOAT) {}

  double readFloat() {
    double value = data->getFloat(elementAddress);
    advance();
    return value;
  }

  void writeFloat(double value) {
    checkWrite();
    data->writeFloat(elementAddress, value);
    advance();
  }
};

}  // namespace kettrin::io::mbs
