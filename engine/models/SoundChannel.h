#pragma once
// One of the engine's 32 sound channels: plays a Sound once or looping on one platform channel
// at a time, keeps its own volume and pan, pauses and resumes at the recorded position, fades
// with a tween, repeats a looping sound itself and tells the engine when a sound played once
// has ended. A channel is free while `currentSound` is null.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/utils/motion/TweenFloat.h"
#include "platform/events/EventDispatcher.h"
#include "platform/media/SoundTransform.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class Sound;
class SoundChannel;
}  // namespace platform

namespace kettrin {
class Engine;
}

namespace kettrin::models {

class Sound;

class SoundChannel : public platform::Reflected {
  KETTRIN_REFLECTED(SoundChannel)
 public:
  // The platform sound of the clip last started; null at start and after stopSound.
  std::shared_ptr<platform::Sound> currentSource;
  // The platform channel playing now (or stopped by a pause); null when the channel is free.
  std::shared_ptr<platform::SoundChannel> currentSound;
  // The engine sound last started; null at start and after a start that failed.
  platform::Ref<Sound> currentClip;
  double volume = 1;
  double panning = 0;
  int32_t channelNum = 0;
  bool looping = false;
  bool paused = false;
  // Where a pause stopped the clip, in ms; 0 after a stop.
  double position = 0;
  Engine* engine = nullptr;
  platform::SoundTransform transform;
  utils::motion::TweenFloat tweenVolume;

  // A factor for every channel (setVolumeForAllSounds).
  static double masterVolume;
  static bool muted;

  SoundChannel(Engine* engine, int32_t channelNum);
  ~SoundChannel() override;
  SoundChannel(const SoundChannel&) = delete;
  SoundChannel& operator=(const SoundChannel&) = delete;

  // Stops the current sound, then plays `clip` once from `position` ms (0 when absent). A null
  // clip only stops and frees the channel. Null when nothing plays.
  std::shared_ptr<platform::SoundChannel> playSound(Sound* clip, std::optional<double> position = std::nullopt);
  // The same, repeating until stopped.
  std::shared_ptr<platform::SoundChannel> loopSound(Sound* clip, std::optional<double> position = std::nullopt);
  // True pauses (a paused channel stays paused), false resumes at the recorded position.
  void setPause(bool pause);
  void stopSound();
  void setVolume(double volume);
  void setPanning(double panning);
  // Volume fades over `time` seconds, from the channel's own volume.
  void fadeInSound(double time);
  void fadeOutSound(double time);
  void fadeSound(double time, double volume);

  // Handlers: after each fade step; the end of a looping sound; the end of a sound played once.
  void tweenUpdated();
  void looped(platform::Event& event);
  void stopped(platform::Event& event);

  static void resetStatics();

 private:
  std::shared_ptr<platform::SoundChannel> start(Sound* clip, std::optional<double> position, bool loop);
  void applyVolume();
  void applyPan();
  void attach(bool loop);
  void detach();
  void fadeTo(double time, double target);

  platform::ListenerPtr stoppedListener_;
  platform::ListenerPtr loopedListener_;
};

}  // namespace kettrin::models
