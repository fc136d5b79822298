/*
 * Renders a field as text, printing "null" for the type when there is none.
 */
#include "mbs/core/MbsField.h"

#include "mbs/core/MbsType.h"

namespace kettrin::io::mbs {

std::string MbsField::toString() const {
  return "MbsField [name=" + name_ + ", type=" + (type_ ? type_->toString() : std::string("null")) +
         ", address=" + std::to_string(address_) + "]";
}

}  // namespace kettrin::io::mbs
