/*
 * Keeps named sets of fields in memory and moves them to and from JSON files. open() registers a
 * store once and loads its file; load() clears leftovers, checks the size limit and passes the
 * text to decode(), which undoes what encode() and Writer produce. Saving encodes on the calling
 * thread, then writes through SaveWriter, directly in flush() or on its worker in flushLater().
 * deliverWritten() has to run before a later save's outcome reaches its store, and size limits
 * must be set before the stores they concern are opened.
 */
#include "platform/store/LocalStore.h"

#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/store/SaveWriter.h"
#include "platform/store/TextScan.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// Nothing here erases an entry, so a reference from open() stays good for the whole run.
std::map<std::string, std::unique_ptr<LocalStore>, std::less<>>& stores() {
  static std::map<std::string, std::unique_ptr<LocalStore>, std::less<>> all;
  return all;
}

// Decodes each sequence to a code point, because a correct byte pattern alone does not make it
// valid. C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes; an empty text passes too.
bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    if (n - i >= 8 && textscan::anyHigh(textscan::load8(s.data() + i)) == 0) {
      i += 8;  // eight ASCII characters
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, values past 0x10FFFF and surrogates. C0 80 has the right pattern but
    // decodes to 0, which is below 0x80 and so needs one byte, not two.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

void writeString(std::string_view s, std::string& out) {
  out += '"';
  // Characters that need no escape are appended a run at a time: a text can be megabytes long.
  std::size_t run = 0;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    while (s.size() - i >= 8 && textscan::anyEscaped(textscan::load8(s.data() + i)) == 0) i += 8;
    if (i == s.size()) break;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Flushes the plain characters before this one, then starts the next run after it. For ab"c,
    // the quote at index 2 appends ab and sets run to 3, and the final append adds c.
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      }
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void writeFloat(double f, std::string& out) {
  if (std::isnan(f)) {
    out += "{\"f\":\"NaN\"}";
    return;
  }
  if (std::isinf(f)) {
    out += f > 0 ? "{\"f\":\"Infinity\"}" : "{\"f\":\"-Infinity\"}";
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", f);
  std::string text(buf);
  // A number such as 3 prints without a point. Adding .0 makes the JSON parser read a floating
  // number, which also keeps negative zero: -0.0 retains its sign, while -0 would parse as the
  // integer 0.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  out += "{\"f\":";
  out += text;
  out += '}';
}

class Writer {
 public:
  // Calls itself for the items of lists and maps; `field` only names the top-level field in log
  // lines, and `depth` counts the containers around the value. What cannot be saved becomes null,
  // so that the rest is still written.
  void value(const Value& v, std::string_view field, int depth, std::string& out) {
    switch (v.kind()) {
      case Value::Kind::Null: out += "null"; return;
      case Value::Kind::Bool: out += v.boolValue() ? "{\"b\":true}" : "{\"b\":false}"; return;
      case Value::Kind::Int: {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, v.intValue()).ptr;
        out += "{\"i\":";
        out.append(digits, end);
        out += '}';
        return;
      }
      case Value::Kind::Float: writeFloat(v.floatValue(), out); return;
      case Value::Kind::Text:
        if (validUtf8(v.text())) {
          out += "{\"s\":";
          writeString(v.text(), out);
          out += '}';
        } else {
          // Bytes that are not UTF-8 cannot be a JSON string: they are kept as numbers.
          out += "{\"s\":[";
          bool first = true;
          for (char c : v.text()) {
            if (!first) out += ',';
            first = false;
            // Goes through unsigned char, since a plain char may be signed and byte 255 would then
            // come out as -1, which readTagged refuses.
            out += std::to_string(static_cast<unsigned char>(c));
          }
          out += "]}";
        }
        return;
      case Value::Kind::Object:
        dropped(field, "an engine object is not saved");
        out += "null";
        return;
      case Value::Kind::Function:
        dropped(field, "a function is not saved");
        out += "null";
        return;
      case Value::Kind::List:
      case Value::Kind::Map: break;
    }
    const void* id = v.isList() ? static_cast<const void*>(v.list().get()) : static_cast<const void*>(v.map().get());
    // The same bound as in readTagged, so a written file does not fail on depth when read. Depths
    // 0 to 255 pass: 256 nested containers are kept and the next one inside becomes null.
    if (depth >= LocalStore::kMaxDepth) {
      dropped(field, "nested too deeply");
      out += "null";
      return;
    }
    // Compares identity, not contents, and only with the containers open around this one. A list
    // stored twice side by side is simply written twice.
    for (const void* open : path_) {
      if (open == id) {
        dropped(field, "a list or map that contains itself");
        out += "null";
        return;
      }
    }
    path_.push_back(id);
    if (v.isList()) {
      out += "{\"l\":[";
      bool first = true;
      for (const Value& item : *v.list()) {
        if (!first) out += ',';
        first = false;
        value(item, field, depth + 1, out);
      }
      out += "]}";
    } else {
      out += "{\"m\":[";
      bool first = true;
      for (const auto& [key, item] : *v.map()) {
        if (!first) out += ',';
        first = false;
        out += '[';
        writeString(key, out);
        out += ',';
        value(item, field, depth + 1, out);
        out += ']';
      }
      out += "]}";
    }
    // Must match the push above, or a later sibling that is the same container would be taken for
    // a cycle.
    path_.pop_back();
  }

 private:
  static void dropped(std::string_view field, const char* why) {
    KLOG("Saved field \"" + std::string(field) + "\": " + why + "; written as null");
  }
  std::vector<const void*> path_;
};

struct Bad {
  std::string reason;
};

Value readValue(const Json& j, int depth);

// Reverses Writer::value for one value and throws Bad at the first thing out of form. Lists and
// maps recurse through readValue with depth + 1, and the depth bound keeps a deeply nested file
// from using up the stack.
Value readTagged(const Json& j, int depth) {
  if (j.is_null()) return Value();
  if (!j.is_object() || j.size() != 1) throw Bad{"a value is not a tagged object"};
  const std::string& tag = j.begin().key();
  const Json& v = j.begin().value();
  if (tag == "b") {
    if (!v.is_boolean()) throw Bad{"\"b\" is not a Boolean"};
    return Value(v.get<bool>());
  }
  if (tag == "i") {
    if (v.is_number_integer()) {
      // The parser keeps non-negative integers as unsigned 64-bit, so they are compared in that
      // type. Read as signed, 18446744073709551615 would become -1 and pass the range test.
      if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u <= 2147483647u) return Value(static_cast<int32_t>(u));
      } else {
        const auto s = v.get<int64_t>();
        if (s >= -2147483648LL && s <= 2147483647LL) return Value(static_cast<int32_t>(s));
      }
    }
    throw Bad{"\"i\" is not an Int"};
  }
  if (tag == "f") {
    if (v.is_number()) return Value(v.get<double>());
    if (v.is_string()) {
      const std::string& t = v.get_ref<const std::string&>();
      if (t == "NaN") return Value(std::nan(""));
      if (t == "Infinity") return Value(HUGE_VAL);
      if (t == "-Infinity") return Value(-HUGE_VAL);
    }
    throw Bad{"\"f\" is not a Float"};
  }
  if (tag == "s") {
    if (v.is_string()) return Value(v.get<std::string>());
    if (v.is_array()) {
      std::string bytes;
      for (const Json& b : v) {
        if (!b.is_number_unsigned() || b.get<uint64_t>() > 255) throw Bad{"\"s\" holds a number that is no byte"};
        bytes += static_cast<char>(b.get<uint64_t>());
      }
      return Value(std::move(bytes));
    }
    throw Bad{"\"s\" is not a text"};
  }
  if (tag == "l") {
    if (!v.is_array()) throw Bad{"\"l\" is not an array"};
    if (depth >= LocalStore::kMaxDepth) throw Bad{"values nested too deeply"};
    Value list = Value::newList();
    for (const Json& item : v) list.list()->push_back(readValue(item, depth + 1));
    return list;
  }
  if (tag == "m") {
    if (!v.is_array()) throw Bad{"\"m\" is not an array"};
    if (depth >= LocalStore::kMaxDepth) throw Bad{"values nested too deeply"};
    Value map = Value::newMap();
    for (const Json& entry : v) {
      if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) throw Bad{"a map entry is not [key, value]"};
      map.map()->set(entry[0].get<std::string>(), readValue(entry[1], depth + 1));
    }
    return map;
  }
  throw Bad{"unknown tag \"" + tag + "\""};
}

Value readValue(const Json& j, int depth) { return readTagged(j, depth); }

}  // namespace

// No path separator is accepted, so the name with its suffix stays a single file directly inside
// folder().
bool LocalStore::validName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Relative values of either variable are ignored, since the folder would then move with the
// working directory. The user database comes next and the current directory last. With only
// HOME=/home/u set, the result is /home/u/.local/share/brellow.
std::filesystem::path LocalStore::folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "brellow";
  const char* home = std::getenv("HOME");
  std::string base = home != nullptr && home[0] == '/' ? home : "";
  if (base.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) base = pw->pw_dir;
  }
  if (base.empty()) base = ".";
  return std::filesystem::path(base) / ".local" / "share" / "brellow";
}

namespace {

std::vector<std::pair<std::string, std::uintmax_t>>& sizeLimits() {
  static std::vector<std::pair<std::string, std::uintmax_t>> limits;
  return limits;
}

}  // namespace

void LocalStore::limitFileSize(std::string prefix, std::uintmax_t bytes) {
  sizeLimits().emplace_back(std::move(prefix), bytes);
}

LocalStore& LocalStore::open(std::string_view name) {
  auto& all = stores();
  auto it = all.find(name);
  if (it != all.end()) return *it->second;
  const bool valid = validName(name);
  if (!valid) KLOG_ERROR("Store name \"" + std::string(name) + "\" is not allowed; the store is kept in memory only");
  std::unique_ptr<LocalStore> store(new LocalStore(std::string(name), valid));
  LocalStore& ref = *store;
  all.emplace(std::string(name), std::move(store));
  if (valid) ref.load();
  return ref;
}

LocalStore::LocalStore(std::string name, bool valid) : name_(std::move(name)), valid_(valid) {
  if (valid_) path_ = folder() / (name_ + ".json");
}

void LocalStore::removeStaleTemps() {
  // A save killed part way leaves its temporary file; one whose process still runs may be a
  // save under way (another instance of the program) and stays. A file with this process's own
  // number was left by an earlier process that had it: no save of this store runs before it
  // is first opened.
  const std::string prefix = "." + name_ + ".json.tmp-";
  std::error_code ec;
  std::filesystem::directory_iterator it(path_.parent_path(), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The pattern must match the name SaveWriter::writeFile builds. For the store a, the file
    // .a.json.tmp-4711 leaves the digits 4711, the number of the process that wrote it.
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = file.substr(prefix.size());
    // Nine digits at most fit both long and a 32-bit pid_t, so neither stol nor the cast can
    // overflow.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // kill() with 0 would address the whole process group rather than one process.
    if (pid <= 0) continue;
    // Signal 0 sends nothing and only tests for the process. A failure other than ESRCH, such as
    // EPERM for another user's process, means it may still run, so the file stays.
    if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    std::error_code st;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(it->path(), st))) continue;
    std::filesystem::remove(it->path(), st);
    if (st) {
      KLOG_ERROR("Save store \"" + name_ + "\": cannot remove " + it->path().string() + " left by an interrupted save: " +
                 st.message());
    } else {
      KLOG("Save store \"" + name_ + "\": removed " + it->path().string() + " left by an interrupted save");
    }
  }
}

void LocalStore::load() {
  removeStaleTemps();
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) {
    if (ec) KLOG_ERROR("Save store \"" + name_ + "\": cannot look at " + path_.string() + ": " + ec.message());
    return;
  }
  std::string reason;
  std::optional<ValueMap> fields;
  std::optional<std::uintmax_t> limit;
  for (const auto& [prefix, bytes] : sizeLimits()) {
    if (name_.starts_with(prefix) && (!limit || bytes < *limit)) limit = bytes;
  }
  const std::uintmax_t size = limit ? std::filesystem::file_size(path_, ec) : 0;
  std::FILE* file = nullptr;
  // file_size() returns the largest possible number when it fails, so ec is tested first. The file
  // is then tried with fopen(), whose errno gives the reason if that fails as well.
  if (limit && !ec && size > *limit) {
    reason = "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(*limit) +
             " a store of its kind may take";
  } else if ((file = std::fopen(path_.c_str(), "rb")) == nullptr) {
    reason = std::strerror(errno);
  } else {
    std::string text;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    // fread() returns 0 both at the end and on an error. The stream must be asked before fclose()
    // ends it, or a text cut short would be decoded.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
      reason = "read error";
    } else {
      fields = decode(text, &reason);
    }
  }
  if (fields) {
    data_ = std::move(*fields);
    onDisk_ = true;
    return;
  }
  // Never overwritten unread: the file is moved aside and the store starts empty.
  const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path aside = path_;
  aside += ".bad-" + std::to_string(stamp);
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    // Makes flush() throw and flushLater() answer with an error while there are fields to write.
    // The store stays usable in memory.
    blocked_ = true;
    KLOG_ERROR("Save store \"" + name_ + "\": " + path_.string() + " cannot be read (" + reason +
               ") nor moved aside (" + ec.message() + "); it will not be overwritten");
    return;
  }
  KLOG_ERROR("Save store \"" + name_ + "\": " + path_.string() + " cannot be read (" + reason + "); moved to " +
             aside.string() + ", starting empty");
}

LocalStore::FlushStatus LocalStore::flush() {
  if (!valid_) throw Error("Store name \"" + name_ + "\" is not allowed; it cannot be written");
  if (data_.empty()) return FlushStatus::Flushed;
  if (blocked_) throw Error("The unreadable file " + path_.string() + " is in the way; it is not overwritten");
  const std::string text = encode(data_);
  // After what the writer still has of this store, and never beside it (the same temporary file).
  SaveWriter::shared().finish();
  SaveWriter::writeFile(path_, text);
  onDisk_ = true;
  return FlushStatus::Flushed;
}

void LocalStore::flushLater(Written done) {
  SaveWriter& writer = SaveWriter::shared();
  const bool writes = valid_ && !data_.empty() && !blocked_;
  // Raised before the hand-over and lowered in the completion, so onDisk() is true in between.
  // After a failure, and with no other write pending, it falls back to onDisk_.
  if (writes) ++writing_;
  // The counters change before the caller's completion runs, so that it already sees the new
  // onDisk(). Capturing `this` relies on stores staying registered.
  SaveWriter::Done answer = [this, writes, done = std::move(done)](const std::optional<std::string>& error) {
    if (writes) {
      --writing_;
      if (!error) onDisk_ = true;
    }
    if (done) done(error);
  };
  if (!valid_) {
    writer.answer("Store name \"" + name_ + "\" is not allowed; it cannot be written", std::move(answer));
  } else if (data_.empty()) {
    writer.answer(std::nullopt, std::move(answer));
  } else if (blocked_) {
    writer.answer("The unreadable file " + path_.string() + " is in the way; it is not overwritten", std::move(answer));
  } else {
    // The snapshot: the file's text, made here, so that the worker touches no value.
    writer.write(path_, encode(data_), std::move(answer));
  }
}

void LocalStore::deliverWritten() { SaveWriter::shared().deliver(); }

// Runs no completions: writing_ stays raised until deliverWritten() is called.
void LocalStore::finishWrites() { SaveWriter::shared().finish(); }

// A single field hp holding the Int 3 gives the entry ["hp",{"i":3}]. One Writer serves all the
// fields, because its path is empty again after each value.
std::string LocalStore::encode(const ValueMap& fields) {
  std::string out = "{\"version\":1,\"fields\":[";
  Writer writer;
  bool first = true;
  for (const auto& [name, value] : fields) {
    if (!first) out += ',';
    first = false;
    out += "\n[";
    writeString(name, out);
    out += ',';
    writer.value(value, name, 0, out);
    out += ']';
  }
  out += "]}\n";
  return out;
}

// All or nothing: fields are collected in a local map and one bad entry discards them all, so
// load() does not take over half a file. `reason` is written only on refusal and may be null.
std::optional<ValueMap> LocalStore::decode(std::string_view text, std::string* reason) {
  auto refuse = [reason](std::string why) -> std::optional<ValueMap> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    return refuse(std::string("not JSON: ") + e.what());
  }
  if (!root.is_object()) return refuse("not a store file");
  auto version = root.find("version");
  // The type is tested before the conversion, so 1.0 is refused instead of being converted to 1.
  if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != 1)
    return refuse("unknown version");
  auto list = root.find("fields");
  if (list == root.end() || !list->is_array()) return refuse("no field list");
  ValueMap fields;
  try {
    for (const Json& entry : *list) {
      if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) throw Bad{"a field is not [name, value]"};
      fields.set(entry[0].get<std::string>(), readValue(entry[1], 0));
    }
  } catch (const Bad& bad) {
    return refuse(bad.reason);
  }
  return fields;
}

}  // namespace platform
