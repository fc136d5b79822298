// Writes the seed corpus of the whole-sound fuzz target into the folder it is given: WAV
// and Ogg Vorbis files made by the audio writer, and each cut short.
#include "fuzz/seeds/SoundSeeds.h"

namespace seedwriters::sound {

int writeCorpus(const std::string& folder) {
  std::vector<std::vector<uint8_t>> files = sound_seeds::wavFiles();
  for (auto& f : sound_seeds::oggFiles()) files.push_back(std::move(f));
  const std::size_t made = files.size();
  for (std::size_t i = 0; i < made; ++i) {
    std::vector<uint8_t> cut = files[i];
    cut.resize(cut.size() * 2 / 3);
    files.push_back(cut);
  }
  return sound_seeds::writeAll(folder, files);
}

}  // namespace seedwriters::sound
