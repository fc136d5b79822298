// PNG decoding: every colour type keeps its colours and its transparency, a header that
// declares a picture larger than a bitmap can be is refused before the pixels are made, and
// a failure names the file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "support/PngFile.h"

using platform::BitmapData;
using testpng::PngFile;

namespace {

struct PngLog {
  std::vector<std::string> lines;
  PngLog() {
    platform::log::setSink([this](const std::string& line, bool) { lines.push_back(line); });
  }
  ~PngLog() { platform::log::setSink(nullptr); }
};

long peakKilobytes() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

}  // namespace

// Three pixels per file: the second is the one the tRNS chunk makes transparent (where it has
// one); colours come out as 8-bit straight ARGB.
TEST(PngDecode, EveryColourTypeKeepsItsTransparency) {
  struct Row {
    const char* name;
    PngFile file;
    std::vector<uint32_t> expected;
  };
  using testpng::be16;
  const std::vector<Row> rows = {
      {"grey 8 with tRNS", {3, 1, testpng::Grey, 8, {0x10, 0x80, 0xFF}, {}, be16({0x80})},
       {0xFF101010, 0x00808080, 0xFFFFFFFF}},
      {"grey 16 with tRNS", {3, 1, testpng::Grey, 16, {0x1234, 0x8081, 0x8080}, {}, be16({0x8081})},
       {0xFF121212, 0x00808080, 0xFF808080}},
      {"grey 8 without tRNS", {3, 1, testpng::Grey, 8, {0x10, 0x80, 0xFF}}, {0xFF101010, 0xFF808080, 0xFFFFFFFF}},
      {"grey and alpha 8", {3, 1, testpng::GreyAlpha, 8, {0x10, 0xFF, 0x80, 0x00, 0xFF, 0x40}},
       {0xFF101010, 0x00808080, 0x40FFFFFF}},
      {"RGB 8 with tRNS", {3, 1, testpng::Rgb, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, be16({4, 5, 6})},
       {0xFF010203, 0x00040506, 0xFF070809}},
      {"RGB 16 with tRNS",
       {3, 1, testpng::Rgb, 16, {0x0100, 0x0200, 0x0300, 0x0401, 0x0500, 0x0600, 0x0400, 0x0500, 0x0600}, {},
        be16({0x0401, 0x0500, 0x0600})},
       {0xFF010203, 0x00040506, 0xFF040506}},
      {"palette with alphas", {3, 1, testpng::Palette, 8, {2, 1, 0}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0xFF, 0x00, 0x80}},
       {0x8046505A, 0x0028323C, 0xFF0A141E}},
      {"RGBA 8", {3, 1, testpng::Rgba, 8, {1, 2, 3, 0xFF, 4, 5, 6, 0, 7, 8, 9, 0x7F}},
       {0xFF010203, 0x00040506, 0x7F070809}},
  };
  for (const Row& r : rows) {
    PngLog log;
    auto bmp = BitmapData::decode(testpng::encode(r.file), r.name);
    ASSERT_TRUE(bmp) << r.name << ": " << (log.lines.empty() ? "" : log.lines[0]);
    ASSERT_EQ(bmp->width(), 3) << r.name;
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(bmp->getPixel32(x, 0), r.expected[static_cast<std::size_t>(x)]) << r.name << ", pixel " << x;
    EXPECT_TRUE(log.lines.empty()) << r.name;
  }
}

// The size is judged from the header: a picture over 16384 on a side is refused with a log
// line naming the file and its size, without taking its memory; 16384 itself is read.
TEST(PngDecode, AHugeHeaderIsRefusedBeforeThePixelsAreMade) {
  struct Row {
    std::uint32_t width, height;
  };
  for (Row r : {Row{20000, 20000}, Row{60000, 60000}, Row{16385, 1}, Row{1, 16385}}) {
    PngLog log;
    PngFile f{r.width, r.height, testpng::Rgba, 8, {1, 2, 3, 4}};
    const long before = peakKilobytes();
    EXPECT_EQ(BitmapData::decode(testpng::encode(f), "huge.png"), nullptr);
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << r.width << "x" << r.height << " took its memory";
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string size = std::to_string(r.width) + "x" + std::to_string(r.height);
    EXPECT_NE(log.lines[0].find("Cannot decode image huge.png: it is " + size + ", larger than 16384 on a side"),
              std::string::npos)
        << log.lines[0];
  }
  // No side too long, but more pixels than a bitmap may hold.
  {
    PngLog log;
    PngFile f{16384, 4097, testpng::Rgba, 8, {1, 2, 3, 4}};
    const long before = peakKilobytes();
    EXPECT_EQ(BitmapData::decode(testpng::encode(f), "huge.png"), nullptr);
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "16384x4097 took its memory";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Cannot decode image huge.png: it is 16384x4097, larger than 67108864 pixels"),
              std::string::npos)
        << log.lines[0];
  }
  PngFile edge{16384, 1, testpng::Grey, 8, std::vector<std::uint16_t>(16384, 0x40)};
  auto bmp = BitmapData::decode(testpng::encode(edge), "edge.png");
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->getPixel32(16383, 0), 0xFF404040u);
}

// A damaged file is refused with the file's name and libpng's reason; a caller that asks for
// the reason gets it without a log line.
TEST(PngDecode, AFailureNamesTheFileAndWhy) {
  PngFile shortFile{4, 4, testpng::Rgba, 8, {1, 2, 3, 4}};  // one pixel of sixteen
  std::vector<uint8_t> bytes = testpng::encode(shortFile);
  {
    PngLog log;
    EXPECT_EQ(BitmapData::decode(bytes, "assets/graphics/1x/tileset-7.png"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Cannot decode image assets/graphics/1x/tileset-7.png: "), std::string::npos)
        << log.lines[0];
  }
  PngLog log;
  std::string why;
  bytes[20] ^= 0x40;  // a header byte: the chunk's check sum no longer matches
  EXPECT_EQ(BitmapData::decode(bytes, "x.png", &why), nullptr);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_NE(why.find("CRC"), std::string::npos) << why;
}
