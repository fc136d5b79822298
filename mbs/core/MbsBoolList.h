#pragma once
// A list of booleans: each read or write acts at the cursor and then advances it.
#include <cstdint>
#include <string_view>

#include "mbs/core/MbsListBase.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

class MbsBoolList : public MbsListBase {
 public:
  explicit MbsBoolList(std::shared_ptr<MbsIO> data) : MbsListBase(std::move(data), MbsTypes::BOOLEAN) {}

  bool readBool() {
    bool value = data->getBool(elementAddress);
    advance();
    return value;
  }

  void writeBool(bool value) {
    checkWrite();
    data->writeBool(elementAddress, value);
    advance();
  }
};

}  // namespace kettrin::io::mbs
