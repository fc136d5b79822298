// PNG decoding: every colour type keeps its colours and its transparency, a header that
// declares a picture larger than a bitmap can be is refused before the pixels are made, and
// a failure names the file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <cstring>

#include <string>
#include <vector>

#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PngReader.h"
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

namespace {

uint32_t readBe32(const std::vector<uint8_t>& b, std::size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// A chunk of the given type and data, its checksum right or wrong.
std::vector<uint8_t> chunk(const char* type, const std::vector<uint8_t>& data, bool rightCrc) {
  std::vector<uint8_t> out(4 + 4);
  const auto n = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<uint8_t>(n >> (24 - 8 * i));
  std::memcpy(out.data() + 4, type, 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4)));
  if (!rightCrc) crc ^= 1;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
  return out;
}

}  // namespace

// Judging a file without its pixels agrees with the decoder on every fault outside the
// compressed data: a file judged whole decodes, one judged damaged does not.
TEST(PngInspect, AFileIsJudgedWholeOrDamagedAsTheDecoderFindsIt) {
  const std::vector<uint8_t> whole = testpng::encode({3, 2, testpng::Rgba, 8, std::vector<std::uint16_t>(24, 0x7F)});
  const std::size_t afterHeader = 8 + 25;
  const std::size_t idatLength = readBe32(whole, afterHeader);
  const std::size_t iend = afterHeader + 12 + idatLength;
  ASSERT_EQ(iend + 12, whole.size()) << "the fixture: header, one image data chunk, end";
  auto with = [&](std::size_t at, const std::vector<uint8_t>& inserted) {
    std::vector<uint8_t> b = whole;
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    return b;
  };
  auto flipped = [&](std::size_t at) {
    std::vector<uint8_t> b = whole;
    b[at] ^= 0x10;
    return b;
  };
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    bool judgedWhole;
    const char* why;  // part of the reason when damaged
  };
  const std::vector<Row> rows = {
      {"whole", whole, true, ""},
      {"a text chunk with a wrong checksum (the decoder passes over it)",
       with(afterHeader, chunk("tEXt", {'a', 0, 'b'}, false)), true, ""},
      {"a second image data chunk, empty", with(iend, chunk("IDAT", {}, true)), true, ""},
      {"not a PNG", std::vector<uint8_t>(whole.begin() + 1, whole.end()), false, "not a PNG"},
      {"only the signature", std::vector<uint8_t>(whole.begin(), whole.begin() + 8), false, ""},
      {"a header byte changed", flipped(20), false, "CRC"},
      {"an image data byte changed", flipped(afterHeader + 8 + idatLength / 2), false, "CRC"},
      {"an end chunk byte changed", flipped(iend + 4), false, "CRC"},
      {"no end chunk", std::vector<uint8_t>(whole.begin(), whole.end() - 12), false, "ends early"},
      {"cut inside the image data", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(iend - 3)),
       false, "ends early"},
      {"a chunk longer than the file", with(iend, {0x00, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'}), false, "ends early"},
      {"no image data",
       [&] {
         std::vector<uint8_t> b(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(afterHeader));
         b.insert(b.end(), whole.begin() + static_cast<std::ptrdiff_t>(iend), whole.end());
         return b;
       }(),
       false, ""},
  };
  for (const Row& r : rows) {
    int w = 0, h = 0;
    std::string why;
    EXPECT_EQ(platform::png::inspect(r.bytes.data(), r.bytes.size(), w, h, why), r.judgedWhole) << r.name << ": " << why;
    PngLog log;
    std::string decodeWhy;
    auto decoded = BitmapData::decode(r.bytes, r.name, &decodeWhy);
    EXPECT_EQ(decoded != nullptr, r.judgedWhole) << r.name << ": " << decodeWhy;
    if (r.judgedWhole) {
      EXPECT_EQ(w, 3) << r.name;
      EXPECT_EQ(h, 2) << r.name;
    } else {
      EXPECT_FALSE(why.empty()) << r.name;
      EXPECT_NE(why.find(r.why), std::string::npos) << r.name << ": " << why;
    }
  }
  // What it cannot tell: image data that is whole but unpacks short.
  const std::vector<uint8_t> shortData = testpng::encode({4, 4, testpng::Rgba, 8, {1, 2, 3, 4}});
  int w = 0, h = 0;
  std::string why;
  EXPECT_TRUE(platform::png::inspect(shortData.data(), shortData.size(), w, h, why)) << why;
  EXPECT_EQ(BitmapData::decode(shortData, "short.png", &why), nullptr);
}
