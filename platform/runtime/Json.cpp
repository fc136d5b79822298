/*
 * Turns JSON text into a Value while the parser reads it. parseJson hands the text to nlohmann's
 * event parser, whose events drive Builder: a stack holds the containers still open, and a
 * finished value goes into the innermost one or becomes the root. When parsing stops early,
 * Builder's flags tell bad syntax from excess depth, and an offset into the text becomes the line
 * and column of the JsonError.
 */
#include "platform/runtime/Json.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// 1-based line and column of the character at a 0-based offset.
void lineAndColumn(std::string_view text, size_t offset, int& line, int& column) {
  if (offset > text.size()) offset = text.size();
  line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  column = static_cast<int>(offset - lineStart) + 1;
}

// Offset of the first bracket that opens a level deeper than the limit, outside strings.
size_t tooDeepAt(std::string_view text) {
  // Run only after Builder has refused a container, since its start events carry no offset. The
  // count must agree with Builder::open: both accept 512 open levels and refuse the 513th.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// Builds the Value directly from the parser's events: no intermediate tree, bounded depth.
class Builder : public nlohmann::json_sax<Json> {
 public:
  Value root;
  bool failed = false;
  bool tooDeep = false;
  size_t errorOffset = 0;
  std::string reason;

  bool null() override { return put(Value()); }
  bool boolean(bool b) override { return put(Value(b)); }
  bool number_integer(number_integer_t v) override {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return put(Value(static_cast<int32_t>(v)));
    return put(Value(static_cast<double>(v)));
  }
  bool number_unsigned(number_unsigned_t v) override {
    // Non-negative integers arrive here: 2147483647 becomes an Int, 2147483648 a Float. Beyond 2
    // to the 53rd the double may be rounded.
    if (v <= static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()))
      return put(Value(static_cast<int32_t>(v)));
    return put(Value(static_cast<double>(v)));
  }
  bool number_float(number_float_t v, const string_t&) override { return put(Value(static_cast<double>(v))); }
  bool string(string_t& s) override { return put(Value(std::move(s))); }
  bool binary(binary_t&) override { return put(Value()); }
  bool start_object(std::size_t) override { return open(Value::newMap()); }
  bool key(string_t& k) override {
    keys_.back() = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value::newList()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    failed = true;
    // The parser's position counts characters already read, so the last one read is at position -
    // 1; the test keeps 0 from wrapping round.
    errorOffset = position > 0 ? position - 1 : 0;
    reason = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the part after the position.
    size_t col = reason.find("column ");
    size_t colon = col == std::string::npos ? std::string::npos : reason.find(": ", col);
    if (colon != std::string::npos) {
      reason = reason.substr(colon + 2);
    } else if (reason.rfind("[json.exception.", 0) == 0 && reason.find("] ") != std::string::npos) {
      reason = reason.substr(reason.find("] ") + 2);
    }
    return false;
  }

 private:
  std::vector<Value> open_;
  std::vector<std::string> keys_;

  bool put(Value v) {
    if (open_.empty()) {
      root = std::move(v);
    } else if (open_.back().isList()) {
      open_.back().list()->push_back(std::move(v));
    } else {
      open_.back().map()->set(keys_.back(), std::move(v));
    }
    return true;
  }
  bool open(Value container) {
    if (static_cast<int>(open_.size()) >= kJsonMaxDepth) {
      failed = true;
      tooDeep = true;
      return false;
    }
    open_.push_back(std::move(container));
    // A list gets a key slot too, unused, so that both stacks keep the same length and
    // keys_.back() belongs to the innermost container.
    keys_.emplace_back();
    return true;
  }
  bool close() {
    Value done = std::move(open_.back());
    // Both stacks are popped before put, so that the finished container lands in its parent: in
    // {"a":[1]}, closing the list uncovers the map and its key "a".
    open_.pop_back();
    keys_.pop_back();
    return put(std::move(done));
  }
};

}  // namespace

JsonError::JsonError(int line, int column, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason),
      line_(line),
      column_(column),
      reason_(reason) {}

Value parseJson(std::string_view text) {
  Builder b;
  // The last two arguments make anything after the first value an error and refuse comments.
  bool ok = Json::sax_parse(text.begin(), text.end(), &b, nlohmann::detail::input_format_t::json, true, false);
  if (!ok || b.failed) {
    int line, column;
    if (b.tooDeep) {
      lineAndColumn(text, tooDeepAt(text), line, column);
      throw JsonError(line, column, "nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    }
    lineAndColumn(text, b.errorOffset, line, column);
    throw JsonError(line, column, b.reason.empty() ? "not JSON" : b.reason);
  }
  return std::move(b.root);
}

}  // namespace platform
