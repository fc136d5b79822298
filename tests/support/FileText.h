#pragma once
// A whole file's bytes as text, for tests that look at large files a program wrote (the
// runtime's whole-file read).
#include <filesystem>
#include <string>

namespace testfile {

// The file's bytes; empty when it cannot be opened (as a stream that fails to open reads).
std::string readAll(const std::filesystem::path& path);

}  // namespace testfile
