// The PNG reader on any bytes: it turns every colour type and depth into 8-bit ARGB, or refuses
// the file with a reason. It asks for the pixel buffer only with a size it has read, and writes
// no pixel outside it. Judging a file without its pixels reads nothing outside the bytes and
// gives a size or a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bitmap/PngReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint32_t> pixels;
  bool asked = false;
  std::string why;
  const bool ok = platform::png::decode(
      data, size,
      [&](int width, int height) -> uint32_t* {
        if (asked || width <= 0 || height <= 0) std::abort();
        asked = true;
        // The game takes up to 16384 pixels a side; the fuzzer keeps to a million pixels
        // so that each run stays quick (the decoding is the same).
        if (static_cast<int64_t>(width) * height > (int64_t{1} << 20)) {
          why = "too large for the fuzzer";
          return nullptr;
        }
        // Exactly the buffer the bitmap gives, so that the sanitizer sees any write past it.
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        return pixels.data();
      },
      why);
  if (ok && (!asked || pixels.empty() || !platform::png::isPng(data, size))) std::abort();
  if (!ok && why.empty()) std::abort();
  int width = 0, height = 0;
  std::string fault;
  if (platform::png::inspect(data, size, width, height, fault) ? width <= 0 || height <= 0 : fault.empty()) std::abort();
  return 0;
}
