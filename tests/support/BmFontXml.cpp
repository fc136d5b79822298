// The XML half of the bitmap-font fixtures (no platform types, so the fuzz seeds can use it).
#include "tests/support/BmFontFixture.h"

namespace testsupport {

// Builds the text by plain appending in the order info, common, pages, chars. Nothing is checked,
// so duplicate IDs and negative offsets go through as given.
std::string bmFontXml(const std::vector<BmChar>& chars, int lineHeight, bool lspace) {
  std::string s = "<?xml version=\"1.0\"?>\n<font>\n";
  // Without lspace the attribute is absent altogether, which a reader can tell apart from a
  // present zero.
  s += "  <info face=\"Fixture\" size=\"8\"" + std::string(lspace ? " lspace=\"0\"" : "") + "/>\n";
  s += "  <common lineHeight=\"" + std::to_string(lineHeight) + "\" base=\"8\" pages=\"1\"/>\n";
  s += "  <pages><page id=\"0\" file=\"fixture.png\"/></pages>\n";
  s += "  <chars count=\"" + std::to_string(chars.size()) + "\">\n";
  for (const auto& c : chars) {
    // Each character names page 0, the one page declared above.
    s += "    <char id=\"" + std::to_string(c.id) + "\" x=\"" + std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) +
         "\" width=\"" + std::to_string(c.width) + "\" height=\"" + std::to_string(c.height) + "\" xoffset=\"" +
         std::to_string(c.xoffset) + "\" yoffset=\"" + std::to_string(c.yoffset) + "\" xadvance=\"" +
         std::to_string(c.xadvance) + "\" page=\"0\" chnl=\"15\"/>\n";
  }
  s += "  </chars>\n</font>\n";
  return s;
}

}  // namespace testsupport
