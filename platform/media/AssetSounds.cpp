// The sound lookups of the asset library.
#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {

// Sounds opened ahead by prepareSound, by asset name: their samples, decoded later (by the worker
// or by the first getSound of the name), are shared by every sound given out under that name.
std::map<std::string, std::shared_ptr<Sound>>& preparedSounds() {
  static std::map<std::string, std::shared_ptr<Sound>> sounds;
  return sounds;
}

}  // namespace

// The name is not in the map yet when getSound runs, so that call reads the asset's bytes. True
// means the sound was opened, not that its samples have been decoded.
bool Assets::prepareSound(const std::string& name) {
  if (preparedSounds().count(name) != 0) return true;
  std::shared_ptr<Sound> sound = getSound(name);
  if (!sound) return false;
  preparedSounds()[name] = std::move(sound);
  return true;
}

void Assets::forgetPreparedSounds() { preparedSounds().clear(); }

void Assets::keepPreparedSounds(const std::vector<std::string>& names) {
  std::erase_if(preparedSounds(),
                [&](const auto& entry) { return std::find(names.begin(), names.end(), entry.first) == names.end(); });
}

void Assets::prepareOnlySounds(const std::vector<std::string>& names) {
  // Dropping comes first, so unwanted sounds are let go before new ones are read; names in both
  // sets stay as they are.
  keepPreparedSounds(names);
  for (const std::string& name : names) prepareSound(name);
}

void Assets::prepareStream(const std::string& name) {
  if (auto path = getPath(name)) Mixer::get().prepareStream(*path);
}

void Assets::keepPreparedStreams(const std::vector<std::string>& names) {
  // Mixer::get() would create a mixer, and with it try to open an audio device, just to drop
  // streams that cannot exist yet.
  if (Mixer::openInstance() == nullptr) return;
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (auto path = getPath(name)) paths.push_back(*path);
  }
  Mixer::get().keepPreparedStreams(paths);
}

void Assets::prepareOnlyStreams(const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    if (auto path = getPath(name)) paths.push_back(*path);
  }
  // An empty list still goes on when a mixer is open, because its prepared streams have to be
  // dropped.
  if (paths.empty() && Mixer::openInstance() == nullptr) return;
  Mixer& mixer = Mixer::get();
  // Also records these paths as kept, so the mixer opens a replacement after a play takes a
  // prepared stream. It must precede the loop, which skips paths already prepared.
  mixer.keepPreparedStreams(paths);
  for (const std::string& path : paths) mixer.prepareStream(path);
}

std::shared_ptr<Sound> Assets::getSound(const std::string& name) {
  // Each caller gets a Sound of its own over the prepared samples, without reading the asset
  // again.
  if (auto it = preparedSounds().find(name); it != preparedSounds().end()) return Sound::fromSamples(it->second->pcm());
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = getBytes(name);
  } catch (const std::bad_alloc&) {
    KLOG_ERROR("Cannot read sound " + name + ": not enough memory; it stays silent");
    return nullptr;
  }
  // Unreadable bytes give null without a log entry here, unlike the memory failure above.
  if (!bytes) return nullptr;
  return Sound::decodeLater(std::move(*bytes), name);
}

std::shared_ptr<Sound> Assets::getStreamedSound(const std::string& name) {
  auto path = getPath(name);
  if (!path) {
    KLOG_ERROR("Cannot stream sound " + name + ": the file is missing");
    return nullptr;
  }
  return Sound::stream(*path);
}

}  // namespace platform
