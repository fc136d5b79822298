// Sounds decoded whole, WAV or Ogg Vorbis told apart by their first bytes: any bytes give a
// sound of stereo samples at the mixer's rate, or nothing (with an error line).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/media/Sound.h"
#include "platform/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    platform::log::setSink([](const std::string&, bool) {});
    return true;
  }();
  (void)quiet;
  auto sound = platform::Sound::decode(std::span<const uint8_t>(data, size), "fuzz");
  if (!sound) return 0;
  auto pcm = sound->pcm();
  if (!pcm || pcm->samples.size() % 2 != 0 || sound->frames() != pcm->frames() || sound->isStreamed()) std::abort();
  return 0;
}
