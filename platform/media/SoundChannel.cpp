#include "platform/media/SoundChannel.h"

#include "platform/media/Mixer.h"

namespace platform {

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const {
  if (voice_ >= 0) {
    if (Mixer* m = Mixer::openInstance()) return m->channelPosition(*this);
  }
  return finalPosition_;
}

void SoundChannel::stop() {
  // The mixer may drop its reference to this channel: nothing is touched after the call.
  if (Mixer* m = Mixer::openInstance()) return m->stopChannel(*this);
  ended_ = true;
  voice_ = -1;
}

bool SoundChannel::playing() const { return !ended_; }

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
  transform_ = transform;
  if (voice_ >= 0) {
    if (Mixer* m = Mixer::openInstance()) m->applyTransform(*this);
  }
}

}  // namespace platform
