#pragma once
// One playing sound. "soundComplete" is dispatched once, on the main thread, after the last
// pass; never after stop().
#include <cstdint>
#include <memory>

#include "platform/events/EventDispatcher.h"
#include "platform/media/SoundTransform.h"

namespace platform {

class Sound;
class Mixer;

class SoundChannel : public EventDispatcher {
 public:
  static constexpr const char* SOUND_COMPLETE = "soundComplete";

  ~SoundChannel() override;

  // Milliseconds: the start offset plus what was mixed of the current pass. It holds after a
  // stop or the end.
  double position() const;
  // Stops the sound; may be repeated; no completion follows.
  void stop();
  // True until the sound ends or is stopped.
  bool playing() const;

  // Copied on get and set; a new transform applies from the next buffer.
  SoundTransform soundTransform() const { return transform_; }
  void setSoundTransform(const SoundTransform& transform);

  std::shared_ptr<Sound> sound() const { return sound_.lock(); }
  double startOffset() const { return startMs_; }

  // Only the mixer makes channels (one per play); the key is its own.
  class Key {
    friend class Mixer;
    Key() = default;
  };
  explicit SoundChannel(Key) {}

 private:
  friend class Mixer;

  std::weak_ptr<Sound> sound_;
  SoundTransform transform_;
  double startMs_ = 0;
  // The mixer's voice while playing; -1 when none (ended, stopped, or never given one).
  int voice_ = -1;
  uint32_t generation_ = 0;
  bool ended_ = false;
  double finalPosition_ = 0;
};

}  // namespace platform
