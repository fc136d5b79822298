#pragma once
// The named local store of saved values: one file per store name in the user's data folder
// ($XDG_DATA_HOME/brellow, else ~/.local/share/brellow), "<name>.json", holding
// {"version":1,"fields":[[name, value]...]} with every value tagged by its kind, so that Int
// and Float survive and lists and maps nest. Written atomically (temporary file, fsync,
// rename, folder fsync) and only by flush() or flushLater(); the temporary file of a save
// killed part way is removed when the store is next opened. A file that cannot be read is
// moved aside, logged and the store starts empty. Main thread only; flushLater() writes on
// the save writer's worker (platform/store/SaveWriter.h).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace platform {

class LocalStore {
 public:
  enum class FlushStatus { Flushed, Pending };

  // The same store for a name for the whole run; its earlier contents are read on the first
  // open. A name outside 1-64 characters of [A-Za-z0-9._-] (or "." / "..") gives a store that
  // lives in memory only and whose flush throws.
  static LocalStore& open(std::string_view name);

  // True for names that may have a file.
  static bool validName(std::string_view name);
  // The file of a store whose name begins with `prefix` is not read when it is larger than
  // `bytes`: it is moved aside, as a file that cannot be read is, and the store starts empty.
  // For stores of a kind that stays small, so that a damaged or foreign file cannot hold the
  // program while it is read. The smallest limit of the prefixes a name has counts.
  static void limitFileSize(std::string prefix, std::uintmax_t bytes);
  // The folder of the store files ("<data folder>/brellow").
  static std::filesystem::path folder();

  const std::string& name() const { return name_; }
  // The saved fields, in insertion order.
  ValueMap& data() { return data_; }
  const ValueMap& data() const { return data_; }
  // True when the store was read from its file or has been written since, or a write of it
  // is under way.
  bool onDisk() const { return onDisk_ || writing_ > 0; }

  // Writes every field at once and returns Flushed, after the writes handed over before it.
  // An empty store does not touch the disk. A failed write throws platform::Error with the
  // reason and leaves the old file whole.
  FlushStatus flush();

  // Called on the main thread with nothing when the fields are written, else the reason.
  using Written = std::function<void(const std::optional<std::string>& error)>;
  // Hands the file text of the fields as they are now to the save writer and returns at once;
  // the data stays free to change. `done` is called by deliverWritten() once the write has
  // ended, never within this call. Refusals (a name without a file, an unreadable file in the
  // way) and an empty store, which does not touch the disk, are answered the same way.
  void flushLater(Written done);
  // Runs the completions of the writes that have ended (the program calls it once a frame).
  static void deliverWritten();
  // Waits until every write handed over has reached the disk (the end of the program does).
  static void finishWrites();

  // The file text of the fields. Engine objects and functions, values nested deeper than a
  // file may hold, and a list or map that contains itself are written as null, with a log line.
  static std::string encode(const ValueMap& fields);
  // Reads a file text; nothing (and the reason) when it is not a store file.
  static std::optional<ValueMap> decode(std::string_view text, std::string* reason = nullptr);
  // Nesting of lists and maps a store file may hold.
  static constexpr int kMaxDepth = 256;

  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

 private:
  LocalStore(std::string name, bool valid);
  void load();
  // Removes the temporary files of this store whose saving process is gone.
  void removeStaleTemps();

  std::string name_;
  std::filesystem::path path_;
  bool valid_;
  bool onDisk_ = false;
  // Writes handed over and not answered yet.
  int writing_ = 0;
  // Set when an unreadable file could not be moved aside: it is never overwritten.
  bool blocked_ = false;
  ValueMap data_;
};

}  // namespace platform
