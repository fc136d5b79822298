#pragma once
// The base of every view: a data source and the byte address of the record or list block that
// the view shows. A view keeps its source alive; it holds no copy of the bytes.
//
// Moving a view also notes which of the source's bytes in memory start at the new address (its
// window, empty over a source without bytes in memory). A record's getters read a field from the
// window when the field's bytes lie wholly inside it, one comparison of the field's offset with
// the window's size, and through the source otherwise, which answers bytes outside the file as 0.
#include <cstdint>
#include <memory>
#include <string_view>

#include "mbs/core/MbsField.h"
#include "mbs/io/MbsIO.h"

namespace kettrin::io::mbs {

class MbsType;

class MbsObject {
 public:
  explicit MbsObject(std::shared_ptr<MbsIO> data) : data(std::move(data)) {}
  virtual ~MbsObject() = default;
  MbsObject(const MbsObject&) = delete;
  MbsObject& operator=(const MbsObject&) = delete;

  MbsIO& getMbs() const { return *data; }
  const std::shared_ptr<MbsIO>& getSource() const { return data; }
  std::int32_t getAddress() const { return address; }

  virtual void setAddress(std::int32_t newAddress) { moveTo(newAddress); }
  // What setAddress does on a view that does not override it (every record view): stores the
  // address and notes the window. Called directly where the view is known to be such a view.
  void moveTo(std::int32_t newAddress) {
    address = newAddress;
    windowSize_ = data ? data->window(newAddress, window_) : 0;
  }
  // Record views return their descriptor; anything else throws.
  virtual const MbsType* getMbsType() const;

 protected:
  // Whether the n bytes of field f of the record at the view's address lie in the window (the
  // offset may be anything a stored type table gave it), and where they start when they do.
  bool holds(const MbsField* f, std::uint32_t n) const {
    return std::uint64_t{static_cast<std::uint32_t>(f->getAddress())} + n <= windowSize_;
  }
  const std::uint8_t* heldAt(const MbsField* f) const { return window_ + static_cast<std::uint32_t>(f->getAddress()); }
  // The source's address of field f of the record at the view's address.
  std::int32_t fieldAddress(const MbsField* f) const { return mbsAddress(address, f->getAddress()); }

  // Field reads for the record view getters (MbsRecord.h): from the window when the field lies
  // in it, through the source's checked reads otherwise.
  bool fieldBool(const MbsField* f) const { return holds(f, 1) ? *heldAt(f) != 0 : data->getBool(fieldAddress(f)); }
  std::int32_t fieldInt(const MbsField* f) const {
    return holds(f, 4) ? loadBigEndian(heldAt(f)) : data->getInt(fieldAddress(f));
  }
  double fieldFloat(const MbsField* f) const {
    return holds(f, 4) ? floatFromBits(loadBigEndian(heldAt(f))) : data->getFloat(fieldAddress(f));
  }
  std::string_view fieldString(const MbsField* f) const {
    if (holds(f, 4)) return data->stringAt(static_cast<std::uint32_t>(loadBigEndian(heldAt(f))), fieldAddress(f));
    return data->getString(fieldAddress(f));
  }

  std::shared_ptr<MbsIO> data;
  std::int32_t address = 0;

 private:
  const std::uint8_t* window_ = nullptr;
  std::uint64_t windowSize_ = 0;
};

}  // namespace kettrin::io::mbs
