/*
 * Paints each character's box solid white onto one shared bitmap; a repeated or overlapping box
 * leaves the same white pixels.
 */
#include "tests/support/BmFontFixture.h"

namespace testsupport {

std::shared_ptr<platform::BitmapData> bmFontPage(const std::vector<BmChar>& chars, int width, int height) {
  auto page = std::make_shared<platform::BitmapData>(width, height, true, 0);
  for (const auto& c : chars) page->fillRect(platform::Rectangle(c.x, c.y, c.width, c.height), 0xFFFFFFFF);
  return page;
}

}  // namespace testsupport
