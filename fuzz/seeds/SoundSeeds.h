#pragma once
// Sound files for the sound fuzz targets' seeds, made by the audio writer: short tones in mono
// and stereo at a few rates, and a chained Ogg Vorbis file (two streams one after the other).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tools/audiowriter/AudioWriter.h"

namespace sound_seeds {

using kettrin::tools::audio::AudioClip;
using kettrin::tools::audio::sineTone;

inline std::vector<std::vector<uint8_t>> oggFiles() {
  using kettrin::tools::audio::encodeOgg;
  std::vector<std::vector<uint8_t>> files = {encodeOgg(sineTone(22050, 1, 440, 40)),
                                             encodeOgg(sineTone(44100, 2, 660, 60)),
                                             encodeOgg(sineTone(48000, 1, 220, 30), 0.1f)};
  std::vector<uint8_t> chained = encodeOgg(sineTone(44100, 1, 330, 30), 0.4f, 1);
  const std::vector<uint8_t> second = encodeOgg(sineTone(22050, 2, 550, 30), 0.4f, 2);
  chained.insert(chained.end(), second.begin(), second.end());
  files.push_back(chained);
  return files;
}

inline std::vector<std::vector<uint8_t>> wavFiles() {
  using kettrin::tools::audio::encodeWav;
  return {encodeWav(sineTone(22050, 1, 440, 40)), encodeWav(sineTone(44100, 2, 660, 30)),
          encodeWav(sineTone(8000, 1, 300, 50))};
}

inline int writeAll(const std::string& folder, const std::vector<std::vector<uint8_t>>& files) {
  int i = 0;
  for (const auto& f : files) {
    std::ofstream out(folder + "/seed" + std::to_string(i++), std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    if (!out) return 1;
  }
  return 0;
}

}  // namespace sound_seeds
