#pragma once
// Writes save files on a worker thread of its own, so that the step that saves does no file
// work. The main thread hands over a file's finished text; the worker writes it to a temporary
// file beside the target, syncs it, renames it into place and syncs the folder, so that a
// process killed at any point leaves the old file or the new one whole. Writes run one at a
// time in the order they were handed over: of two saves of one file the later one is on disk.
// The outcome of each write is handed back to the main thread by deliver(), never earlier than
// the next call after the write has ended.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {

class SaveWriter {
 public:
  // Called on the main thread with nothing when the file is written, else the reason.
  using Done = std::function<void(const std::optional<std::string>& error)>;

  SaveWriter() = default;
  // Finishes every write handed over, then stops the worker.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // The writer of the program's save stores. It lives until the process ends; the end of the
  // process (a return from main or std::exit) waits for the writes handed over to it.
  static SaveWriter& shared();

  // Main thread. Hands over the whole text of the file at `path`; returns at once.
  void write(std::filesystem::path path, std::string text, Done done);
  // Main thread. Hands back an outcome known without writing (nothing to write, or a write
  // refused) in the same order and at the same time as the writes handed over.
  void answer(std::optional<std::string> error, Done done);
  // Main thread. Runs the completions of the writes that have ended, in the order handed over.
  void deliver();
  // Waits until every write handed over so far has ended (their completions wait for deliver).
  void finish();
  // Writes handed over whose completion has not been delivered yet.
  std::size_t waiting() const { return waiting_.size(); }

  // The write itself, on the calling thread: temporary file (named after this process), fsync,
  // rename into place, fsync of the folder. Throws platform::Error with the reason, leaving the
  // old file whole and no temporary file.
  static void writeFile(const std::filesystem::path& path, const std::string& text);

 private:
  struct Job {
    uint64_t id = 0;
    std::filesystem::path path;  // none: nothing to write, `refused` is the outcome
    std::string text;
    std::optional<std::string> refused;
  };
  void queue(Job job, Done done);
  struct Ended {
    uint64_t id;
    std::optional<std::string> error;
  };
  void run();

  // Shared with the worker, under lock_.
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  std::deque<Ended> ended_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;

  // Main thread only.
  uint64_t nextId_ = 1;
  std::deque<std::pair<uint64_t, Done>> waiting_;
};

}  // namespace platform
