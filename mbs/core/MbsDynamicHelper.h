#pragma once
// Reading and writing of the 8-byte dynamic values: a typecode, then a 4-byte payload.
#include <memory>
#include <unordered_map>

#include "mbs/core/MbsDynamic.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

// One record view per record type, lent out by readDynamicUsingPool.
using MbsObjectPool = std::unordered_map<const MbsType*, std::shared_ptr<MbsObject>>;

struct MbsDynamicHelper {
  // A new value, and a new view for a list or record, on every call.
  static MbsDynamic readDynamic(const std::shared_ptr<MbsIO>& data, std::int32_t address) {
    const std::uint8_t* held = nullptr;
    if (data->window(address, held) >= 8) return readHeld(data, address, held);
    return readThrough(data, address);
  }
  // readDynamic of the value at `address`, whose 8 bytes the source holds in memory at `held`:
  // a boolean, integer, floating or string value is built here, in place; a list, a record and
  // a typecode that names no type are left to readThrough.
  static MbsDynamic readHeld(const std::shared_ptr<MbsIO>& data, std::int32_t address, const std::uint8_t* held) {
    const MbsType* t = data->typeAt(static_cast<std::uint32_t>(loadBigEndian(held)), address);
    if (t == MbsTypes::INTEGER) return MbsDynamic(loadBigEndian(held + 4));
    if (t == MbsTypes::FLOAT) return MbsDynamic(floatFromBits(loadBigEndian(held + 4)));
    if (t == MbsTypes::BOOLEAN) return MbsDynamic(held[4] != 0);
    if (t == MbsTypes::STRING)
      return MbsDynamic(data->stringAt(static_cast<std::uint32_t>(loadBigEndian(held + 4)), mbsAddress(address, 4)));
    return readThrough(data, address);
  }
  // readDynamic through the source's single reads, whatever the value.
  static MbsDynamic readThrough(const std::shared_ptr<MbsIO>& data, std::int32_t address);
  // As readDynamic, but a record value reuses the pool's view of its type.
  static MbsDynamic readDynamicUsingPool(const std::shared_ptr<MbsIO>& data, std::int32_t address, MbsObjectPool& pool);
  // A primitive as such, a record view as its typecode and address. None is written as the
  // empty list (typecode LIST, address 0), which reads back as none.
  static void writeDynamic(MbsIO& data, std::int32_t address, const MbsDynamic& value);
  static void writeDynamic(MbsIO& data, std::int32_t address, const MbsObject& view);
  static MbsObjectPool createObjectPool() { return {}; }
};

}  // namespace kettrin::io::mbs
