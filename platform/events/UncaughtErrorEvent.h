#pragma once
// Sent to Stage::uncaughtErrors() when an error escapes a listener. Cancelable: unless
// prevented, the error is written to standard error.
#include <optional>
#include <string>

#include "platform/events/Event.h"
#include "platform/runtime/SourceLoc.h"

namespace platform {

class UncaughtErrorEvent : public Event {
 public:
  static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

  UncaughtErrorEvent(std::string errorText, std::optional<SourceLoc> loc)
      : Event(UNCAUGHT_ERROR, false, true), text(std::move(errorText)), where(loc) {}

  std::string text;
  // Where the error was thrown, when the error recorded it.
  std::optional<SourceLoc> where;
};

}  // namespace platform
