// Ogg Vorbis streamed as the mixer streams it: opened from the bytes in memory and from a file
// of them, read in chunks of changing size, then sought back and read again. Both sources give
// the same length and the same frames. (A damaged stream may hold more frames than its pages
// claim; reading goes on to the end of its data.)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/VorbisStream.h"
#include "platform/runtime/Log.h"

namespace {

using platform::media::VorbisStream;

// The frames a play would read: chunks of 1, 61, 700 and 4096 frames in turn, at most `limit`.
std::vector<float> readAll(VorbisStream& s, int64_t limit) {
  static constexpr int64_t kChunks[] = {1, 61, 700, 4096};
  std::vector<float> out;
  std::vector<float> chunk(4096 * 2);
  for (int i = 0; static_cast<int64_t>(out.size() / 2) < limit; ++i) {
    const int64_t n = kChunks[i % 4];
    const int64_t got = s.read(chunk.data(), n);
    if (got < 0 || got > n) std::abort();
    out.insert(out.end(), chunk.begin(), chunk.begin() + got * 2);
    if (got < n) break;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    platform::log::setSink([](const std::string&, bool) {});
    return true;
  }();
  (void)quiet;
  // Ten seconds at the most: a longer stream is read in part.
  constexpr int64_t kLimit = 480000;
  std::string error;
  auto memory = VorbisStream::openMemory(std::span<const uint8_t>(data, size), &error);
  static const std::string path = "/tmp/fuzz-soundstream-" + std::to_string(::getpid()) + ".ogg";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::string fileError;
  auto file = VorbisStream::openFile(path, &fileError);
  if (!memory != !file) std::abort();
  if (!memory) {
    if (error.empty() || fileError.empty()) std::abort();
    return 0;
  }
  const int64_t frames = memory->frames();
  if (frames < 0 || frames > memory->claimedFrames() || file->frames() != frames) std::abort();
  memory->reportClaimedLength(" fuzz");
  const std::vector<float> fromMemory = readAll(*memory, kLimit);
  const std::vector<float> fromFile = readAll(*file, kLimit);
  if (fromMemory != fromFile) std::abort();
  // Back into the middle, and past the end.
  if (memory->seek(frames / 2)) readAll(*memory, kLimit);
  memory->seek(frames + 1);
  float sink[8];
  if (memory->read(sink, 4) > 4) std::abort();
  return 0;
}
