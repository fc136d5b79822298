#include "FileText.h"

#include <cstdio>
#include <memory>
#include <system_error>

namespace testfile {

std::string readAll(const std::filesystem::path& path) {
  std::string text;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) return text;
  // Room for the size the file has now; it may still grow or shrink while it is read, so the
  // reading goes on to the end in blocks.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec) text.reserve(static_cast<std::size_t>(size));
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) text.append(block, got);
  return text;
}

}  // namespace testfile
