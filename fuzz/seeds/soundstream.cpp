// Writes the seed corpus of the streamed-sound fuzz target into the folder given as argv[1]:
// Ogg Vorbis files made by the audio writer, a chained one among them, and one cut short.
#include "fuzz/seeds/SoundSeeds.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  std::vector<std::vector<uint8_t>> files = sound_seeds::oggFiles();
  std::vector<uint8_t> cut = files[1];
  cut.resize(cut.size() / 2);
  files.push_back(cut);
  return sound_seeds::writeAll(argv[1], files);
}
