#pragma once
// The one log function. Each line reads "file:line Class::method: message".
// Ordinary lines can be silenced (release mode); errors always reach standard error.
#include <functional>
#include <string>

#include "platform/runtime/SourceLoc.h"

namespace platform::log {

// Receives every line that is not silenced; `error` tells KLOG_ERROR lines apart.
using Sink = std::function<void(const std::string& line, bool error)>;

void setEnabled(bool on);
bool enabled();

// Replaces the output (tests capture lines); an empty sink restores stdout / stderr.
void setSink(Sink sink);

// "file:line Class::method" of a source position.
std::string origin(const SourceLoc& loc);

void write(const std::string& message, bool error, const SourceLoc& loc);

}  // namespace platform::log

#define KLOG(msg) ::platform::log::write((msg), false, KETTRIN_HERE)
#define KLOG_ERROR(msg) ::platform::log::write((msg), true, KETTRIN_HERE)
