#pragma once
// Files of the asset root: the "assets/" folder beside the program, or $BRELLOW_ASSET_ROOT.
// Names look like "assets/data/game.mbs" and use "/". A name that is absolute, holds "..",
// "." or empty segments, a backslash or a NUL, or resolves outside the root (after symbolic
// links) counts as not found. Missing assets give nothing, silently.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AssetLibrary;
class BitmapData;
class FileBytes;
class Sound;

class Assets {
 public:
  static bool exists(const std::string& name);
  // From the byte cache when the preloader read it, else from disk.
  static std::optional<std::vector<uint8_t>> getBytes(const std::string& name);
  // The same bytes, shared and read only; a file on disk is mapped, not copied (FileBytes).
  static std::shared_ptr<const FileBytes> getFileBytes(const std::string& name);
  static std::optional<std::string> getText(const std::string& name);
  // The file's path on disk.
  static std::optional<std::string> getPath(const std::string& name);
  // One shared bitmap per name while cached; without the cache, a fresh decode not kept.
  static std::shared_ptr<BitmapData> getBitmapData(const std::string& name, bool useCache = true);
  // A way to make a picture's pixels again from the file it was read from (BitmapData::setRemake):
  // the file decoded again (or taken decoded ahead), then given to `shape` when the picture was made from it (a frame cut
  // out, a tiling); a file that is gone or broken is logged, and the picture reads transparent.
  using Shape = std::function<std::shared_ptr<BitmapData>(const BitmapData& decoded)>;
  static std::function<void(std::vector<uint32_t>& pixels)> remakeFrom(const std::string& name, Shape shape = {});
  // What such a remake reads: the picture decoded ahead under that name (takePreparedPicture),
  // else its file decoded now; null, logged, when the file is gone or broken.
  static std::shared_ptr<BitmapData> pictureToRemake(const std::string& name);
  // A picture's file judged without decoding its pixels (a PNG's header and chunks): its size
  // when it is a whole PNG. Not `whole` when the file is missing, damaged or of another format:
  // decoding it then says why.
  struct PictureFile {
    bool whole = false;
    int width = 0;
    int height = 0;
  };
  static PictureFile inspectPicture(const std::string& name);
  // A sound decoded whole (WAV or Ogg Vorbis), fresh on every call; null when missing, or when
  // undecodable (logged). The samples of an Ogg Vorbis file are decoded later, ahead of their
  // first use (Sound::decodeLater).
  static std::shared_ptr<Sound> getSound(const std::string& name);
  // An Ogg Vorbis file streamed while it plays; null when missing, or when
  // unreadable (logged).
  static std::shared_ptr<Sound> getStreamedSound(const std::string& name);
  // Reads a sound now, its samples decoded ahead of their first use (see getSound): later
  // getSound calls of that name give new sounds over these samples without reading or decoding
  // again (until clearCache). False when missing or undecodable.
  static bool prepareSound(const std::string& name);
  // Opens a streamed sound's file and decodes its start now, for its next play from the start
  // (the mixer's prepareStream).
  static void prepareStream(const std::string& name);
  // Queues a picture to be decoded on a worker thread of the asset library; a name already
  // queued or decoded is left as it is.
  static void preparePicture(const std::string& name);
  // The same for a set of names, letting go of what was prepared under every other name: the
  // samples, the streams and the pictures not handed out yet. (A scene's load prepares the
  // resources it holds this way, and so releases those of the scene before.)
  static void prepareOnlySounds(const std::vector<std::string>& names);
  static void prepareOnlyStreams(const std::vector<std::string>& names);
  static void prepareOnlyPictures(const std::vector<std::string>& names);
  // Only the letting go: what was prepared under every other name goes, nothing is prepared.
  static void keepPreparedSounds(const std::vector<std::string>& names);
  static void keepPreparedStreams(const std::vector<std::string>& names);
  // The picture decoded ahead under that name, handed out once; null when it is not ready (the
  // caller decodes it then, and the worker leaves it).
  static std::shared_ptr<BitmapData> takePreparedPicture(const std::string& name);
  // Waits until the worker has decoded every picture queued (benchmarks that run frames back
  // to back give it the time a running game leaves between frames).
  static void waitForPreparedPictures();
  // Forgets cached bitmaps and preloaded bytes.
  static void clearCache();

  // The preloader's byte cache.
  static void cacheBytes(const std::string& name, std::vector<uint8_t> bytes);
  static bool isCached(const std::string& name);

  // The asset folder in use; setRoot("") goes back to the default (tests point it elsewhere).
  static std::string root();
  static void setRoot(const std::string& folder);

  // Libraries by name. "default" is the asset root and exists once registered.
  static std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);
  static void registerLibrary(std::shared_ptr<AssetLibrary> library);
  static void unregisterLibrary(const std::string& name);
  // Stored settings of the application's asset set-up.
  static std::string defaultRootPath();
  static void setDefaultRootPath(const std::string& path);
  static std::optional<std::string> libraryPath(const std::string& name);
  static void setLibraryPath(const std::string& name, const std::string& path);

  // Resolves a name to a path inside the root, or nothing when the name is refused.
  static std::optional<std::string> resolve(const std::string& name);

 private:
  static void forgetPreparedSounds();
  static void forgetPreparedPictures();
};

}  // namespace platform
