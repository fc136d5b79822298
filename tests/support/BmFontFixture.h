#pragma once
// Small bitmap-font fixtures: BMFont XML texts and glyph pages drawn in code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap/BitmapData.h"

namespace testsupport {

struct BmChar {
  int id, x, y, width, height, xoffset, yoffset, xadvance;
};

// A BMFont XML description with one page, the given line height and characters.
std::string bmFontXml(const std::vector<BmChar>& chars, int lineHeight = 10, bool lspace = false);

// A transparent page with every character's rectangle filled opaque white.
std::shared_ptr<platform::BitmapData> bmFontPage(const std::vector<BmChar>& chars, int width = 64, int height = 32);

}  // namespace testsupport
