#pragma once
// Writers of sound files: Ogg Vorbis (libvorbisenc) and 16-bit PCM WAV, from float samples in
// [-1, 1], interleaved by channel.
#include <cstdint>
#include <string>
#include <vector>

namespace kettrin::tools::audio {

struct AudioClip {
  int rate = 48000;
  int channels = 1;
  std::vector<float> samples;  // interleaved
  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// Variable-bit-rate Ogg Vorbis at `quality` (-0.1 to 1), as one logical stream of serial
// number `serial` (files joined one after another need different ones). Throws
// std::runtime_error when the encoder refuses the format.
std::vector<uint8_t> encodeOgg(const AudioClip& clip, float quality = 0.4f, uint32_t serial = 0x4B455454);
// Little-endian RIFF WAVE, 16-bit samples.
std::vector<uint8_t> encodeWav(const AudioClip& clip);
// Writes bytes to a file; throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A sine tone of `ms` milliseconds at `hz` and `amplitude`, the same on every channel.
AudioClip sineTone(int rate, int channels, double hz, double ms, double amplitude = 0.5);

}  // namespace kettrin::tools::audio
