#pragma once
// PNG files of any colour type written byte by byte, for the decoder's tests: the header may
// state any size, and the rows, palette and tRNS chunk are given as they are to be stored.
#include <cstdint>
#include <vector>

namespace testpng {

enum ColourType : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct PngFile {
  std::uint32_t width = 1, height = 1;
  ColourType colour = Rgba;
  std::uint8_t depth = 8;              // 8 or 16 (samples of 16 bits are stored big-endian)
  std::vector<std::uint16_t> samples{};  // channel values, pixel after pixel, row after row
  std::vector<std::uint8_t> palette{};   // PLTE: R, G, B per entry
  std::vector<std::uint8_t> trns{};      // tRNS as stored (16-bit grey or RGB values for those types)
};

// The file; rows are stored unfiltered. Samples short of the header's size leave the image
// data short (as in a damaged file).
std::vector<std::uint8_t> encode(const PngFile& f);

// A 16-bit big-endian value as tRNS stores it.
inline std::vector<std::uint8_t> be16(std::initializer_list<std::uint16_t> values) {
  std::vector<std::uint8_t> out;
  for (std::uint16_t v : values) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  }
  return out;
}

}  // namespace testpng
