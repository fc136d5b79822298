#pragma once
// A reader of one kind of resource record: the registry asks each reader in turn whether it
// accepts a record's type name and lets the first that does build the resource.
#include <memory>
#include <string_view>

#include "mbs/core/MbsDynamic.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::models {
class Resource;
}

namespace kettrin::io {

// Reachable by name: `accepts` and `read`, which takes a record value (RecordValue) and gives
// null for anything else, or a record of a type the reader does not accept.
class AbstractReader : public platform::Reflected {
  KETTRIN_REFLECTED(AbstractReader)
  ~AbstractReader() override = default;
  // Exact, case-sensitive comparison with the name of the reader's record type.
  virtual bool accepts(std::string_view type) const = 0;
  // `record` holds a record view of the accepted type.
  virtual std::shared_ptr<models::Resource> read(const mbs::MbsDynamic& record) = 0;
};

}  // namespace kettrin::io
