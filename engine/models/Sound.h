#pragma once
// A sound effect or piece of music of the game. A loaded sound reads its whole file with its
// atlas and releases it with the atlas; a streaming sound opens its file on its first play and
// keeps it open. The engine's channels start it, set its volume and watch its end.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/models/Resource.h"

namespace platform {
class Sound;
class SoundChannel;
}  // namespace platform

namespace kettrin::models {

class Sound : public Resource {
  KETTRIN_REFLECTED(Sound)
 public:
  bool streaming = false;
  // Stored as read; a channel decides whether a sound loops.
  bool looping = false;
  // Stored as read; playback does not consult it.
  double panning = 0;
  // Overwritten by each play on a channel with the channel's volume times the master volume.
  double volume = 0;
  // Every sound file's extension.
  static constexpr const char* EXTENSION = "ogg";
  std::string ext = EXTENSION;
  // The loaded or streamed platform sound; null while not loaded.
  std::shared_ptr<platform::Sound> src;

  // `type` (the record's sound type) is accepted and not used: every sound file is "ogg".
  // Loads at once when the game model holds the atlas and it is active.
  Sound(int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
        std::string type, int32_t atlasID);
  ~Sound() override;

  void loadGraphics() override;
  void unloadGraphics() override;

  // Plays once from `position` ms (0 when absent); null (with a log line) when not loaded.
  std::shared_ptr<platform::SoundChannel> play(int32_t channelNum, std::optional<double> position = std::nullopt);
  // The same, repeated 100000000 times.
  std::shared_ptr<platform::SoundChannel> loop(int32_t channelNum, std::optional<double> position = std::nullopt);

  // A new platform sound streamed from the music file.
  std::shared_ptr<platform::Sound> getStreamingSource();
  // Stops every engine channel whose current source is `src`.
  void stopInstances();

  // "assets/sfx/sound-<ID>.ogg" and "assets/music/sound-<ID>.ogg".
  std::string loadedFileName() const;
  std::string streamingFileName() const;
  // The same names for a sound's ID and extension.
  static std::string loadedFileName(int32_t ID, const std::string& ext);
  static std::string streamingFileName(int32_t ID, const std::string& ext);
};

}  // namespace kettrin::models
