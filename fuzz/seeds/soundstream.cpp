// Writes the seed corpus of the streamed-sound fuzz target into the folder it is given:
// Ogg Vorbis files made by the audio writer, a chained one among them, and one cut short.
#include "fuzz/seeds/SoundSeeds.h"

namespace seedwriters::soundstream {

int writeCorpus(const std::string& folder) {
  std::vector<std::vector<uint8_t>> files = sound_seeds::oggFiles();
  std::vector<uint8_t> cut = files[1];
  cut.resize(cut.size() / 2);
  files.push_back(cut);
  return sound_seeds::writeAll(folder, files);
}

}  // namespace seedwriters::soundstream
