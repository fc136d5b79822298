/*
 * Serialises one image description into PNG bytes held in memory: signature, IHDR, the optional
 * PLTE and tRNS chunks, then one zlib-packed IDAT and IEND. Header values are stored as given and
 * never checked against the samples, so a test can describe an inconsistent image.
 */
#include "PngFile.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace testpng {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the body alone, while the CRC covers type and body; start is therefore taken
// after the length is written.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  put32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

int channels(ColourType c) {
  switch (c) {
    case Grey: return 1;
    case Rgb: return 3;
    case Palette: return 1;
    case GreyAlpha: return 2;
    case Rgba: return 4;
  }
  return 1;
}

}  // namespace

std::vector<std::uint8_t> encode(const PngFile& f) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, f.width);
  put32(header, f.height);
  header.insert(header.end(), {f.depth, static_cast<std::uint8_t>(f.colour), 0, 0, 0});
  chunk(out, "IHDR", header);
  if (!f.palette.empty()) chunk(out, "PLTE", f.palette);
  if (!f.trns.empty()) chunk(out, "tRNS", f.trns);

  const std::size_t perRow = static_cast<std::size_t>(f.width) * static_cast<std::size_t>(channels(f.colour));
  std::vector<std::uint8_t> raw;
  // Each row opens with a filter byte. With width 2 and Rgb, perRow is 6, so 12 samples get filter
  // bytes before samples 0 and 6.
  for (std::size_t i = 0; i < f.samples.size(); ++i) {
    if (i % perRow == 0) raw.push_back(0);  // filter: none
    if (f.depth == 16) raw.push_back(static_cast<std::uint8_t>(f.samples[i] >> 8));
    raw.push_back(static_cast<std::uint8_t>(f.samples[i] & 0xFF));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
    throw std::runtime_error("cannot compress the test image");
  // compress has lowered packedSize from the upper bound to the bytes really written; the unused
  // tail must not enter the chunk.
  packed.resize(packedSize);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace testpng
