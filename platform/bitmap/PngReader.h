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

}  // namespace platform::png
