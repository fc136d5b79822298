// Builds the game's data set from the readable sources in game/: the assets folder, and the
// texts the program compiles in (the configuration and the preload list).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/runtime/Json.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  out = buf.str();
  return true;
}

// Written beside and renamed over, so a reader never sees half a file.
bool writeFile(const fs::path& path, const std::string& content) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

bool fail(const std::string& message) {
  std::fprintf(stderr, "brellow-data: %s\n", message.c_str());
  return false;
}

// The configuration is shipped as written (key order matters), once it is known to be a JSON object.
bool buildConfiguration(const fs::path& source, const fs::path& out) {
  fs::path in = source / "config" / "game-config.json";
  std::string text;
  if (!readFile(in, text)) return fail("cannot read " + in.string());
  try {
    if (!platform::parseJson(text).isMap()) return fail(in.string() + ": the configuration is not a JSON object");
  } catch (const platform::JsonError& e) {
    return fail(in.string() + ": " + e.what());
  }
  if (!writeFile(out / "game-config.json", text)) return fail("cannot write " + (out / "game-config.json").string());
  return true;
}

// An asset name of the preload list: relative, below "assets/", "/"-separated, no "." or ".."
// segment, no backslash or control character.
bool validAssetPath(const std::string& path) {
  if (path.rfind("assets/", 0) != 0) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  }
  return true;
}

// One asset path a line, each line ended by "\n"; blank lines are dropped.
bool buildPreloadList(const fs::path& source, const fs::path& out) {
  fs::path in = source / "config" / "preloadPaths.txt";
  std::string text;
  if (!readFile(in, text)) return fail("cannot read " + in.string());
  std::string list;
  size_t lineNo = 0, start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!validAssetPath(line)) {
      return fail(in.string() + ":" + std::to_string(lineNo) + ": not an asset path below assets/: " + line);
    }
    list += line + "\n";
  }
  if (!writeFile(out / "preloadPaths.txt", list)) return fail("cannot write " + (out / "preloadPaths.txt").string());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, out, configOut;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--source") == 0) source = argv[i + 1];
    else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    else if (std::strcmp(argv[i], "--config-out") == 0) configOut = argv[i + 1];
  }
  if (source.empty() || (out.empty() && configOut.empty())) {
    std::fprintf(stderr,
                 "usage: brellow-data --source <game folder> [--out <assets folder>] [--config-out <folder>]\n");
    return 2;
  }
  std::error_code ec;
  if (!configOut.empty()) {
    fs::create_directories(configOut, ec);
    if (ec) {
      std::fprintf(stderr, "brellow-data: cannot create %s: %s\n", configOut.c_str(), ec.message().c_str());
      return 1;
    }
    if (!buildConfiguration(source, configOut) || !buildPreloadList(source, configOut)) return 1;
  }
  if (!out.empty()) {
    fs::create_directories(fs::path(out) / "data", ec);
    if (ec) {
      std::fprintf(stderr, "brellow-data: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
      return 1;
    }
  }
  return 0;
}
