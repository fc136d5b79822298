#include "platform/runtime/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace platform::log {
namespace {

std::atomic<bool> gEnabled{true};
std::mutex gMutex;
Sink gSink;

// "void kettrin::Engine::update(int)::<lambda()>" gives "Engine::update".
std::string classAndMethod(std::string_view signature) {
  // clang names an unnamed namespace "(anonymous namespace)", which would read as a parameter
  // list; gcc's "{anonymous}" has no parenthesis or space.
  std::string named(signature);
  static constexpr std::string_view kClangAnonymous = "(anonymous namespace)";
  for (size_t at = named.find(kClangAnonymous); at != std::string::npos; at = named.find(kClangAnonymous, at))
    named.replace(at, kClangAnonymous.size(), "{anonymous}");
  std::string_view fn = named;
  // The parameter list of the named function is the first '(' outside template brackets.
  int angle = 0;
  size_t open = fn.size();
  for (size_t i = 0; i < fn.size(); ++i) {
    char c = fn[i];
    if (c == '<') ++angle;
    else if (c == '>') { if (angle > 0) --angle; }
    else if (c == '(' && angle == 0) { open = i; break; }
  }
  std::string_view head = fn.substr(0, open);
  // Drop the return type: the name starts after the last space outside template brackets.
  angle = 0;
  size_t start = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    char c = head[i];
    if (c == '<') ++angle;
    else if (c == '>') { if (angle > 0) --angle; }
    else if (c == ' ' && angle == 0) start = i + 1;
  }
  head = head.substr(start);
  size_t last = head.rfind("::");
  if (last == std::string_view::npos) return std::string(head);
  size_t prev = last == 0 ? std::string_view::npos : head.rfind("::", last - 1);
  return std::string(prev == std::string_view::npos ? head : head.substr(prev + 2));
}

}  // namespace

void setEnabled(bool on) { gEnabled = on; }
bool enabled() { return gEnabled; }

void setSink(Sink sink) {
  std::lock_guard<std::mutex> lock(gMutex);
  gSink = std::move(sink);
}

std::string origin(const SourceLoc& loc) {
  std::string_view file = loc.file;
  size_t slash = file.rfind('/');
  if (slash != std::string_view::npos) file = file.substr(slash + 1);
  return std::string(file) + ":" + std::to_string(loc.line) + " " + classAndMethod(loc.function);
}

void write(const std::string& message, bool error, const SourceLoc& loc) {
  if (!error && !gEnabled) return;
  std::string line = origin(loc) + ": " + message;
  std::lock_guard<std::mutex> lock(gMutex);
  if (gSink) {
    gSink(line, error);
    return;
  }
  std::FILE* out = error ? stderr : stdout;
  std::fputs(line.c_str(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace platform::log
