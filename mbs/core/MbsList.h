#pragma once
// A list of records. One element view is reused for every element: getNextObject moves it to the
// cursor and returns it, so a caller reads what it needs before the next call.
#include "mbs/core/MbsListBase.h"

namespace kettrin::io::mbs {

class MbsList : public MbsListBase {
 public:
  MbsList(std::shared_ptr<MbsIO> data, const MbsType* type, std::shared_ptr<MbsObject> obj)
      : MbsListBase(std::move(data), type), obj(std::move(obj)) {}

  MbsObject& getNextObject() {
    obj->setAddress(elementAddress);
    advance();
    return *obj;
  }

  MbsObject& getElementView() const { return *obj; }

 protected:
  std::shared_ptr<MbsObject> obj;
};

// A record list whose element view is known to be a T (the list of a record's list field).
template <class T>
class MbsRecordList : public MbsList {
 public:
  explicit MbsRecordList(const std::shared_ptr<MbsIO>& data)
      : MbsList(data, T::descriptor(), std::make_shared<T>(data)) {}

  T& getNextObject() { return static_cast<T&>(MbsList::getNextObject()); }
};

}  // namespace kettrin::io::mbs
