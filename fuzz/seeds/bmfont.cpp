// Writes the seed corpus of the bitmap-font fuzz target into the folder it is given: BMFont
// descriptions made by the test fixtures' writer, texts with escapes and UTF-8, and damaged ones
// (glyphs off the page, codes past any character, a distance-field font).
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/BmFontFixture.h"

namespace seedwriters::bmfont {

using testsupport::BmChar;

int writeCorpus(const std::string& folder) {
  std::vector<std::string> seeds;
  std::vector<BmChar> letters;
  for (int c = 32; c < 127; ++c) letters.push_back({c, (c - 32) % 16 * 6, (c - 32) / 16 * 8, 5, 7, 0, 1, 6});
  seeds.push_back(testsupport::bmFontXml(letters, 9, true));
  seeds.push_back(testsupport::bmFontXml({{65, 0, 0, 9, 6, 2, 1, 7}, {32, 0, 0, 0, 0, 0, 5, 3}, {0x20AC, 1, 1, 3, 3, 0, 0, 4}}));
  seeds.push_back("<font><common lineHeight=\"0x10\"/><chars><char id=\" -1\" width=\"3.5\"/></chars><chars/></font>");
  seeds.push_back("<font><chars><char id=\"65\" x=\"1\"");
  seeds.push_back(
      "<font><common lineHeight=\"99999\"/><distanceField fieldType=\"msdf\"/><chars><char id=\"1114112\" x=\"0\" "
      "y=\"0\" width=\"1\" height=\"1\"/><char id=\"67\" x=\"60\" y=\"-3\" width=\"9\" height=\"40\" "
      "xadvance=\"-5\"/><char id=\"32\" x=\"70\" y=\"0\" width=\"0\" height=\"0\"/></chars></font>");
  seeds.push_back("A~x0041B~x0~x\xC3\xA9~\xE2\x82\xAC\xFF~x00E");
  const std::string& dir = folder;
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(dir + "/seed-" + std::to_string(i), std::ios::binary);
    out << seeds[i];
  }
  return 0;
}

}  // namespace seedwriters::bmfont
