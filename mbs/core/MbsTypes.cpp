/*
 * Defines the six primitive descriptors once and publishes a pointer to each. Typedef sets look
 * types up by address, so a second descriptor with the same name would count as a different type.
 */
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

namespace {
const MbsType booleanType("boolean", 1);
const MbsType integerType("integer", 4);
const MbsType floatType("float", 4);
const MbsType stringType("string", 4);
const MbsType listType("list", 4);
const MbsType dynamicType("dynamic", 8);
}  // namespace

const MbsType* const MbsTypes::BOOLEAN = &booleanType;
const MbsType* const MbsTypes::INTEGER = &integerType;
const MbsType* const MbsTypes::FLOAT = &floatType;
const MbsType* const MbsTypes::STRING = &stringType;
const MbsType* const MbsTypes::LIST = &listType;
const MbsType* const MbsTypes::DYNAMIC = &dynamicType;

}  // namespace kettrin::io::mbs
