#pragma once
// Bitmap fonts rasterised with FreeType: the glyphs of ASCII 32 to 126 and of the signs and
// capital letters that the keys of Latin, Greek and Cyrillic layouts are shown by, packed on one
// page image, described in AngelCode BMFont XML.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

// The code points drawn, by ranges, in this order: ASCII, the Latin-1 signs and capitals, Latin
// Extended-A, the Greek and the Cyrillic capitals.
inline constexpr std::pair<int, int> kFontRanges[] = {
    {32, 126}, {0xA1, 0xDF}, {0x100, 0x17F}, {0x386, 0x3AB}, {0x400, 0x42F}};

struct BitmapFontFiles {
  std::string fnt;                 // the XML description
  std::vector<std::uint8_t> page;  // the PNG page
};

// `pageFile` is the name the description gives its page. Throws std::runtime_error when the font
// file cannot be opened.
BitmapFontFiles makeBitmapFont(const FontDef& font, const std::string& pageFile);

}  // namespace tools
