// Pictures decoded ahead on a worker thread of their own, so that a first use on the main
// thread finds its pixels ready instead of decoding the file then.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PngReader.h"
#include "platform/runtime/FileBytes.h"
#include "platform/system/WorkerThread.h"

namespace platform {

namespace {

class PreparedPictures {
 public:
  ~PreparedPictures() {
    {
      std::lock_guard<std::mutex> l(lock_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  // Queues a picture by name: its bytes when the asset cache holds them, else its file.
  void add(const std::string& name, std::optional<std::vector<uint8_t>> bytes, std::string path) {
    std::lock_guard<std::mutex> l(lock_);
    if (known_.count(name) != 0) return;
    known_.insert(name);
    queue_.push_back({name, std::move(bytes), std::move(path), generation_});
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
  }

  std::shared_ptr<BitmapData> take(const std::string& name) {
    std::lock_guard<std::mutex> l(lock_);
    auto it = ready_.find(name);
    if (it == ready_.end()) {
      // Not decoded yet: the caller decodes it, the worker leaves it.
      std::erase_if(queue_, [&](const Job& j) { return j.name == name; });
      if (queue_.empty() && !busy_) idle_.notify_all();
      return nullptr;
    }
    std::shared_ptr<BitmapData> picture = std::move(it->second);
    ready_.erase(it);
    return picture;
  }

  void waitIdle() {
    std::unique_lock<std::mutex> l(lock_);
    idle_.wait(l, [this] { return queue_.empty() && !busy_; });
  }

  // Lets go of every picture queued or decoded under a name not in `names`.
  void keepOnly(const std::set<std::string>& names) {
    std::lock_guard<std::mutex> l(lock_);
    std::erase_if(queue_, [&](const Job& j) { return names.count(j.name) == 0; });
    std::erase_if(ready_, [&](const auto& entry) { return names.count(entry.first) == 0; });
    std::erase_if(known_, [&](const std::string& name) { return names.count(name) == 0; });
    // A picture being decoded now under a dropped name is dropped when it is done.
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
    // Work ahead: a picture not decoded in time is decoded by the main thread itself.
    becomeWorker("kt-pictures", WorkerPriority::Idle);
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
      // Only PNG files, which the decoder reads without SDL; anything else, and a picture that
      // cannot be decoded, is left to the main thread, which logs it.
      std::string why;
      std::shared_ptr<BitmapData> picture =
          png::isPng(bytes.data(), bytes.size()) ? BitmapData::decode(bytes, job.name, &why) : nullptr;
      l.lock();
      if (picture && job.generation == generation_ && !dropBusy_) ready_[job.name] = std::move(picture);
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  std::string busyName_;   // the picture being decoded
  bool dropBusy_ = false;  // let go of while it was being decoded
  std::deque<Job> queue_;
  std::map<std::string, std::shared_ptr<BitmapData>> ready_;
  std::set<std::string> known_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

PreparedPictures& preparedPictures() {
  static PreparedPictures pictures;
  return pictures;
}

}  // namespace

void Assets::preparePicture(const std::string& name) {
  if (isCached(name)) {
    preparedPictures().add(name, getBytes(name), {});
  } else if (auto path = getPath(name)) {
    preparedPictures().add(name, std::nullopt, *path);
  }
}

void Assets::prepareOnlyPictures(const std::vector<std::string>& names) {
  preparedPictures().keepOnly(std::set<std::string>(names.begin(), names.end()));
  for (const std::string& name : names) preparePicture(name);
}

std::shared_ptr<BitmapData> Assets::takePreparedPicture(const std::string& name) { return preparedPictures().take(name); }

void Assets::waitForPreparedPictures() { preparedPictures().waitIdle(); }

void Assets::forgetPreparedPictures() { preparedPictures().forget(); }

}  // namespace platform
