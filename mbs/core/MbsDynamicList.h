#pragma once
// A list of dynamic values: each read makes a new value (a new view for a record or list).
#include "mbs/core/MbsDynamicHelper.h"
#include "mbs/core/MbsListBase.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

class MbsDynamicList : public MbsListBase {
 public:
  explicit MbsDynamicList(std::shared_ptr<MbsIO> data) : MbsListBase(std::move(data), MbsTypes::DYNAMIC) {}

  MbsDynamic readObject() {
    MbsDynamic value = MbsDynamicHelper::readDynamic(data, elementAddress);
    advance();
    return value;
  }

  MbsDynamic readObjectUsingPool(MbsObjectPool& pool) {
    MbsDynamic value = MbsDynamicHelper::readDynamicUsingPool(data, elementAddress, pool);
    advance();
    return value;
  }

  void writeObject(const MbsDynamic& value) {
    checkWrite();
    MbsDynamicHelper::writeDynamic(*data, elementAddress, value);
    advance();
  }

  void writeObject(const MbsObject& view) {
    checkWrite();
    MbsDynamicHelper::writeDynamic(*data, elementAddress, view);
    advance();
  }
};

}  // namespace kettrin::io::mbs
