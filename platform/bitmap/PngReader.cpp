#include "platform/bitmap/PngReader.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform::png {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as B, G, R, A bytes");

// libpng reports faults by a long jump back into the function that set it up. Only plain data
// lives in the frames it crosses: the reading state, and libpng's own frames.
struct PngInput {
  const uint8_t* bytes;
  std::size_t size;
  std::size_t pos;
  char message[200];
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (count > in->size - in->pos) png_error(png, "the file ends early");
  std::memcpy(out, in->bytes + in->pos, count);
  in->pos += count;
}

void onError(png_structp png, png_const_charp message) {
  auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
  std::snprintf(in->message, sizeof in->message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The header, and the transformations that turn any PNG into 8-bit B, G, R, A bytes: palettes
// to colours, grey to colours, low depths up to 8 bits, the tRNS colour or palette alphas to an
// alpha channel (compared at the file's own depth), 16 bits down to 8, and opaque alpha added
// where the file has none.
bool readHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  png_set_expand(png);
  png_set_tRNS_to_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_strip_16(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row size");
  return true;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  (void)info;
  return true;
}

}  // namespace

bool isPng(const uint8_t* bytes, std::size_t size) { return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0; }

bool decode(const uint8_t* bytes, std::size_t size, const std::function<uint32_t*(int, int)>& accept,
            std::string& why) {
  PngInput in{bytes, size, 0, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, onError, onWarning);
  if (!png) {
    why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    why = "out of memory";
    return false;
  }
  png_set_read_fn(png, &in, readBytes);
  png_uint_32 width = 0, height = 0;
  bool ok = readHeader(png, info, width, height);
  uint32_t* pixels = nullptr;
  if (!ok) {
    why = in.message;
  } else {
    pixels = accept(static_cast<int>(width), static_cast<int>(height));
    if (!pixels) {
      ok = false;
      if (why.empty()) why = "refused";
    }
  }
  if (ok) {
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
      rows[y] = reinterpret_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width);
    ok = readRows(png, info, rows.data());
    if (!ok) why = in.message;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace platform::png
