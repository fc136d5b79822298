/*
 * Draws into a row-major array of 0xAARRGGBB pixels: shapes and text end in blend(), which clips
 * to the image and mixes source over destination, while set() and paste() overwrite. Text uses a
 * shared cache of FreeType faces whose pixel size is set again on each lookup, so a face's metrics
 * hold only until the next lookup of the same face. Drawing text also records its ink box as a
 * mark. png() converts the pixels to RGBA bytes and has libpng write them to memory.
 */
#include "tools/art/Image.h"

#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>


namespace tools {

namespace {

// Opens each font file once and keeps the face for the rest of the run. A failed open is stored as
// null too, so a missing font is searched for only once. The faces are released before the library
// they belong to.
struct Faces {
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> faces;
  ~Faces() {
    for (auto& [k, f] : faces) FT_Done_Face(f);
    if (lib) FT_Done_FreeType(lib);
  }
  FT_Face face(const std::string& file) {
    if (!lib && FT_Init_FreeType(&lib) != 0) return nullptr;
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    const std::string path = fontPath(file);
    if (path.empty() || FT_New_Face(lib, path.c_str(), 0, &f) != 0) f = nullptr;
    faces.emplace(file, f);
    return f;
  }
};

Faces& faces() {
  static Faces f;
  return f;
}

// One face serves all sizes, so the size is set on every call, and a caller that needs metrics
// fetches the face again first. Returns null when the font cannot be opened; callers must check.
FT_Face labelFace(bool bold, int size) {
  FT_Face f = faces().face(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  if (f) FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
  return f;
}

}  // namespace

std::string fontPath(const std::string& file) {
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/"}) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::path(dir) / file;
    // With an error_code, a directory that cannot be examined counts as not found instead of
    // throwing, and the search moves on.
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  return {};
}

std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

// Up to 1 the factor scales each channel; above 1 it moves the channel towards 255 by the excess.
// A channel of 100 becomes 50 at 0.5 and 177 at 1.5 (100 + 155 * 0.5, truncated). Alpha is kept.
std::uint32_t shade(std::uint32_t c, double f) {
  auto ch = [&](int shift) {
    double v = ((c >> shift) & 0xFF) * f;
    if (f > 1) v = ((c >> shift) & 0xFF) + (255 - ((c >> shift) & 0xFF)) * (f - 1);
    return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)) << shift;
  };
  return (c & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

std::uint32_t withAlpha(std::uint32_t c, int a) {
  return (static_cast<std::uint32_t>(std::clamp(a, 0, 255)) << 24) | (c & 0xFFFFFFu);
}

// Sizes below 1 are raised to 1, so the array is never empty. The class declares w_ and h_ before
// px_, which lets px_ be sized from them.
Image::Image(int width, int height, std::uint32_t fill)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), px_(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill) {}

std::uint32_t Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
}

void Image::set(int x, int y, std::uint32_t c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] = c;
}

void Image::blend(int x, int y, std::uint32_t c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  const std::uint32_t sa = c >> 24;
  if (sa == 0) return;
  std::uint32_t& d = px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
  if (sa == 255) {
    d = c;
    return;
  }
  const std::uint32_t da = d >> 24;
  // Colours are not premultiplied, so the weighted sum is divided by the resulting alpha. White at
  // alpha 128 over opaque black gives an opaque 128 grey; over an empty pixel it stays white at
  // alpha 128.
  const double a = sa / 255.0, b = da / 255.0 * (1 - a), out = a + b;
  if (out <= 0) {
    d = 0;
    return;
  }
  auto ch = [&](int shift) {
    const double v = (((c >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * b) / out;
    return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)) << shift;
  };
  d = (static_cast<std::uint32_t>(out * 255 + 0.5) << 24) | ch(16) | ch(8) | ch(0);
}

void Image::fillRect(int x, int y, int w, int h, std::uint32_t c) {
  for (int j = std::max(y, 0); j < std::min(y + h, h_); ++j)
    for (int i = std::max(x, 0); i < std::min(x + w, w_); ++i) blend(i, j, c);
}

void Image::frameRect(int x, int y, int w, int h, int t, std::uint32_t c) {
  fillRect(x, y, w, t, c);
  fillRect(x, y + h - t, w, t, c);
  // The side bars leave out the rows of the top and bottom bars. With h of at least 2 * t no
  // corner is blended twice, which would show in a translucent colour.
  fillRect(x, y + t, t, h - 2 * t, c);
  fillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Image::fillCircle(double cx, double cy, double r, std::uint32_t c) {
  for (int j = static_cast<int>(cy - r - 1); j <= static_cast<int>(cy + r + 1); ++j)
    for (int i = static_cast<int>(cx - r - 1); i <= static_cast<int>(cx + r + 1); ++i) {
      // A pixel counts as inside when its centre, half a pixel in from its corner, lies within the
      // radius.
      const double dx = i + 0.5 - cx, dy = j + 0.5 - cy;
      if (dx * dx + dy * dy <= r * r) blend(i, j, c);
    }
}

void Image::fillPolygon(const std::vector<std::pair<double, double>>& p, std::uint32_t c) {
  if (p.size() < 3) return;
  double minY = p[0].second, maxY = p[0].second;
  for (auto [x, y] : p) {
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  for (int j = std::max(0, static_cast<int>(std::floor(minY))); j < std::min(h_, static_cast<int>(std::ceil(maxY))); ++j) {
    const double y = j + 0.5;
    std::vector<double> xs;
    for (size_t k = 0; k < p.size(); ++k) {
      auto [x0, y0] = p[k];
      auto [x1, y1] = p[(k + 1) % p.size()];
      // The half-open test counts a corner on the scan line once where the outline passes through
      // it, so crossings come in pairs. Horizontal edges never match, which keeps the division
      // away from zero.
      if ((y0 <= y && y1 > y) || (y1 <= y && y0 > y)) xs.push_back(x0 + (y - y0) * (x1 - x0) / (y1 - y0));
    }
    std::sort(xs.begin(), xs.end());
    // Fills between paired crossings the pixels whose centres lie inside, the right end excluded:
    // crossings at 2.3 and 5.5 fill columns 2 to 4. Shapes that share an edge thus do not blend it
    // twice.
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int i = static_cast<int>(std::ceil(xs[k] - 0.5)); i < static_cast<int>(std::ceil(xs[k + 1] - 0.5)); ++i) blend(i, j, c);
  }
}

void Image::line(double x0, double y0, double x1, double y1, double t, std::uint32_t c) {
  const double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction to take a normal from, so it becomes a dot.
  if (len == 0) {
    fillCircle(x0, y0, t / 2, c);
    return;
  }
  // The normal, scaled to half the thickness, gives the four corners: (0, 5) to (10, 5) with t = 2
  // covers y from 4 to 6.
  const double nx = -dy / len * t / 2, ny = dx / len * t / 2;
  fillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

// Transparent source pixels overwrite as well, and the source's marks and boxes are not carried
// over.
void Image::paste(const Image& src, int x, int y) {
  for (int j = 0; j < src.height(); ++j)
    for (int i = 0; i < src.width(); ++i) set(x + i, y + j, src.pixel(i, j));
}

int Image::textWidth(const std::string& s, int size, bool bold) {
  FT_Face f = labelFace(bold, size);
  // Without a face the width is estimated at half the size per byte: 4 bytes at size 12 give 24.
  if (!f) return static_cast<int>(s.size()) * size / 2;
  long pen = 0;
  for (unsigned char ch : s) {
    if (FT_Load_Char(f, ch, FT_LOAD_DEFAULT) != 0) continue;
    pen += f->glyph->advance.x >> 6;
  }
  return static_cast<int>(pen);
}

namespace {
thread_local bool gInk = true;
}

void Image::setInk(bool on) { gInk = on; }
bool Image::ink() { return gInk; }

// The height stands in for both the drawn and the wanted size, so such a mark never reads as
// shrunk.
void Image::mark(const std::string& s, int x, int y, int w, int h, std::uint32_t argb) { marks_.push_back({s, x, y, w, h, argb, h, h}); }

int Image::text(const std::string& s, int x, int y, int size, std::uint32_t c, bool bold) {
  FT_Face f = labelFace(bold, size);
  if (!f) return 0;
  const int ascender = static_cast<int>(f->size->metrics.ascender >> 6);
  int pen = x;
  // The box starts inside out, so the first inked pixel sets all four edges. A text of spaces
  // leaves it that way and records no mark.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (unsigned char ch : s) {
    if (FT_Load_Char(f, ch, FT_LOAD_RENDER) != 0) continue;
    const FT_Bitmap& b = f->glyph->bitmap;
    const int left = pen + f->glyph->bitmap_left, top = y + ascender - f->glyph->bitmap_top;
    for (unsigned r = 0; r < b.rows; ++r)
      for (unsigned k = 0; k < b.width; ++k) {
        const int a = b.buffer[r * static_cast<unsigned>(b.pitch) + k];
        if (!a) continue;
        const int px = left + static_cast<int>(k), py = top + static_cast<int>(r);
        // Coverage is scaled by the colour's own alpha: 128 of each gives 64. The box below grows
        // with ink off too, so marks do not depend on it.
        if (gInk) blend(px, py, withAlpha(c, a * static_cast<int>(c >> 24) / 255));
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
      }
    pen += static_cast<int>(f->glyph->advance.x >> 6);
  }
  if (x1 >= x0) marks_.push_back({s, x0, y0, x1 - x0 + 1, y1 - y0 + 1, c, size, size});
  return pen - x;
}

void Image::textCentred(const std::string& s, int x, int y, int w, int h, int size, std::uint32_t c, bool bold) {
  const int wanted = size;
  // text() may add no mark; comparing the count keeps the wanted size from landing on an earlier
  // text's mark.
  const std::size_t before = marks_.size();
  while (size > 6 && (textWidth(s, size, bold) > w - 2 || size > h)) --size;
  const int tw = textWidth(s, size, bold);
  FT_Face f = labelFace(bold, size);
  // The descender is negative below the baseline, so subtracting it gives the full height: 19 and
  // -5 make 24.
  const int th = f ? static_cast<int>((f->size->metrics.ascender - f->size->metrics.descender) >> 6) : size;
  text(s, x + (w - tw) / 2, y + (h - th) / 2, size, c, bold);
  if (marks_.size() > before) marks_.back().wanted = wanted;
}

namespace {

// libpng reports a fault by a long jump back here; only plain data lives in the frames it crosses.
struct PngOutput {
  std::vector<std::uint8_t>* bytes;
};

void appendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  out->bytes->insert(out->bytes->end(), data, data + count);
}

// libpng does not allow its error handler to return, so this jumps to the setjmp in writeRows,
// which then returns false.
void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

bool writeRows(png_structp png, png_infop info, int w, int h, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> Image::png() const {
  // Straight R, G, B, A rows. The art is flat colours and hard edges, which deflate finds on
  // its own: rows without a filter come out smaller than filtered ones here and the game
  // unpacks them at about twice the speed, which is what a scene's load waits for.
  std::vector<std::uint8_t> pixels(px_.size() * 4);
  std::uint8_t* out = pixels.data();
  for (std::uint32_t p : px_) {
    // Shifting, rather than copying whole words, gives R, G, B, A on machines of either byte
    // order.
    out[0] = static_cast<std::uint8_t>(p >> 16);
    out[1] = static_cast<std::uint8_t>(p >> 8);
    out[2] = static_cast<std::uint8_t>(p);
    out[3] = static_cast<std::uint8_t>(p >> 24);
    out += 4;
  }
  // These pointers reach into `pixels`, so both vectors must stay alive and unresized until
  // writeRows returns.
  std::vector<png_bytep> rows(static_cast<std::size_t>(h_));
  for (int y = 0; y < h_; ++y) rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y) * w_ * 4;
  std::vector<std::uint8_t> bytes;
  PngOutput sink{&bytes};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  bool ok = info != nullptr;
  if (ok) {
    png_set_write_fn(png, &sink, appendBytes, nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    ok = writeRows(png, info, w_, h_, rows.data());
  }
  // Reached after success and failure alike. On failure the partial bytes are dropped, so callers
  // see an empty vector.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (!ok) bytes.clear();
  return bytes;
}

}  // namespace tools
