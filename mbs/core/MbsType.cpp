/*
 * Gives a plain type its printable form and a createInstance that throws, with the type's name in
 * the error.
 */
#include "mbs/core/MbsType.h"

#include "mbs/core/MbsError.h"

namespace kettrin::io::mbs {

std::string MbsType::toString() const { return "MbsType [name=" + name_ + "]"; }

std::shared_ptr<MbsObject> MbsType::createInstance(const std::shared_ptr<MbsIO>&) const {
  throw MbsError("Can't create an instance of type " + name_);
}

}  // namespace kettrin::io::mbs
