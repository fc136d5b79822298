// The static scripting interface over the engine's 32 sound channels.
#include <cmath>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/utils/LazyIntMap.h"
#include "engine/utils/LazyStringMap.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"

namespace kettrin::behavior {

using models::Sound;
using models::SoundChannel;

namespace {

// The channel of that number, or null outside 0 to 31 (or before the engine made them).
SoundChannel* channelAt(int32_t n) {
  if (Script::engine == nullptr || n < 0 || n >= Script::CHANNELS) return nullptr;
  auto& channels = Script::engine->channels;
  // The collection may hold fewer than CHANNELS entries, so passing the fixed range test above
  // does not yet make the index valid.
  if (static_cast<std::size_t>(n) >= channels.size()) return nullptr;
  return channels[static_cast<std::size_t>(n)].get();
}

// Calls f on each existing channel in ascending order and skips numbers that have none, so f takes
// a reference and needs no null check.
template <class F>
void forAll(F f) {
  for (int32_t i = 0; i < Script::CHANNELS; ++i) {
    if (SoundChannel* c = channelAt(i)) f(*c);
  }
}

// Scans upward from 0 and returns the lowest channel whose currentSound is null. If 0 and 1 hold
// sounds and 2 does not, the result is 2.
SoundChannel* firstFree() {
  for (int32_t i = 0; i < Script::CHANNELS; ++i) {
    SoundChannel* c = channelAt(i);
    if (c != nullptr && c->currentSound == nullptr) return c;
  }
  return nullptr;
}

// Cuts the fraction off the source's length, so 1234.7 reads as 1234; a missing source reads as 0.
double lengthOf(const std::shared_ptr<platform::Sound>& s) { return s ? std::trunc(s->length()) : 0.0; }

}  // namespace

void Script::mute() {}
void Script::unmute() {}

Sound* Script::getSound(int32_t ID) {
  Data* data = Data::get();
  if (data == nullptr || !data->resources) return nullptr;
  // A resource of another kind fails the cast and gives null, the same answer as having no data
  // loaded.
  return dynamic_cast<Sound*>(data->resources->get(ID).get());
}

Sound* Script::getSoundByName(const std::string& name) {
  Data* data = Data::get();
  if (data == nullptr || !data->resourceMap) return nullptr;
  return dynamic_cast<Sound*>(data->resourceMap->get(name).get());
}

void Script::playSound(Sound* sound) {
  // Null must be caught here: handed to a free channel it would be a stop request, as in
  // playSoundOnChannel.
  if (sound == nullptr) return;
  if (SoundChannel* c = firstFree()) {
    c->playSound(sound, 0.0);
  } else {
    // With every channel occupied the new sound is dropped and logged; no sound already on a
    // channel is displaced.
    KLOG("No channels available to play sound");
  }
}

void Script::loopSound(Sound* sound) {
  if (sound == nullptr) return;
  if (SoundChannel* c = firstFree()) {
    c->loopSound(sound, 0.0);
  } else {
    KLOG("No channels available to loop sound");
  }
}

// A null sound stops the channel and frees it (the channel's own playSound does).
void Script::playSoundOnChannel(Sound* sound, int32_t channel) {
  if (SoundChannel* c = channelAt(channel)) c->playSound(sound, 0.0);
}

void Script::loopSoundOnChannel(Sound* sound, int32_t channel) {
  if (SoundChannel* c = channelAt(channel)) c->loopSound(sound, 0.0);
}

void Script::stopSoundOnChannel(int32_t channel) {
  if (SoundChannel* c = channelAt(channel)) c->stopSound();
}

void Script::pauseSoundOnChannel(int32_t channel) {
  if (SoundChannel* c = channelAt(channel)) c->setPause(true);
}

void Script::resumeSoundOnChannel(int32_t channel) {
  if (SoundChannel* c = channelAt(channel)) c->setPause(false);
}

void Script::setVolumeForChannel(double volume, int32_t channel) {
  if (SoundChannel* c = channelAt(channel)) c->setVolume(volume);
}

void Script::setPanningForChannel(double pan, int32_t channel) {
  if (SoundChannel* c = channelAt(channel)) c->setPanning(pan);
}

void Script::stopAllSounds() {
  forAll([](SoundChannel& c) { c.stopSound(); });
}

void Script::setVolumeForAllSounds(double volume) {
  // The master volume is stored before the loop so that it is in place when each channel is handed
  // its own volume again. The channels' individual settings are not overwritten with the new
  // value.
  SoundChannel::masterVolume = volume;
  forAll([](SoundChannel& c) { c.setVolume(c.volume); });
}

void Script::fadeInSoundOnChannel(int32_t channel, double seconds) {
  if (SoundChannel* c = channelAt(channel)) c->fadeInSound(seconds);
}

void Script::fadeOutSoundOnChannel(int32_t channel, double seconds) {
  if (SoundChannel* c = channelAt(channel)) c->fadeOutSound(seconds);
}

void Script::fadeSoundOnChannel(int32_t channel, double seconds, double percent) {
  // Callers give a percentage while the channel takes a fraction: 50 becomes 0.5.
  if (SoundChannel* c = channelAt(channel)) c->fadeSound(seconds, percent / 100);
}

void Script::fadeInForAllSounds(double seconds) {
  forAll([seconds](SoundChannel& c) { c.fadeInSound(seconds); });
}

void Script::fadeOutForAllSounds(double seconds) {
  forAll([seconds](SoundChannel& c) { c.fadeOutSound(seconds); });
}

void Script::fadeForAllSounds(double seconds, double percent) {
  forAll([seconds, percent](SoundChannel& c) { c.fadeSound(seconds, percent / 100); });
}

double Script::getPositionForChannel(int32_t channel) {
  SoundChannel* c = channelAt(channel);
  if (c == nullptr || c->currentSound == nullptr) return 0;
  // A paused channel answers from its stored position, the same field that setPositionForChannel
  // writes during a pause; otherwise the playing sound is asked.
  if (c->paused) return c->position;
  return c->currentSound->position();
}

void Script::setPositionForChannel(int32_t channel, double position) {
  SoundChannel* c = channelAt(channel);
  if (c == nullptr || c->currentSound == nullptr) return;
  // The position goes through an integer and back, so the channel gets a whole number.
  const double ms = static_cast<double>(platform::toInt(position));
  // During a pause the new position is just stored. Going on to the calls below would start
  // playback on a channel the script has paused.
  if (c->paused) {
    c->position = ms;
    return;
  }
  // A running channel is moved by starting its current clip again from the new position. The
  // looping flag picks the call, so a loop stays a loop and a single play stays single.
  if (c->looping) {
    c->loopSound(c->currentClip, ms);
  } else {
    c->playSound(c->currentClip, ms);
  }
}

double Script::getSoundLengthForChannel(int32_t channel) {
  SoundChannel* c = channelAt(channel);
  return c == nullptr ? 0 : lengthOf(c->currentSource);
}

double Script::getSoundLength(Sound* sound) { return sound == nullptr ? 0 : lengthOf(sound->src); }

}  // namespace kettrin::behavior
