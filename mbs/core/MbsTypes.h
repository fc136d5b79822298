#pragma once
// The six primitive types. Their typecodes 0 to 5 are the same in every typedef set.
#include "mbs/core/MbsType.h"

namespace kettrin::io::mbs {

struct MbsTypes {
  static const MbsType* const BOOLEAN;  // "boolean", 1 byte
  static const MbsType* const INTEGER;  // "integer", 4 bytes
  static const MbsType* const FLOAT;    // "float", 4 bytes
  static const MbsType* const STRING;   // "string", 4 bytes: string-table index
  static const MbsType* const LIST;     // "list", 4 bytes: address of a list block
  static const MbsType* const DYNAMIC;  // "dynamic", 8 bytes: typecode and payload
};

}  // namespace kettrin::io::mbs
