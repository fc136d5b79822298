/*
 * Turns asset names into bytes, text, bitmaps and paths, and keeps the caches and library records
 * behind them. Reading by name goes through getBytes() or getFileBytes(), which look in the byte
 * cache first and then go to getPath() and resolve(), where the name is checked against the root.
 * Decoded bitmaps have a cache of their own above that. The caches, the root override and the
 * library lists share one State object that lives for the whole process.
 */
#include "platform/assets/Assets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/assets/AssetLibrary.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PngReader.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Both caches are keyed by the full asset name, "assets/" included, not by the path on disk, so a
// lookup needs no file access.
struct State {
  std::string rootOverride;
  std::map<std::string, std::vector<uint8_t>> bytes;
  std::map<std::string, std::shared_ptr<BitmapData>> bitmaps;
  std::vector<std::shared_ptr<AssetLibrary>> libraries;
  std::string defaultRootPath;
  std::vector<std::pair<std::string, std::string>> libraryPaths;
};

State& state() {
  // Never destroyed: cached bitmaps may hold GPU resources that must not be freed at exit.
  static auto* s = new State();
  return *s;
}

std::string programFolder() {
  std::error_code ec;
  // The link names the running program on Linux, so the folder does not depend on the working
  // directory; when it cannot be read, the working directory is used.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

const std::string kPrefix = "assets/";

// The name's path below the root, or empty when the name is refused.
std::string relativePart(const std::string& name) {
  if (name.compare(0, kPrefix.size(), kPrefix) != 0) return {};
  std::string rest = name.substr(kPrefix.size());
  if (rest.empty() || rest.find('\\') != std::string::npos || rest.find('\0') != std::string::npos) return {};
  std::size_t start = 0;
  while (true) {
    // For "data/game.mbs" the segments are "data" and then "game.mbs", where no slash is left and
    // the loop ends. "data/../x" is refused at its second segment, and "data/" at the empty one
    // after the slash.
    std::size_t slash = rest.find('/', start);
    std::string seg = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return {};
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return rest;
}


}  // namespace

// The folder given to setRoot() wins, then a non-empty environment variable, then the program's
// own folder. It is worked out anew on each call, so a change takes effect at the next lookup.
std::string Assets::root() {
  const State& s = state();
  if (!s.rootOverride.empty()) return s.rootOverride;
  if (const char* env = std::getenv("BRELLOW_ASSET_ROOT"); env && *env) return env;
  return (fs::path(programFolder()) / "assets").string();
}

void Assets::setRoot(const std::string& folder) {
  state().rootOverride = folder;
  // Sounds and pictures prepared by name belong to the folder they were read from.
  forgetPreparedSounds();
  forgetPreparedPictures();
}

std::optional<std::string> Assets::resolve(const std::string& name) {
  std::string rel = relativePart(name);
  if (rel.empty()) return std::nullopt;
  std::error_code ec;
  // Both paths are made canonical, so the comparison below sees real folders with links already
  // followed. A file that does not exist fails here too, and so counts as not found.
  fs::path rootPath = fs::canonical(root(), ec);
  if (ec) return std::nullopt;
  fs::path full = fs::canonical(rootPath / rel, ec);
  if (ec) return std::nullopt;
  // Symbolic links may not lead out of the root.
  auto r = rootPath.begin();
  auto f = full.begin();
  // Compares whole path components, not characters: with the root /a/assets, a file in /a/assets2
  // differs at the third name and is refused, though its text starts the same.
  for (; r != rootPath.end(); ++r, ++f) {
    if (f == full.end() || *r != *f) return std::nullopt;
  }
  if (f == full.end()) return std::nullopt;  // the root itself is not an asset
  return full.string();
}

// A cached name exists even without a file on disk. A folder does not count as an asset, though
// resolve() gives a path for it.
bool Assets::exists(const std::string& name) {
  if (isCached(name)) return true;
  auto p = resolve(name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Assets::getPath(const std::string& name) {
  auto p = resolve(name);
  std::error_code ec;
  if (!p || !fs::is_regular_file(*p, ec)) return std::nullopt;
  return p;
}

std::optional<std::vector<uint8_t>> Assets::getBytes(const std::string& name) {
  auto& cache = state().bytes;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto p = getPath(name);
  if (!p) return std::nullopt;
  return readWholeFile(*p);
}

std::shared_ptr<const FileBytes> Assets::getFileBytes(const std::string& name) {
  auto& cache = state().bytes;
  if (auto it = cache.find(name); it != cache.end()) return std::make_shared<const FileBytes>(it->second);
  auto p = getPath(name);
  if (!p) return nullptr;
  return FileBytes::open(*p);
}

std::optional<std::string> Assets::getText(const std::string& name) {
  auto bytes = getBytes(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// With useCache false the bitmap cache is neither read nor filled, but the bytes may still come
// from the byte cache. A failed decode is not stored, so the next call tries again.
std::shared_ptr<BitmapData> Assets::getBitmapData(const std::string& name, bool useCache) {
  auto& cache = state().bitmaps;
  if (useCache) {
    if (auto it = cache.find(name); it != cache.end()) return it->second;
  }
  auto bytes = getBytes(name);
  if (!bytes) return nullptr;
  auto bmp = BitmapData::decode(*bytes, name);
  if (bmp && useCache) cache[name] = bmp;
  return bmp;
}

Assets::PictureFile Assets::inspectPicture(const std::string& name) {
  PictureFile file;
  const std::optional<std::vector<uint8_t>> bytes = getBytes(name);
  if (!bytes) return file;
  std::string why;
  int w = 0, h = 0;
  // A size that BitmapData would not accept is treated like a damaged file: `whole` stays false
  // and the size stays 0 by 0.
  if (!png::inspect(bytes->data(), bytes->size(), w, h, why) || !BitmapData::fits(w, h)) return file;
  file.whole = true;
  file.width = w;
  file.height = h;
  return file;
}

std::shared_ptr<BitmapData> Assets::pictureToRemake(const std::string& name) {
  // A picture decoded ahead is handed out once, so a second remake of the same name decodes the
  // file, unless it was prepared again.
  if (std::shared_ptr<BitmapData> ready = takePreparedPicture(name)) return ready;
  const std::optional<std::vector<uint8_t>> bytes = getBytes(name);
  std::string why = "missing";
  std::shared_ptr<BitmapData> picture = bytes ? BitmapData::decode(*bytes, name, &why) : nullptr;
  // Left empty by the remake, the pixels read as transparent.
  if (!picture) KLOG_ERROR("Cannot read image " + name + " again (" + why + "); it reads as transparent");
  return picture;
}

std::function<void(std::vector<uint32_t>&)> Assets::remakeFrom(const std::string& name, Shape shape) {
  // The name and the shape are captured by value because the function is called later, when the
  // caller's own are gone.
  return [name, shape = std::move(shape)](std::vector<uint32_t>& pixels) {
    std::shared_ptr<BitmapData> picture = pictureToRemake(name);
    // pictureToRemake() has already logged the reason; `pixels` is left as it was passed in.
    if (!picture) return;
    if (shape) picture = shape(*picture);
    if (!picture) {
      KLOG_ERROR("Cannot read image " + name + " again (missing); it reads as transparent");
      return;
    }
    pixels = picture->takePixels();
  };
}

// Drops only what can be read again from disk or cached anew; the root override, the libraries and
// the stored paths stay.
void Assets::clearCache() {
  state().bitmaps.clear();
  state().bytes.clear();
  forgetPreparedSounds();
  forgetPreparedPictures();
}

void Assets::cacheBytes(const std::string& name, std::vector<uint8_t> bytes) {
  // The cache answers by name before the disk does, so it takes only names that are allowed.
  if (relativePart(name).empty()) return;
  state().bytes[name] = std::move(bytes);
}

bool Assets::isCached(const std::string& name) { return state().bytes.count(name) != 0; }

std::shared_ptr<AssetLibrary> Assets::getLibrary(const std::string& name) {
  for (const auto& lib : state().libraries) {
    if (lib->name() == name) return lib;
  }
  return nullptr;
}

void Assets::registerLibrary(std::shared_ptr<AssetLibrary> library) {
  if (!library) return;
  // Removing a library of the same name first keeps names unique, so getLibrary() has one answer.
  // Registering the same object again also works: the `library` parameter keeps it, and the name
  // passed here, alive while the list lets go. The library then moves to the end of the list.
  unregisterLibrary(library->name());
  state().libraries.push_back(std::move(library));
}

void Assets::unregisterLibrary(const std::string& name) {
  auto& libs = state().libraries;
  for (auto it = libs.begin(); it != libs.end(); ++it) {
    if ((*it)->name() == name) {
      // Erasing invalidates the iterator, so the loop must end here; names are unique, so there is
      // nothing further to find.
      libs.erase(it);
      return;
    }
  }
}

std::string Assets::defaultRootPath() { return state().defaultRootPath; }
void Assets::setDefaultRootPath(const std::string& path) { state().defaultRootPath = path; }

std::optional<std::string> Assets::libraryPath(const std::string& name) {
  for (const auto& [n, p] : state().libraryPaths) {
    if (n == name) return p;
  }
  return std::nullopt;
}

// Replaces the path of a known name in place, so each name has a single entry and libraryPath()
// finds the latest value.
void Assets::setLibraryPath(const std::string& name, const std::string& path) {
  for (auto& [n, p] : state().libraryPaths) {
    if (n == name) {
      p = path;
      return;
    }
  }
  state().libraryPaths.emplace_back(name, path);
}

}  // namespace platform
