// Writes the seed corpus of the PNG fuzz target into the folder it is given: a small
// picture written by libpng in every colour type and the depths each allows, plain and
// interlaced, with a transparent colour or palette alphas where the type takes them, and a
// file cut short.
#include <png.h>

#include <csetjmp>
#include <fstream>
#include <string>
#include <vector>

namespace seedwriters::png {

namespace {

// libpng calls this for each piece of output; the io pointer is the vector that write()
// registered, so the file grows in memory.
void append(png_structp png, png_bytep bytes, png_size_t n) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + n);
}
// A vector has nothing to flush, but with a null callback libpng may fall back on its own flush,
// which takes the io pointer for a FILE.
void noFlush(png_structp) {}

// A 5 x 3 picture: each sample a different value, packed at the depth.
std::vector<unsigned char> write(int colorType, int depth, bool interlaced, bool transparency) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. The empty vector returned then is the failure sign
  // that writeCorpus checks for.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  const int w = 5, h = 3;
  png_set_write_fn(png, &out, append, noFlush);
  png_set_IHDR(png, info, w, h, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // One channel stands for both grey and palette pictures.
  int channels = 1;
  if (colorType == PNG_COLOR_TYPE_RGB) channels = 3;
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
  if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
  const int maxValue = (1 << depth) - 1;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    // One entry for each index the depth can express, 2 at depth 1 and 256 at depth 8, so no
    // sample points past the palette. The casts keep the low byte: entry 7 has red 259, stored as
    // 3.
    std::vector<png_color> palette(static_cast<std::size_t>(maxValue + 1));
    for (std::size_t i = 0; i < palette.size(); ++i)
      palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5)};
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (transparency) {
      // Two alphas fit even the smallest palette; entries beyond them count as opaque.
      png_byte alphas[2] = {0, 128};
      png_set_tRNS(png, info, alphas, 2, nullptr);
    }
  } else if (transparency) {
    png_color_16 colour{};
    colour.gray = colour.red = colour.green = colour.blue = static_cast<png_uint_16>(maxValue > 1 ? 1 : 0);
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  // Writes the chunks that precede the pixels, so the palette and transparency must be set by now.
  png_write_info(png, info);
  const int bitsPerRow = w * channels * depth;
  // Rounds up to whole bytes: five grey samples at depth 2 are 10 bits and take 2 bytes. The zero
  // fill matters because the packing below ORs into the bytes.
  std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(static_cast<std::size_t>((bitsPerRow + 7) / 8), 0));
  for (int y = 0; y < h; ++y) {
    for (int s = 0; s < w * channels; ++s) {
      const int v = (y * w * channels + s) * 7 % (maxValue + 1);
      // PNG stores 16-bit samples high byte first, so 308 becomes 0x01, 0x34.
      if (depth == 16) {
        rows[y][static_cast<std::size_t>(s) * 2] = static_cast<png_byte>(v >> 8);
        rows[y][static_cast<std::size_t>(s) * 2 + 1] = static_cast<png_byte>(v);
      } else {
        const int bit = s * depth;
        // Packs from the high bits down. At depth 2, sample 1 starts at bit 2 and is shifted left
        // by 4, so a value of 3 adds 0x30. At depth 8 the shift is 0.
        rows[y][static_cast<std::size_t>(bit / 8)] |= static_cast<png_byte>(v << (8 - depth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  // Takes the whole picture at once, and so runs the interlace passes itself.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

int writeCorpus(const std::string& folder) {
  struct Kind {
    int colorType;
    std::vector<int> depths;
    bool transparency;
  };
  // Pictures with an alpha channel have transparency off, since PNG forbids a tRNS chunk there.
  const Kind kinds[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
                        {PNG_COLOR_TYPE_RGB, {8, 16}, true},
                        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
                        {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
                        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false}};
  std::vector<std::vector<unsigned char>> seeds;
  for (const Kind& k : kinds) {
    for (int depth : k.depths) {
      // Fifteen type and depth pairs, each made plain and interlaced, give 30 files; only the
      // interlaced one carries transparency.
      seeds.push_back(write(k.colorType, depth, false, false));
      seeds.push_back(write(k.colorType, depth, true, k.transparency));
    }
  }
  // The last picture made is the interlaced 16-bit RGB one with alpha; its first half becomes the
  // 31st seed.
  std::vector<unsigned char> cut = seeds.back();
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  int i = 0;
  for (const auto& s : seeds) {
    if (s.empty()) return 1;
    std::ofstream out(folder + "/seed" + std::to_string(i++) + ".png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
    if (!out) return 1;
  }
  return 0;
}

}  // namespace seedwriters::png
