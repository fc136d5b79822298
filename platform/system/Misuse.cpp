/*
 * Reports misuse by throwing std::logic_error with the text as its message.
 */
#include "platform/system/Misuse.h"

#include <stdexcept>

namespace platform {

void throwMisuse(const std::string& text, SourceLoc loc) {
  (void)loc;
  throw std::logic_error(text);
}

}  // namespace platform
