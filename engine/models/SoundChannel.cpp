/*
 * Plays one clip at a time on a platform channel and carries the engine-side state that must
 * survive from one platform channel to the next. Play and loop requests go through one start
 * routine, which drops the old platform channel, plays the clip, applies volume and pan, and
 * listens for the end. That end either restarts the clip or is reported to the engine. Pausing
 * stops the platform channel but keeps it as the current one, and resuming replaces it. Listeners
 * are removed before a deliberate stop, so a replaced channel cannot report back here.
 */
#include "engine/models/SoundChannel.h"

#include "engine/Engine.h"
#include "engine/models/Sound.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

double SoundChannel::masterVolume = 1;
bool SoundChannel::muted = false;

SoundChannel::SoundChannel(Engine* engine, int32_t channelNum) : channelNum(channelNum), engine(engine) {
  // Each fade step comes back through tweenUpdated, which copies the tween's value into the
  // channel.
  tweenVolume.doOnUpdate([this] { tweenUpdated(); });
  // Both listeners are made once and kept, because detach must hand removeEventListener the same
  // objects that attach added.
  stoppedListener_ = platform::makeListener([this](platform::Event& e) { stopped(e); });
  loopedListener_ = platform::makeListener([this](platform::Event& e) { looped(e); });
}

SoundChannel::~SoundChannel() {
  // The platform channel may outlive this object: it must not call back into it.
  if (currentSound) {
    detach();
    currentSound->stop();
  }
}

// Changes only the shared values: a sound already playing keeps its transform until its channel
// next runs applyVolume.
void SoundChannel::resetStatics() {
  masterVolume = 1;
  muted = false;
}

void SoundChannel::applyVolume() {
  if (!currentSound) return;
  // The stored volume stays free of the master factor: volume 0.5 with master 0.5 sends 0.25, and
  // volume still reads 0.5.
  transform.setVolume(volume * masterVolume);
  currentSound->setSoundTransform(transform);
}

void SoundChannel::applyPan() {
  if (!currentSound) return;
  transform.setPan(panning);
  currentSound->setSoundTransform(transform);
}

void SoundChannel::attach(bool loop) {
  if (currentSound) {
    currentSound->addEventListener(platform::SoundChannel::SOUND_COMPLETE, loop ? loopedListener_ : stoppedListener_);
  }
}

// Removes both listeners, so callers need not know whether the sound was started to loop.
void SoundChannel::detach() {
  if (!currentSound) return;
  currentSound->removeEventListener(platform::SoundChannel::SOUND_COMPLETE, stoppedListener_);
  currentSound->removeEventListener(platform::SoundChannel::SOUND_COMPLETE, loopedListener_);
}

std::shared_ptr<platform::SoundChannel> SoundChannel::start(Sound* clip, std::optional<double> position, bool loop) {
  double at = position.value_or(0);
  if (!clip) {
    // Nothing to play: the channel is stopped and free, not left holding a stopped sound.
    stopSound();
    looping = loop;
    return nullptr;
  }
  if (currentSound) {
    detach();
    currentSound->stop();
    paused = false;
    // Let go before the next play, which may then take the memory of this one.
    currentSound.reset();
  }
  // This field belongs to the clip, not the channel, so with one clip on two channels it holds the
  // value of the later start.
  clip->volume = volume * masterVolume;
  currentClip = clip;
  currentSound = clip->play(channelNum, at);
  if (!currentSound) {
    currentClip = nullptr;
    return nullptr;
  }
  // The new platform channel knows nothing of this channel's settings, so volume and pan are sent
  // again on each start.
  applyVolume();
  applyPan();
  attach(loop);
  // Read only after play, since a streaming sound opens its file on its first play.
  currentSource = clip->src;
  looping = loop;
  return currentSound;
}

std::shared_ptr<platform::SoundChannel> SoundChannel::playSound(Sound* clip, std::optional<double> position) {
  return start(clip, position, false);
}

std::shared_ptr<platform::SoundChannel> SoundChannel::loopSound(Sound* clip, std::optional<double> position) {
  return start(clip, position, true);
}

// While paused, currentSound stays set although it is stopped, so the channel does not count as
// free and volume or pan changes still reach the transform.
void SoundChannel::setPause(bool pause) {
  if (!currentSound) return;
  if (pause) {
    // Pausing again keeps the position of the first pause.
    if (paused) return;
    detach();
    // The position is taken before the stop, while the platform channel is still playing.
    position = currentSound->position();
    currentSound->stop();
    paused = true;
    return;
  }
  if (!currentSource || !paused) return;
  paused = false;
  // Resuming makes a new platform channel. A looping clip paused at 1500 ms continues from 1500,
  // and its later repeats start from 0, because looped passes no position.
  currentSound = currentClip ? currentClip->play(channelNum, position) : nullptr;
  if (!currentSound) return;
  // The kept transform already includes volume and pan changes made during the pause.
  currentSound->setSoundTransform(transform);
  attach(looping);
}

void SoundChannel::stopSound() {
  // A fade ends with its sound: it would overwrite a volume set after the stop and go on into
  // the next sound played here.
  utils::motion::TweenManager::cancel(&tweenVolume);
  if (!currentSound) return;
  detach();
  currentSound->stop();
  position = 0;
  paused = false;
  // currentClip is left as it was; with currentSound null, a later setPause does nothing.
  currentSound = nullptr;
  currentSource = nullptr;
}

// The value is stored even on a free channel and used by the next start. During a running fade,
// the next step overwrites it.
void SoundChannel::setVolume(double v) {
  volume = v;
  applyVolume();
}

void SoundChannel::setPanning(double p) {
  panning = p;
  applyPan();
}

void SoundChannel::fadeTo(double time, double target) {
  if (!currentSound) return;
  // The fade starts from the channel's own volume; the master volume applies on top.
  tweenVolume.tween(volume, target, utils::motion::Easing::linear, platform::toInt(time * 1000));
}

void SoundChannel::fadeInSound(double time) { fadeTo(time, 1); }
void SoundChannel::fadeOutSound(double time) { fadeTo(time, 0); }
void SoundChannel::fadeSound(double time, double target) { fadeTo(time, target); }

void SoundChannel::tweenUpdated() {
  // The faded value becomes the channel's own volume, so it remains after the fade and applies to
  // later clips.
  volume = tweenVolume.value;
  applyVolume();
}

void SoundChannel::looped(platform::Event&) {
  detach();
  // start stops the finished platform channel and plays the same clip again from 0, with the loop
  // listener attached anew.
  loopSound(currentClip);
}

void SoundChannel::stopped(platform::Event&) {
  detach();
  if (engine) {
    // Only the channel number is passed on; currentSound is not cleared by this branch.
    engine->soundFinished(channelNum);
  } else {
    // A channel outside an engine frees itself.
    currentSound = nullptr;
  }
}

KETTRIN_REGISTER(SoundChannel, "com.kettrin.models.SoundChannel", ::platform::NoBase) {
  c.field("currentClip", &SoundChannel::currentClip);
  c.field("volume", &SoundChannel::volume);
  c.field("panning", &SoundChannel::panning);
  c.field("channelNum", &SoundChannel::channelNum);
  c.field("looping", &SoundChannel::looping);
  c.field("paused", &SoundChannel::paused);
  c.field("position", &SoundChannel::position);
  c.method("setPause", &SoundChannel::setPause);
  c.method("stopSound", &SoundChannel::stopSound);
  c.method("setVolume", &SoundChannel::setVolume);
  c.method("setPanning", &SoundChannel::setPanning);
  c.method("fadeInSound", &SoundChannel::fadeInSound);
  c.method("fadeOutSound", &SoundChannel::fadeOutSound);
  c.method("fadeSound", &SoundChannel::fadeSound);
  c.method("tweenUpdated", &SoundChannel::tweenUpdated);
  // The completion handlers, called by name with any event argument.
  c.method("looped", [](SoundChannel& ch, std::span<const platform::Value>) {
    platform::Event e(platform::SoundChannel::SOUND_COMPLETE);
    ch.looped(e);
    return platform::Value();
  });
  c.method("stopped", [](SoundChannel& ch, std::span<const platform::Value>) {
    platform::Event e(platform::SoundChannel::SOUND_COMPLETE);
    ch.stopped(e);
    return platform::Value();
  });
  c.method("playSound", [](SoundChannel& ch, std::span<const platform::Value> a) {
    std::optional<double> at;
    // A missing or null position stays absent, which start reads as 0.
    if (a.size() > 1 && !a[1].isNull()) at = platform::asNumber(a[1]);
    // A call without arguments passes a null clip, which stops and frees the channel. The caller
    // gets a null value, not the platform channel.
    ch.playSound(a.empty() ? nullptr : a[0].as<Sound>(), at);
    return platform::Value();
  });
  c.method("loopSound", [](SoundChannel& ch, std::span<const platform::Value> a) {
    std::optional<double> at;
    if (a.size() > 1 && !a[1].isNull()) at = platform::asNumber(a[1]);
    ch.loopSound(a.empty() ? nullptr : a[0].as<Sound>(), at);
    return platform::Value();
  });
}

}  // namespace kettrin::models
