#pragma once
// The bytes of a whole file, read only. A regular file is mapped into memory: nothing is copied,
// the pages are the system's file cache itself, all mapped at open (one pass of the system's instead
// of a fault at each first touch). Bytes already in memory are kept as given. Either way the bytes
// stay valid, unchanged, while the object lives.
//
// A mapped file must not be shortened while it is mapped (reading past its new end stops the
// process), so it is meant for the game's own data files, which tools replace by renaming a new
// file over the old one and never rewrite in place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FileBytes {
 public:
  // The regular file at `path`, mapped; read into memory where it cannot be mapped (an empty
  // file, a file whose size the system gives as 0, a file system that does not map). Nothing
  // when it cannot be opened or read, or is not a regular file (a folder, a device, a pipe).
  static std::shared_ptr<const FileBytes> open(const std::string& path);

  explicit FileBytes(std::vector<std::uint8_t> bytes);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool isMapped() const { return mapped_; }

 private:
  FileBytes(const std::uint8_t* mapping, std::size_t size);

  std::vector<std::uint8_t> owned_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// A whole regular file read into memory; nothing when it cannot be opened or read, or is not a
// regular file.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path);

}  // namespace platform
