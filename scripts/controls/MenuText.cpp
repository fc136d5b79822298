/*
 * Cuts setting texts into fields and turns values into text or numbers for the controls menu. The
 * field readers and the word search all go through split, so they share its rule that a text
 * without the separator is one single field.
 */
#include "scripts/controls/MenuText.h"

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Log.h"

namespace scripts::controls::text {

std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(sep, from);
    if (at == std::string::npos) {
      // What follows the last separator is also a piece, even when empty: an empty text gives one
      // empty piece, and "Up,up,Left," cut at commas gives four.
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, at - from));
    from = at + sep.size();
  }
}

std::string field(const std::string& text, const std::string& sep, std::size_t i) {
  std::vector<std::string> parts = split(text, sep);
  return i < parts.size() ? parts[i] : std::string("null");
}

bool hasField(const std::string& text, const std::string& sep, std::size_t i) { return i < split(text, sep).size(); }

double number(const std::string& text, const std::string& sep, std::size_t i) {
  std::vector<std::string> parts = split(text, sep);
  return i < parts.size() ? num(parts[i]) : 0.0;
}

std::string of(const platform::Value& v) { return v.isText() ? v.text() : v.toString(); }

double num(const platform::Value& v) { return platform::asNumber(v); }
double num(const std::string& text) { return platform::asNumber(platform::Value(text)); }

int32_t whole(double x) { return platform::toInt(x); }

std::string item(const platform::ListPtr& list, std::size_t i) {
  return list && i < list->size() ? of((*list)[i]) : std::string("null");
}

std::size_t count(const platform::ListPtr& list) { return list ? list->size() : 0; }

// Words are compared untrimmed, so "up, down" holds " down" but not "down".
bool holdsWord(const std::string& words, const std::string& word) {
  for (const std::string& w : split(words, ",")) {
    if (w == word) return true;
  }
  return false;
}

bool safeName(const std::string& name, const char* use, bool log) {
  // The test for an empty name comes first because name[0] is read at the end of the chain.
  const bool bad = name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
                   name.find('\\') != std::string::npos || name.find(':') != std::string::npos || name[0] == '~';
  if (bad && log) KLOG_ERROR(std::string("Refused the ") + use + " name \"" + name + "\": it must be a plain file name");
  return !bad;
}

}  // namespace scripts::controls::text
