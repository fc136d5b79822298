#pragma once
// Reading and writing of the 8-byte dynamic values: a typecode, then a 4-byte payload.
#include <memory>
#include <unordered_map>

#include "mbs/core/MbsDynamic.h"

namespace kettrin::io::mbs {

// One record view per record type, lent out by readDynamicUsingPool.
using MbsObjectPool = std::unordered_map<const MbsType*, std::shared_ptr<MbsObject>>;

struct MbsDynamicHelper {
  // A new value, and a new view for a list or record, on every call.
  static MbsDynamic readDynamic(const std::shared_ptr<MbsIO>& data, std::int32_t address);
  // As readDynamic, but a record value reuses the pool's view of its type.
  static MbsDynamic readDynamicUsingPool(const std::shared_ptr<MbsIO>& data, std::int32_t address, MbsObjectPool& pool);
  // A primitive as such, a record view as its typecode and address. None is written as the
  // empty list (typecode LIST, address 0), which reads back as none.
  static void writeDynamic(MbsIO& data, std::int32_t address, const MbsDynamic& value);
  static void writeDynamic(MbsIO& data, std::int32_t address, const MbsObject& view);
  static MbsObjectPool createObjectPool() { return {}; }
};

}  // namespace kettrin::io::mbs
