/*
 * Supplies the throwing default of getMbsType for views without a descriptor.
 */
#include "mbs/core/MbsObject.h"

#include "mbs/core/MbsError.h"

namespace kettrin::io::mbs {

const MbsType* MbsObject::getMbsType() const { throw MbsError("Must override getMbsType in MbsObject subclasses"); }

}  // namespace kettrin::io::mbs
