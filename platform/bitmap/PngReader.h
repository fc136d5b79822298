#pragma once
// Decodes PNG files with libpng: every colour type and depth becomes 8-bit straight ARGB,
// a tRNS chunk becoming alpha, and the header is read (and its size judged) before any pixel
// memory is taken.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::png {

// True when the bytes start with the PNG signature.
bool isPng(const uint8_t* bytes, std::size_t size);

// Reads the header, asks `accept(width, height)` whether to go on (it makes the pixel buffer
// of width * height 0xAARRGGBB values and returns it, or null to refuse), then decodes into
// it. False with the reason in `why` when the file is damaged, or refused (`accept` may give
// the reason there).
bool decode(const uint8_t* bytes, std::size_t size, const std::function<uint32_t*(int width, int height)>& accept,
            std::string& why);

// Judges a file without decoding its pixels: the header as `decode` reads it, then every chunk
// to the end chunk, whole and, for the critical ones, with the checksum they carry (as the
// decoder checks them), and image data among them. True with the picture's size; false with the
// reason in `why`. A file it accepts can still fail in `decode` only inside its compressed data.
bool inspect(const uint8_t* bytes, std::size_t size, int& width, int& height, std::string& why);

}  // namespace platform::png
