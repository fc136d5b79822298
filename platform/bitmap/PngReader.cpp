#include "platform/bitmap/PngReader.h"

#include <png.h>
#include <zlib.h>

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

// One reading of a file: libpng's state over its bytes, freed with it (in the frame of the
// function that reads, which no long jump crosses).
struct Reading {
  PngInput in;
  png_structp png = nullptr;
  png_infop info = nullptr;
  Reading(const uint8_t* bytes, std::size_t size) : in{bytes, size, 0, {}} {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, onError, onWarning);
    if (png) info = png_create_info_struct(png);
    if (info) png_set_read_fn(png, &in, readBytes);
  }
  ~Reading() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  bool ready() const { return info != nullptr; }
};

uint32_t bigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The chunks after the signature: each whole, the critical ones (an upper-case first letter)
// matching their checksums, image data present, and the end chunk reached.
bool walkChunks(const uint8_t* bytes, std::size_t size, std::string& why) {
  std::size_t pos = 8;
  bool imageData = false;
  while (true) {
    if (size - pos < 12) {
      why = "the file ends early";
      return false;
    }
    const uint32_t length = bigEndian(bytes + pos);
    if (length > 0x7FFFFFFFu || length > size - pos - 12) {
      why = "the file ends early";
      return false;
    }
    const uint8_t* type = bytes + pos + 4;
    const bool critical = (type[0] & 0x20) == 0;
    if (critical) {
      const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length) + 4);
      if (crc != bigEndian(type + 4 + length)) {
        why = "CRC error";
        return false;
      }
    }
    if (std::memcmp(type, "IDAT", 4) == 0) imageData = true;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    pos += std::size_t{length} + 12;
  }
  if (!imageData) {
    why = "no image data";
    return false;
  }
  return true;
}

}  // namespace

bool inspect(const uint8_t* bytes, std::size_t size, int& width, int& height, std::string& why) {
  if (!isPng(bytes, size)) {
    why = "not a PNG file";
    return false;
  }
  Reading r(bytes, size);
  if (!r.ready()) {
    why = "out of memory";
    return false;
  }
  png_uint_32 w = 0, h = 0;
  const bool header = readHeader(r.png, r.info, w, h);
  if (!header) why = r.in.message;
  if (!header || !walkChunks(bytes, size, why)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool isPng(const uint8_t* bytes, std::size_t size) { return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0; }

bool decode(const uint8_t* bytes, std::size_t size, const std::function<uint32_t*(int, int)>& accept,
            std::string& why) {
  Reading r(bytes, size);
  if (!r.ready()) {
    why = "out of memory";
    return false;
  }
  png_uint_32 width = 0, height = 0;
  bool ok = readHeader(r.png, r.info, width, height);
  uint32_t* pixels = nullptr;
  if (!ok) {
    why = r.in.message;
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
    ok = readRows(r.png, r.info, rows.data());
    if (!ok) why = r.in.message;
  }
  return ok;
}

}  // namespace platform::png
