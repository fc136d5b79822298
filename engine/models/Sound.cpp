/*
 * Obtains, starts and releases the source of one game sound. A loaded sound gets its source in
 * loadGraphics and gives it up in unloadGraphics. A streaming sound ignores both, fetches its
 * source at the first play or loop and keeps it for later ones. Starting a sound that has no
 * source is logged and returns a null channel.
 */
#include "engine/models/Sound.h"

#include "engine/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/SoundChannel.h"
#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"

namespace kettrin::models {

Sound::Sound(int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
             std::string type, int32_t atlasID)
    : Resource(ID, std::move(name), atlasID), streaming(streaming), looping(looping), panning(panning), volume(volume) {
  (void)type;
  GameModel* model = GameModel::get();
  auto it = model->atlases.find(this->atlasID);
  // Covers a sound created when its atlas is already active. A virtual call in a constructor does
  // not reach a derived class, so Sound's own loadGraphics runs here.
  if (it != model->atlases.end() && it->second && it->second->active) loadGraphics();
}

Sound::~Sound() = default;

std::string Sound::loadedFileName(int32_t ID, const std::string& ext) {
  return "assets/sfx/sound-" + std::to_string(ID) + "." + ext;
}

std::string Sound::streamingFileName(int32_t ID, const std::string& ext) {
  return "assets/music/sound-" + std::to_string(ID) + "." + ext;
}

std::string Sound::loadedFileName() const { return loadedFileName(ID, ext); }

std::string Sound::streamingFileName() const { return streamingFileName(ID, ext); }

void Sound::loadGraphics() {
  if (streaming) return;
  src = platform::Assets::getSound(loadedFileName());
  // A missing or damaged file leaves the sound silent; its plays log and give nothing.
  if (!src) KLOG("Sound file missing or unreadable: " + loadedFileName());
}

void Sound::unloadGraphics() {
  if (streaming || !src) return;
  // Has to come before src is closed and cleared: stopInstances finds the channels by comparing
  // their source with src, and does nothing once src is null.
  stopInstances();
  src->close();
  src = nullptr;
}

std::shared_ptr<platform::SoundChannel> Sound::play(int32_t channelNum, std::optional<double> position) {
  (void)channelNum;
  // A missing position means the beginning.
  double start = position.value_or(0);
  // After a failed fetch src is still null, so the next play tries the file again.
  if (streaming && !src) src = getStreamingSource();
  if (!src) {
    KLOG("Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
    return nullptr;
  }
  return src->play(start);
}

std::shared_ptr<platform::SoundChannel> Sound::loop(int32_t channelNum, std::optional<double> position) {
  (void)channelNum;
  double start = position.value_or(0);
  // Same fetch as in play; whichever of the two runs first leaves the source for the other.
  if (streaming && !src) src = getStreamingSource();
  if (!src) {
    KLOG("Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
    return nullptr;
  }
  return src->play(start, 100000000);
}

std::shared_ptr<platform::Sound> Sound::getStreamingSource() {
  auto s = platform::Assets::getStreamedSound(streamingFileName());
  if (!s) KLOG("Sound file missing or unreadable: " + streamingFileName());
  return s;
}

// Stops the channels whose current source is this very object, so other sounds play on. Without an
// engine there are no channels to search.
void Sound::stopInstances() {
  Engine* engine = Engine::engine;
  if (!engine || !src) return;
  for (auto& channel : engine->channels) {
    if (channel && channel->currentSource == src) channel->stopSound();
  }
}

KETTRIN_REGISTER(Sound, "com.kettrin.models.Sound", Resource) {
  c.field("streaming", &Sound::streaming);
  c.field("looping", &Sound::looping);
  c.field("panning", &Sound::panning);
  c.field("volume", &Sound::volume);
  c.field("ext", &Sound::ext);
  c.method("loadGraphics", &Sound::loadGraphics);
  c.method("unloadGraphics", &Sound::unloadGraphics);
  c.method("stopInstances", &Sound::stopInstances);
  // Script arguments are the channel number and the position, both optional. A null position
  // counts as missing, and an absent channel number becomes 0. The channel that play returns is
  // dropped, so a script receives an empty value.
  c.method("play", [](Sound& s, std::span<const platform::Value> a) {
    std::optional<double> at;
    if (a.size() > 1 && !a[1].isNull()) at = platform::asNumber(a[1]);
    s.play(a.empty() ? 0 : platform::ValueConvert<int32_t>::from(a[0]), at);
    return platform::Value();
  });
  // Takes its arguments in the same way as play above.
  c.method("loop", [](Sound& s, std::span<const platform::Value> a) {
    std::optional<double> at;
    if (a.size() > 1 && !a[1].isNull()) at = platform::asNumber(a[1]);
    s.loop(a.empty() ? 0 : platform::ValueConvert<int32_t>::from(a[0]), at);
    return platform::Value();
  });
}

}  // namespace kettrin::models
