#include "platform/runtime/FileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

fs::path scratchFolder() {
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  fs::path p = fs::path(tmp && *tmp ? tmp : fs::temp_directory_path().string()) /
               ("filebytes-test-" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

std::string text(const FileBytes& b) { return std::string(b.data(), b.data() + b.size()); }

}  // namespace

// Every kind of path gives the file's whole content, mapped where it can be, or nothing; the
// plain read gives the same content.
TEST(FileBytes, OpensFilesOfEveryKindWholeOrNotAtAll) {
  const fs::path dir = scratchFolder();
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + i / 977);
  std::ofstream(dir / "big.bin", std::ios::binary) << big;
  std::ofstream(dir / "empty.bin", std::ios::binary);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string status;
  {
    std::ifstream in("/proc/self/status");
    status.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  struct Row {
    fs::path path;
    bool opens;
    bool mapped;
    std::string content;  // the expected bytes, or for /proc only a part that must be there
  };
  const Row rows[] = {
      {dir / "big.bin", true, true, big},
      {dir / "empty.bin", true, false, ""},
      // The system reports a size of 0 for this file, yet it has content: it is read, not mapped.
      {"/proc/self/status", true, false, "Name:"},
      {dir / "missing.bin", false, false, ""},
      {dir, false, false, ""},  // a folder
      {"/dev/zero", false, false, ""},  // a device whose reads never end
      {dir / "pipe", false, false, ""},  // a pipe with no writer: refused without waiting
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.string());
    auto bytes = FileBytes::open(row.path.string());
    auto read = readWholeFile(row.path.string());
    ASSERT_EQ(bytes != nullptr, row.opens);
    ASSERT_EQ(read.has_value(), row.opens);
    if (!row.opens) continue;
    EXPECT_EQ(bytes->isMapped(), row.mapped);
    if (row.path.string().rfind("/proc/", 0) == 0) {
      EXPECT_NE(text(*bytes).find(row.content), std::string::npos);
      EXPECT_NE(std::string(read->begin(), read->end()).find(row.content), std::string::npos);
    } else {
      EXPECT_EQ(text(*bytes), row.content);
      EXPECT_EQ(std::string(read->begin(), read->end()), row.content);
      EXPECT_EQ(bytes->empty(), row.content.empty());
    }
  }
  fs::remove_all(dir);
}

// A mapping keeps the bytes it was made of when the file is replaced by a new one (the way the
// data tools replace files) or removed.
TEST(FileBytes, AMappingOutlivesTheReplacementOfItsFile) {
  const fs::path dir = scratchFolder();
  std::ofstream(dir / "data.bin", std::ios::binary) << "first version";
  auto bytes = FileBytes::open((dir / "data.bin").string());
  ASSERT_TRUE(bytes && bytes->isMapped());
  std::ofstream(dir / "data.new", std::ios::binary) << "second";
  fs::rename(dir / "data.new", dir / "data.bin");
  EXPECT_EQ(text(*bytes), "first version");
  fs::remove(dir / "data.bin");
  EXPECT_EQ(text(*bytes), "first version");
  EXPECT_EQ(text(FileBytes(std::vector<std::uint8_t>{'i', 'n'})), "in");
  fs::remove_all(dir);
}
