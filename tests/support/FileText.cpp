/*
 * Copies the bytes by range, so a zero byte does not end the text early.
 */
#include "FileText.h"

#include "platform/runtime/FileBytes.h"

namespace testfile {

std::string readAll(const std::filesystem::path& path) {
  const auto bytes = platform::readWholeFile(path.string());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace testfile
