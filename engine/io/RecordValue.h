#pragma once
// A record of the data files as a script value: a box made on demand where a record is handed
// out by name (the readers' `read` and `readTile`). It holds a view of its own over the
// record's data, so the registry's reused views may move on; its getters (`getId`,
// `getAcross`, ...) read the record's fields by name through the record's type, so a getter
// that the record's type lacks reads as null. Nothing of this is made on the direct path.
#include <memory>
#include <string>

#include "mbs/core/MbsDynamic.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::io {

class RecordValue : public platform::Reflected {
  KETTRIN_REFLECTED(RecordValue)
  explicit RecordValue(std::shared_ptr<mbs::MbsObject> view) : view_(std::move(view)) {}
  std::string toText() const override { return "[object " + typeName() + "]"; }
  // The name of the record's type ("MbsTileset", ...), as the readers' `accepts` takes it.
  std::string typeName() const;

  // A value of the record `view` shows, over a view of its own; null for no view.
  static platform::Value of(const mbs::MbsObject* view);
  // A dynamic value of the data as a script value: primitives as such, lists as lists of
  // values, records as boxes.
  static platform::Value of(const mbs::MbsDynamic& value);

  // The record as the readers take it.
  mbs::MbsDynamic record() const { return mbs::MbsDynamic(view_); }
  template <class T>
  T* as() const {
    return dynamic_cast<T*>(view_.get());
  }

  // The field of that name of the record's type (its parents' included), or null.
  platform::Value field(std::string_view name) const;

 private:
  std::shared_ptr<mbs::MbsObject> view_;
};

}  // namespace kettrin::io
