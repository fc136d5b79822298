#pragma once
// Captures the log lines written while it lives; each line keeps the log's own prefix
// ("file:line Class::method: "), so tests compare the message part.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"

namespace kettrin::testing {

class BehaviorLog {
 public:
  BehaviorLog() {
    platform::log::setEnabled(true);
    platform::log::setSink([this](const std::string& line, bool error) {
      lines.push_back(line);
      if (error) errorLines.push_back(line);
    });
  }
  ~BehaviorLog() { platform::log::setSink({}); }
  BehaviorLog(const BehaviorLog&) = delete;
  BehaviorLog& operator=(const BehaviorLog&) = delete;

  // The message parts, in order.
  std::vector<std::string> messages() const { return messagesOf(lines); }
  bool has(const std::string& message) const { return contains(messages(), message); }
  // The message parts of the lines written to the error stream, in order.
  std::vector<std::string> errors() const { return messagesOf(errorLines); }
  void clear() {
    lines.clear();
    errorLines.clear();
  }

  std::vector<std::string> lines;
  std::vector<std::string> errorLines;

 private:
  static std::vector<std::string> messagesOf(const std::vector<std::string>& of) {
    std::vector<std::string> out;
    for (const std::string& line : of) out.push_back(messageOf(line));
    return out;
  }
  static bool contains(const std::vector<std::string>& all, const std::string& message) {
    return std::find(all.begin(), all.end(), message) != all.end();
  }
  // The log writes "<origin>: <message>"; the origin holds a function signature, which may
  // itself contain ": " only inside parentheses, so the message starts after the first ": "
  // outside them.
  static std::string messageOf(const std::string& line) {
    int depth = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      char ch = line[i];
      if (ch == '(') ++depth;
      if (ch == ')') --depth;
      if (depth == 0 && ch == ':' && line[i + 1] == ' ') return line.substr(i + 2);
    }
    return line;
  }
};

}  // namespace kettrin::testing
