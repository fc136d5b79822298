#include "platform/store/SaveWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/runtime/Errors.h"
#include "platform/system/WorkerThread.h"

namespace platform {
namespace {

std::string errnoText(const char* what, const std::filesystem::path& p, int err) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(err);
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

SaveWriter* gShared = nullptr;

void finishSharedAtExit() {
  if (gShared != nullptr) gShared->finish();
}

}  // namespace

SaveWriter& SaveWriter::shared() {
  // Never destroyed: the process's end waits for its writes (at exit), while objects destroyed
  // at exit may still hand over saves before that.
  if (gShared == nullptr) {
    gShared = new SaveWriter();
    std::atexit(finishSharedAtExit);
  }
  return *gShared;
}

SaveWriter::~SaveWriter() {
  {
    std::unique_lock<std::mutex> l(lock_);
    idle_.wait(l, [this] { return queue_.empty() && !busy_; });
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SaveWriter::write(std::filesystem::path path, std::string text, Done done) {
  queue({0, std::move(path), std::move(text), std::nullopt}, std::move(done));
}

void SaveWriter::answer(std::optional<std::string> error, Done done) {
  queue({0, {}, {}, std::move(error)}, std::move(done));
}

void SaveWriter::queue(Job job, Done done) {
  job.id = nextId_++;
  waiting_.emplace_back(job.id, std::move(done));
  {
    std::lock_guard<std::mutex> l(lock_);
    queue_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void SaveWriter::deliver() {
  if (waiting_.empty()) return;
  std::deque<Ended> ended;
  {
    std::lock_guard<std::mutex> l(lock_);
    if (ended_.empty()) return;
    ended.swap(ended_);
  }
  // Writes end in the order they were handed over, so each one is the oldest still waiting.
  // A completion may hand over a new save; it is answered in a later call.
  for (Ended& e : ended) {
    if (waiting_.empty() || waiting_.front().first != e.id) continue;
    Done done = std::move(waiting_.front().second);
    waiting_.pop_front();
    if (done) done(e.error);
  }
}

void SaveWriter::finish() {
  std::unique_lock<std::mutex> l(lock_);
  idle_.wait(l, [this] { return queue_.empty() && !busy_; });
}

void SaveWriter::run() {
  // A save must reach the disk in good time even on a busy machine: a lower share, but the
  // disk's normal class.
  becomeWorker("kt-saves", WorkerPriority::Background);
  std::unique_lock<std::mutex> l(lock_);
  while (true) {
    wake_.wait(l, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with nothing left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    const uint64_t id = job.id;
    busy_ = true;
    l.unlock();
    std::optional<std::string> error = std::move(job.refused);
    if (!job.path.empty()) {
      try {
        writeFile(job.path, job.text);
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    // The text can be large: it is let go outside the lock.
    job = Job{};
    l.lock();
    ended_.push_back({id, std::move(error)});
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

void SaveWriter::writeFile(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path dir = path.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw Error("Cannot make the folder " + dir.string() + ": " + ec.message());

  std::string tempName = ".";
  tempName += path.filename().string();
  tempName += ".tmp-";
  tempName += std::to_string(::getpid());
  const std::filesystem::path temp = dir / tempName;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw Error(errnoText("Cannot create", temp, errno));
  auto fail = [&](const char* what, int err) {
    ::unlink(temp.c_str());
    throw Error(errnoText(what, temp, err));
  };
  if (!writeAll(fd, text)) {
    const int err = errno;
    ::close(fd);
    fail("Cannot write", err);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    fail("Cannot sync", err);
  }
  if (::close(fd) != 0) fail("Cannot close", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) fail("Cannot rename into place", errno);
  // The rename itself reaches the disk with the folder.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace platform
