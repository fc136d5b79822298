#pragma once
// Generated sounds: a recipe of game/resources/sounds.json synthesised to mono samples and
// encoded as Ogg Vorbis by the audio writer.
#include <cstdint>
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

constexpr int kSoundRate = 22050;

// The samples of a recipe, in -1 .. 1. Throws std::runtime_error for an unknown kind.
std::vector<float> synthesise(const Json& recipe);

// Ogg Vorbis bytes of mono samples at `rate`.
std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& samples, int rate);

}  // namespace tools
