#pragma once
// A list of strings: each read or write acts at the cursor and then advances it.
#include <cstdint>
#include <string_view>

#include "mbs/core/MbsListBase.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

class MbsStringList : public MbsListBase {
 public:
  explicit MbsStringList(std::shared_ptr<MbsIO> data) : MbsListBase(std::move(data), MbsTypes::STRING) {}

  std::string_view readString() {
    std::string_view value = data->getString(elementAddress);
    advance();
    return value;
  }

  void writeString(std::string_view value) {
    checkWrite();
    data->writeString(elementAddress, value);
    advance();
  }
};

}  // namespace kettrin::io::mbs
