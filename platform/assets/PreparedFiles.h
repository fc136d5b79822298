#pragma once
// Files decoded ahead on a worker thread of their own (pictures, sounds), so that a first use on
// the main thread finds them ready instead of decoding the file then. The worker runs only on the
// time the main thread leaves (SCHED_IDLE) and logs nothing: what it cannot decode is left to the
// main thread, which decodes and logs it as it would have.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/FileBytes.h"
#include "platform/system/WorkerThread.h"

namespace platform {

template <class T>
class PreparedFiles {
 public:
  // Makes the decoded thing from a file's bytes; null when it is left to the main thread.
  using Decode = std::function<std::shared_ptr<T>(const std::vector<uint8_t>& bytes, const std::string& name)>;

  PreparedFiles(const char* threadName, Decode decode) : threadName_(threadName), decode_(std::move(decode)) {}

  ~PreparedFiles() {
    {
      std::lock_guard<std::mutex> l(lock_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  // Queues a file by name: its bytes when the asset cache holds them, else its path. A name
  // queued or decoded already is left as it is.
  void add(const std::string& name, std::optional<std::vector<uint8_t>> bytes, std::string path) {
    std::lock_guard<std::mutex> l(lock_);
    if (known_.count(name) != 0) return;
    known_.insert(name);
    queue_.push_back({name, std::move(bytes), std::move(path), generation_});
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
  }

  // The decoded file, handed out once; null when it is not ready (the caller decodes it then,
  // and the worker leaves it).
  std::shared_ptr<T> take(const std::string& name) {
    std::lock_guard<std::mutex> l(lock_);
    auto it = ready_.find(name);
    if (it == ready_.end()) {
      std::erase_if(queue_, [&](const Job& j) { return j.name == name; });
      if (queue_.empty() && !busy_) idle_.notify_all();
      return nullptr;
    }
    std::shared_ptr<T> decoded = std::move(it->second);
    ready_.erase(it);
    return decoded;
  }

  void waitIdle() {
    std::unique_lock<std::mutex> l(lock_);
    idle_.wait(l, [this] { return queue_.empty() && !busy_; });
  }

  // Lets go of every file queued or decoded under a name not in `names`.
  void keepOnly(const std::set<std::string>& names) {
    std::lock_guard<std::mutex> l(lock_);
    std::erase_if(queue_, [&](const Job& j) { return names.count(j.name) == 0; });
    std::erase_if(ready_, [&](const auto& entry) { return names.count(entry.first) == 0; });
    std::erase_if(known_, [&](const std::string& name) { return names.count(name) == 0; });
    // A file being decoded now under a dropped name is dropped when it is done.
    if (busy_ && names.count(busyName_) == 0) dropBusy_ = true;
    if (queue_.empty() && !busy_) idle_.notify_all();
  }

  void forget() {
    std::lock_guard<std::mutex> l(lock_);
    ++generation_;
    queue_.clear();
    ready_.clear();
    known_.clear();
    if (!busy_) idle_.notify_all();
  }

 private:
  struct Job {
    std::string name;
    std::optional<std::vector<uint8_t>> bytes;
    std::string path;
    uint64_t generation;
  };

  void run() {
    // Work ahead: a file not decoded in time is decoded by the main thread itself.
    becomeWorker(threadName_, WorkerPriority::Idle);
    std::unique_lock<std::mutex> l(lock_);
    while (true) {
      wake_.wait(l, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      busyName_ = job.name;
      dropBusy_ = false;
      l.unlock();
      std::vector<uint8_t> bytes;
      if (job.bytes) {
        bytes = std::move(*job.bytes);
      } else {
        // A file that cannot be read leaves no bytes: the main thread then tries it and logs.
        if (auto read = readWholeFile(job.path)) bytes = std::move(*read);
      }
      std::shared_ptr<T> decoded = bytes.empty() ? nullptr : decode_(bytes, job.name);
      l.lock();
      if (decoded && job.generation == generation_ && !dropBusy_) ready_[job.name] = std::move(decoded);
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  const char* threadName_;
  Decode decode_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  std::string busyName_;   // the file being decoded
  bool dropBusy_ = false;  // let go of while it was being decoded
  std::deque<Job> queue_;
  std::map<std::string, std::shared_ptr<T>> ready_;
  std::set<std::string> known_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform
