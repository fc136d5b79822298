#include "platform/runtime/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Closes the descriptor on every path out of open().
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

ssize_t readSome(int fd, std::uint8_t* into, std::size_t count) {
  ssize_t n;
  do n = ::read(fd, into, count);
  while (n < 0 && errno == EINTR);
  return n;
}

// The rest of an open file: `expected` bytes (its size when opened) and whatever it grew by since.
std::optional<std::vector<std::uint8_t>> readOpen(int fd, std::size_t expected) {
  std::vector<std::uint8_t> out(expected);
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = readSome(fd, out.data() + done, out.size() - done);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  std::uint8_t more[65536];
  while (true) {
    const ssize_t n = readSome(fd, more, sizeof more);
    if (n < 0) return std::nullopt;
    if (n == 0) return out;
    out.insert(out.end(), more, more + n);
  }
}

// An open descriptor of a regular file and what fstat says of it; not valid for anything else
// (a folder, a device or a pipe, whose reads may never end, or a failed open). Opened without
// waiting, so that a pipe with no writer does not block the open.
struct OpenFile {
  Descriptor file;
  struct stat info {};
  explicit OpenFile(const std::string& path) : file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)} {
    if (file.fd >= 0 && (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))) {
      ::close(file.fd);
      file.fd = -1;
    }
  }
  bool valid() const { return file.fd >= 0; }
  std::size_t size() const { return static_cast<std::size_t>(info.st_size); }
};

}  // namespace

FileBytes::FileBytes(std::vector<std::uint8_t> bytes)
    : owned_(std::move(bytes)), data_(owned_.data()), size_(owned_.size()) {}

FileBytes::FileBytes(const std::uint8_t* mapping, std::size_t size) : data_(mapping), size_(size), mapped_(true) {}

FileBytes::~FileBytes() {
  if (mapped_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

std::shared_ptr<const FileBytes> FileBytes::open(const std::string& path) {
  OpenFile f(path);
  if (!f.valid()) return nullptr;
  if (const std::size_t size = f.size(); size > 0) {
    void* m = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, f.file.fd, 0);
    if (m != MAP_FAILED) return std::shared_ptr<const FileBytes>(new FileBytes(static_cast<const std::uint8_t*>(m), size));
  }
  auto bytes = readOpen(f.file.fd, f.size());
  if (!bytes) return nullptr;
  return std::make_shared<const FileBytes>(std::move(*bytes));
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
  OpenFile f(path);
  if (!f.valid()) return std::nullopt;
  return readOpen(f.file.fd, f.size());
}

}  // namespace platform
