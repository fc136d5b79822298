/*
 * Turns the game's source folder into finished asset files, in two separate ways. For the data
 * set, the source is read and checked, plan() turns it into a list of paths, recipe keys and
 * deferred functions, and buildDataSet walks that list, either taking a file over from the last
 * build or calling its function. The keys of each build are stored in a JSON cache inside the
 * output folder, so the cache moves with the files it describes. The configuration texts take a
 * shorter road that reads the source but does not call checkSource.
 */
#include "tools/builder/DataSet.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tools/art/Art.h"
#include "tools/art/FontMaker.h"
#include "tools/builder/Checks.h"
#include "tools/builder/MbsOutput.h"
#include "tools/scnwriter/ScnWriter.h"
#include "tools/sound/SoundMaker.h"


namespace fs = std::filesystem;

namespace tools {

namespace {

// Bumped whenever a generator draws or sounds different for the same recipe, so that old
// files are not taken over.
constexpr const char* kGeneratorVersion = "9";
constexpr const char* kCacheFile = ".build-cache.json";

// One file to produce. An empty key means there is no recipe to compare: the bytes are made on
// each build and compared with the old file instead.
struct Output {
  std::string path;  // below the assets folder
  std::string key;   // the recipe; the same key makes the same bytes
  std::function<Bytes()> make;
};

Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Returns false and leaves out as it was when the file cannot be opened.
bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream b;
  b << in.rdbuf();
  out = b.str();
  return true;
}

// An error in creating the folder is not looked at here, because opening the file then fails and
// reports it.
bool writeFile(const fs::path& p, const Bytes& bytes) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The bytes may still sit in the stream's buffer, so they are flushed before the state is
  // tested; a full disk would otherwise show up only in the destructor, where the error is lost.
  return static_cast<bool>(out.flush());
}

// A missing or unreadable old file counts as different, so the caller goes on to write a new one.
bool sameBytes(const fs::path& p, const Bytes& bytes) {
  std::string old;
  // An empty vector may hold no buffer at all, and memcmp must not be given a null pointer.
  return readFile(p, old) && old.size() == bytes.size() &&
         (bytes.empty() || std::memcmp(old.data(), bytes.data(), bytes.size()) == 0);
}

// Takes a file over from the previous build: a hard link where the file system allows, a copy
// elsewhere.
bool takeOver(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // The link shares the content and date of the old file and stays valid after the old folder is
  // deleted at the end of the build.
  fs::create_hard_link(from, to, ec);
  if (!ec) return true;
  ec.clear();
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// The bar marks where the first look ends and the second begins.
std::string lookKey(const Json& a, const Json& b) { return a.dump() + "|" + b.dump(); }

// Every file of the data set with its recipe. The MBS and tile files are cheap and made every
// time (an unchanged one is still taken over, so its date stays).
std::vector<Output> plan(const Source& s) {
  // The functions hold references to s and to elements of its vectors, so s must stay alive and
  // unchanged until the last of them has run.
  std::vector<Output> out;
  const std::string v = kGeneratorVersion;
  out.push_back({"data/game.mbs", "", [&s] { return writeGameFile(s); }});
  out.push_back({"data/resources.mbs", "", [&s] { return writeResourcesFile(s); }});
  out.push_back({"data/behaviors.mbs", "", [&s] { return writeBehaviorsFile(s); }});
  out.push_back({"data/scenes.mbs", "", [&s] { return writeScenesFile(s); }});
  for (const SceneDef& sc : s.scenes) {
    out.push_back({"data/scene-" + std::to_string(sc.id) + ".mbs", "", [&s, &sc] { return writeSceneFile(s, sc); }});
    out.push_back({"data/scene-" + std::to_string(sc.id) + ".scn", "", [&sc] {
                     kettrin::tools::ScnWriter w;
                     for (const TileGrid& g : sceneTileGrids(sc)) {
                       std::vector<kettrin::tools::ScnWriter::Cell> cells;
                       cells.reserve(g.cells.size());
                       // A cell with a negative tileset gets tile -1, whatever tile number it
                       // carries.
                       for (const Cell& c : g.cells)
                         cells.push_back({static_cast<std::int16_t>(c.tileset), static_cast<std::int16_t>(c.tileset < 0 ? -1 : c.tile), 0});
                       w.addLayer(g.layer, cells);
                     }
                     return w.toBytes();
                   }});
  }
  // The key holds what the picture is drawn from: a type with frames of 32 by 48 and an animation
  // of 4 frames gives "9sprite32x48x4" followed by both looks. A new input to the drawing must
  // also go into the key, or old pictures would be kept.
  for (const ActorTypeDef& t : s.actorTypes)
    for (const AnimationDef& a : t.animations)
      out.push_back({"graphics/1x/sprite-" + std::to_string(t.sprite) + "-" + std::to_string(a.id) + ".png",
                     v + "sprite" + std::to_string(t.frameWidth) + "x" + std::to_string(t.frameHeight) + "x" +
                         std::to_string(a.frames) + lookKey(t.look, a.look),
                     [&t, &a] { return drawAnimation(t, a).png(); }});
  for (const TilesetDef& t : s.tilesets) {
    std::string key = v + "tileset" + std::to_string(t.tileWidth) + "x" + std::to_string(t.tileHeight) + std::to_string(t.id);
    // Each tile adds its ID and look, so adding, removing, reordering or redrawing one tile makes
    // the whole sheet anew.
    for (const TileDef& tile : t.tiles) {
      key += '|';
      key += std::to_string(tile.id);
      key += tile.look.dump();
    }
    out.push_back({"graphics/1x/tileset-" + std::to_string(t.id) + ".png", key, [&t] { return drawTileset(t).png(); }});
  }
  for (const BackgroundDef& b : s.backgrounds)
    out.push_back({"graphics/1x/background-" + std::to_string(b.id) + "-0.png",
                   v + "background" + std::to_string(b.width) + "x" + std::to_string(b.height) + b.look.dump(),
                   [&b] { return drawBackground(b).png(); }});
  for (const FontDef& f : s.fonts) {
    const std::string base = f.isDefault ? "graphics/default-font" : "graphics/1x/font-" + std::to_string(f.id);
    const std::string page = fs::path(base + ".png").filename().string();
    // The page's file name is given to makeBitmapFont as well, so it belongs to the recipe.
    const std::string key =
        v + "font/latin-greek-cyrillic/" + f.file + std::to_string(f.size) + "/" + std::to_string(f.color) + page;
    // The .fnt and the .png come from one run of makeBitmapFont. Both functions share the result
    // and the flag through these pointers, which outlive this loop; whichever runs first does the
    // work, and if only one file is needed it still gets made.
    auto files = std::make_shared<BitmapFontFiles>();
    auto made = std::make_shared<bool>(false);
    auto make = [&f, files, made, page] {
      if (!*made) {
        *files = makeBitmapFont(f, page);
        *made = true;
      }
    };
    out.push_back({base + ".fnt", key, [make, files] { make(); return textBytes(files->fnt); }});
    out.push_back({base + ".png", key, [make, files] { make(); return files->page; }});
  }
  // The key leaves out whether the sound is streamed. Changing that moves the file to the other
  // folder, where the cache has no entry for its path, so it is made again.
  for (const SoundDef& x : s.sounds)
    out.push_back({std::string(x.stream ? "music" : "sfx") + "/sound-" + std::to_string(x.id) + ".ogg",
                   v + "sound" + x.recipe.dump(), [&x] { return encodeVorbis(synthesise(x.recipe), kSoundRate); }});
  for (const ImageDef& im : s.images)
    out.push_back({"data/" + im.file, v + "image" + std::to_string(im.width) + "x" + std::to_string(im.height) + im.look.dump(),
                   [&im] { return drawLooseImage(im).png(); }});
  return out;
}

std::vector<std::string> errorTexts(const std::vector<SourceError>& errors) {
  std::vector<std::string> out;
  for (const auto& e : errors) out.push_back(e.text());
  return out;
}

// The checks run even when reading has already found errors, so that one run reports both kinds.
// The caller gets the source through s.
BuildResult readAndCheck(const fs::path& source, Source& s) {
  BuildResult r;
  std::vector<SourceError> errors;
  s = readSource(source, errors);
  std::vector<SourceError> more = checkSource(s);
  errors.insert(errors.end(), more.begin(), more.end());
  r.errors = errorTexts(errors);
  r.ok = errors.empty();
  return r;
}

// An asset path of the preload list: relative, below "assets/", "/"-separated, no "." or ".."
// segment, no backslash or control character.
bool validAssetPath(const std::string& path) {
  if (path.rfind("assets/", 0) != 0) return false;
  size_t start = 0;
  // The comparison includes the end of the text so that a trailing slash is caught: "assets/" has
  // 7 characters, the second round starts at 7, finds an empty segment and refuses the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  // Read as unsigned, so that the bytes of UTF-8 letters, 0x80 and above, are not negative and do
  // not fall below 0x20.
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  return true;
}

// The file names here repeat those of plan() and must change together with them. The default font
// and streamed sounds are left out of the list.
std::string preloadList(const Source& s) {
  std::string list;
  for (const ActorTypeDef& t : s.actorTypes)
    for (const AnimationDef& a : t.animations)
      list += "assets/graphics/IMG_BASE/sprite-" + std::to_string(t.sprite) + "-" + std::to_string(a.id) + ".png\n";
  for (const TilesetDef& t : s.tilesets) list += "assets/graphics/IMG_BASE/tileset-" + std::to_string(t.id) + ".png\n";
  for (const FontDef& f : s.fonts) {
    if (f.isDefault) continue;
    list += "assets/graphics/IMG_BASE/font-" + std::to_string(f.id) + ".fnt\n";
    list += "assets/graphics/IMG_BASE/font-" + std::to_string(f.id) + ".png\n";
  }
  for (const SoundDef& x : s.sounds)
    if (!x.stream) list += "assets/sfx/sound-" + std::to_string(x.id) + ".ogg\n";
  return list;
}

}  // namespace

BuildResult checkDataSet(const fs::path& source) {
  Source s;
  return readAndCheck(source, s);
}

BuildResult buildDataSet(const fs::path& source, const fs::path& out) {
  Source s;
  BuildResult r = readAndCheck(source, s);
  if (!r.ok) return r;
  // From here on each early return means failure; ok becomes true again only after the swap.
  r.ok = false;

  Json oldCache = Json::object();
  {
    std::string text;
    // A missing or unparsable cache leaves an empty object, and then each file with a key is made
    // again.
    if (readFile(out / kCacheFile, text)) {
      try {
        oldCache = Json::parse(text);
      } catch (const Json::parse_error&) {
        oldCache = Json::object();
      }
    }
  }
  std::error_code ec;
  // A bare folder name has no parent path, so the current folder is used. The new folder stands
  // beside the target because a rename cannot cross file systems.
  const fs::path parent = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  fs::create_directories(parent, ec);
  const fs::path tmp = parent / (out.filename().string() + ".new-" + std::to_string(::getpid()));
  fs::remove_all(tmp, ec);
  fs::create_directories(tmp, ec);
  if (ec) {
    r.errors.push_back(tmp.string() + ": cannot be created: " + ec.message());
    return r;
  }
  // Drops the half-made folder and keeps the reason. The target has not been changed by the files
  // written so far.
  auto abandon = [&](const std::string& why) {
    r.errors.push_back(why);
    std::error_code ignore;
    fs::remove_all(tmp, ignore);
    return r;
  };

  Json cache = Json::object();
  for (const Output& o : plan(s)) {
    const fs::path old = out / o.path, target = tmp / o.path;
    try {
      if (!o.key.empty()) {
        cache[o.path] = o.key;
        auto it = oldCache.find(o.path);
        // Takes the old file only if its key is the same and it still exists. If neither link nor
        // copy works, the file is simply made again.
        if (it != oldCache.end() && *it == o.key && fs::exists(old, ec) && takeOver(old, target)) {
          ++r.kept;
          continue;
        }
        if (!writeFile(target, o.make())) return abandon(target.string() + ": cannot be written");
        ++r.made;
      } else {
        // Without a key the bytes come first and are compared with the old file; equal ones count
        // as kept although they were computed.
        const Bytes bytes = o.make();
        if (sameBytes(old, bytes) && takeOver(old, target)) {
          ++r.kept;
          continue;
        }
        if (!writeFile(target, bytes)) return abandon(target.string() + ": cannot be written");
        ++r.made;
      }
    } catch (const std::exception& e) {
      return abandon("assets/" + o.path + ": cannot be made: " + e.what());
    }
  }
  if (!writeFile(tmp / kCacheFile, textBytes(cache.dump(1) + "\n")))
    return abandon(tmp.string() + ": cannot be written");

  // The swap: the old folder moves aside, the new one takes its place, the old one goes.
  const fs::path aside = parent / (out.filename().string() + ".old-" + std::to_string(::getpid()));
  // A folder left over under this name would make the rename below fail.
  fs::remove_all(aside, ec);
  ec.clear();
  const bool hadOld = fs::exists(out);
  if (hadOld) {
    fs::rename(out, aside, ec);
    if (ec) return abandon(out.string() + ": cannot be replaced: " + ec.message());
  }
  fs::rename(tmp, out, ec);
  // The old folder is put back under its name. A separate error code keeps the first reason in ec
  // for the message.
  if (ec) {
    std::error_code back;
    if (hadOld) fs::rename(aside, out, back);
    return abandon(out.string() + ": cannot be replaced: " + ec.message());
  }
  // The new data set is already in place, so a failure to delete the old one does not fail the
  // build.
  fs::remove_all(aside, ec);
  r.ok = true;
  return r;
}

BuildResult buildConfigTexts(const fs::path& source, const fs::path& out) {
  BuildResult r;
  std::vector<SourceError> errors;
  Source s = readSource(source, errors);
  // Only faults of the configuration and of what the preload list is made of stop this step;
  // the data set's own build reports the rest.
  std::string config;
  const fs::path configFile = source / "config" / "game-config.json";
  if (!readFile(configFile, config)) {
    r.errors.push_back("config/game-config.json: cannot be read");
    return r;
  }
  if (!s.config.is_object()) {
    r.errors.push_back("config/game-config.json: the configuration is not a JSON object");
    // Only the errors of this one file are passed on, as they explain why no object came out of
    // it.
    for (const auto& e : errors)
      if (e.file == "config/game-config.json") r.errors.push_back(e.text());
    return r;
  }
  std::string list = preloadList(s);
  std::string extra;
  if (readFile(source / "config" / "preloadPaths.txt", extra)) {
    // Empty lines are skipped but counted, so the number in a message matches the line seen in an
    // editor. A carriage return from Windows line ends is cut off before the path is tested.
    size_t lineNo = 0, start = 0;
    while (start < extra.size()) {
      size_t end = extra.find('\n', start);
      if (end == std::string::npos) end = extra.size();
      std::string line = extra.substr(start, end - start);
      start = end + 1;
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (!validAssetPath(line)) {
        r.errors.push_back("config/preloadPaths.txt:" + std::to_string(lineNo) + ": not an asset path below assets/: " + line);
        return r;
      }
      list += line + "\n";
    }
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  // An unchanged text keeps its file (and date), so that nothing compiled from it is rebuilt.
  auto atomicWrite = [&](const std::string& name, const std::string& text) {
    if (sameBytes(out / name, textBytes(text))) return true;
    // Written under another name first and then renamed, so that a reader does not meet a
    // half-written text.
    const fs::path tmp = out / (name + ".tmp");
    if (!writeFile(tmp, textBytes(text))) return false;
    fs::rename(tmp, out / name, ec);
    return !ec;
  };
  if (!atomicWrite("game-config.json", config) || !atomicWrite("preloadPaths.txt", list)) {
    r.errors.push_back(out.string() + ": cannot be written");
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace tools
