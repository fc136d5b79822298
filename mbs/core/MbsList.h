#pragma once
// A list of records. One element view is reused for every element: getNextObject moves it to the
// cursor and returns it, so a caller reads what it needs before the next call.
#include "mbs/core/MbsListBase.h"

namespace kettrin::io::mbs {

class MbsList : public MbsListBase {
 public:
  // Element views are record views, which move as MbsObject does; only a list view as element
  // view (which no record list has) is moved through its own setAddress.
  MbsList(std::shared_ptr<MbsIO> data, const MbsType* type, std::shared_ptr<MbsObject> obj)
      : MbsListBase(std::move(data), type),
        obj(std::move(obj)),
        recordElement_(dynamic_cast<const MbsListBase*>(this->obj.get()) == nullptr) {}

  MbsObject& getNextObject() {
    if (recordElement_)
      obj->moveTo(elementAddress);
    else
      obj->setAddress(elementAddress);
    advance();
    return *obj;
  }

  MbsObject& getElementView() const { return *obj; }

 protected:
  std::shared_ptr<MbsObject> obj;

 private:
  bool recordElement_;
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
