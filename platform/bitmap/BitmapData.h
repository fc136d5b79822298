#pragma once
// An image of straight (unpremultiplied) 0xAARRGGBB pixels, top row first, with a texture
// slot the renderer fills on demand.
//
// A new bitmap is opaque white unless a fill is given. Negative sizes become 0; a side above
// 16384, or more than 8192 x 8192 pixels in all (256 MiB), gives 0 x 0 and a log line. A non-transparent bitmap keeps alpha 0xFF everywhere.
// Reads outside give 0 and writes outside are ignored.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"

namespace platform {

class ColorMatrixFilter;
class DisplayObject;

// What the renderer keeps for a bitmap (its texture); freed with the bitmap.
class GpuImage {
 public:
  virtual ~GpuImage() = default;
};

// A script value (a picture) kept alive by the values that hold it.
class BitmapData : public Reflected, public std::enable_shared_from_this<BitmapData> {
  KETTRIN_REFLECTED(BitmapData)
  static constexpr int MAX_SIDE = 16384;
  // The most pixels one bitmap holds: a larger one is more memory than the engine can keep.
  static constexpr int64_t MAX_PIXELS = int64_t{8192} * 8192;
  // Whether a bitmap of width x height (both at least 0) is one that can be made.
  static bool fits(int width, int height) {
    return width <= MAX_SIDE && height <= MAX_SIDE && int64_t{width} * height <= MAX_PIXELS;
  }

  BitmapData(int width, int height, bool transparent = true, uint32_t fill = 0xFFFFFFFF);
  ~BitmapData();
  BitmapData(const BitmapData&) = delete;
  BitmapData& operator=(const BitmapData&) = delete;

  // A PNG (or other SDL2_image format) as a transparent bitmap. Null when the bytes are not an
  // image or the picture does not fit (a side above MAX_SIDE, more than MAX_PIXELS; a PNG is
  // refused from its header, before its pixels are read). The failure is logged with `name` (the file), or only stored
  // in *why when given.
  static std::shared_ptr<BitmapData> decode(const uint8_t* bytes, std::size_t size, const std::string& name = "",
                                            std::string* why = nullptr);
  static std::shared_ptr<BitmapData> decode(const std::vector<uint8_t>& bytes, const std::string& name = "",
                                            std::string* why = nullptr) {
    return decode(bytes.data(), bytes.size(), name, why);
  }
  // The pixels as PNG; empty on failure (logged).
  std::vector<uint8_t> encodePng() const;

  std::string toText() const override { return "[object BitmapData]"; }

  int width() const { return width_; }
  int height() const { return height_; }
  bool transparent() const { return transparent_; }
  Rectangle rect() const { return Rectangle(0, 0, width_, height_); }

  uint32_t getPixel32(int x, int y) const;
  uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
  void setPixel32(int x, int y, uint32_t argb);
  void setPixel(int x, int y, uint32_t rgb);
  // Clipped; replaces (alpha included).
  void fillRect(const Rectangle& r, uint32_t argb);

  // Copies src's srcRect to destPt, clipped to both bitmaps. alphaBitmap scales the source
  // alpha by its own alpha at alphaPoint + offset (0 outside). mergeAlpha false replaces
  // (alpha included); true blends source-over. src may be this bitmap.
  void copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPt,
                  const BitmapData* alphaBitmap = nullptr, const Point& alphaPoint = Point(),
                  bool mergeAlpha = false);
  // Tests (pixel & mask) op (threshold & mask), unsigned, with op one of < <= > >= == !=.
  // A pass writes color, a failure writes the source pixel when copySource. Returns the
  // number of passes. An unknown op tests nothing and returns 0.
  uint32_t threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPt, const std::string& op,
                     uint32_t thresholdValue, uint32_t color = 0, uint32_t mask = 0xFFFFFFFF,
                     bool copySource = false);
  // Channels: 1 red, 2 green, 4 blue, 8 alpha.
  void copyChannel(const BitmapData& src, const Rectangle& srcRect, const Point& destPt, int srcChannel,
                   int destChannel);
  void applyFilter(const BitmapData& src, const Rectangle& srcRect, const Point& destPt,
                   const ColorMatrixFilter& filter);
  // Bytes A, R, G, B per pixel, top row first, of the clipped rectangle.
  std::vector<uint8_t> getPixels(const Rectangle& r) const;
  // Writes until the bytes run out.
  void setPixels(const Rectangle& r, const std::vector<uint8_t>& bytes);

  std::shared_ptr<BitmapData> clone() const;
  void lock() {}
  void unlock() {}

  // Frees both copies; the size becomes 0 and later calls do nothing.
  void dispose();
  bool disposed() const { return disposed_; }
  // Frees the CPU copy only: reads give 0 and writes are ignored, but the texture still draws.
  void disposeImage();
  bool readable() const { return !disposed_ && !imageDisposed_; }

  // Draws source into this bitmap. The source's own transform, alpha, blend mode and
  // visibility are ignored; its descendants' apply. matrix maps source space to pixels.
  // Bitmaps and subtrees of Bitmaps and Tilemaps are drawn on the CPU; anything else goes to
  // the GPU drawer (none without a window: logged once, nothing drawn).
  void draw(const DisplayObject& source, const Matrix& matrix = Matrix(), const ColorTransform* ct = nullptr,
            int blendMode = 10, const Rectangle* clip = nullptr, bool smoothing = false);
  void draw(const BitmapData& source, const Matrix& matrix = Matrix(), const ColorTransform* ct = nullptr,
            int blendMode = 10, const Rectangle* clip = nullptr, bool smoothing = false);

  // --- For the renderer.
  // The CPU pixels (width * height), bringing them back from the GPU first if needed.
  const std::vector<uint32_t>& pixels() const;
  // Whether the CPU pixels are held now, not waiting to be read back from the card or remade.
  bool pixelsAtHand() const { return !readBack_; }
  // Moves the CPU pixels out, leaving the bitmap disposed: for a picture made only to fill another
  // (a remake), whose pixels need not be copied.
  std::vector<uint32_t> takePixels();
  // Changes on every CPU change of the pixels (the texture is uploaded again when it differs).
  uint64_t version() const { return version_; }
  // Every pixel has full alpha (known from the CPU pixels, and remembered while a released copy
  // waits to be remade; false while they wait to be read back from the GPU). Remembered until
  // the pixels change.
  bool fullyOpaque() const;
  GpuImage* gpuImage() const { return gpu_.get(); }
  void setGpuImage(std::unique_ptr<GpuImage> image) { gpu_ = std::move(image); }
  // After a GPU draw into this bitmap: the next CPU use calls readBack to refresh the pixels.
  void markCpuStale(std::function<void(std::vector<uint32_t>& pixels)> readBack);

  // A picture whose pixels can be made again exactly, from its file: `remake` fills the vector
  // with them (width * height; what it leaves short reads as transparent). Once the picture is
  // on the graphics card its CPU copy may go (releaseCpuCopy); the next CPU use remakes it, and
  // the copy then stays. A CPU change or a GPU draw into the picture ends this.
  using Remake = std::function<void(std::vector<uint32_t>& pixels)>;
  void setRemake(Remake remake);
  bool canReleaseCpuCopy() const { return static_cast<bool>(remake_); }
  // For the renderer, once a texture holds the pixels: frees the CPU copy of a picture that can
  // be remade (see setRemake). Whether it did.
  bool releaseCpuCopy();
  bool cpuCopyReleased() const { return released_; }
  // A remakeable picture just read from its file, which may not be drawn soon: once the next
  // stage has been drawn (letGoOfUndrawn), if it has never been on the graphics card, its CPU
  // copy goes until it is first needed. Remade then, it can be let go once more after its upload.
  static void awaitFirstDraw(const std::shared_ptr<BitmapData>& picture);
  // For the renderer, after a stage is drawn: lets go of the copies of the pictures waiting for
  // their first draw that were not drawn. How many it let go.
  static int letGoOfUndrawn();
  // A picture of width x height read from a file whose pixels are made only when they are first
  // needed, by `remake` (as a released copy is remade; see setRemake): a picture that may not be
  // drawn soon takes no memory and no time until then. A size that cannot be made gives 0 x 0
  // and a log line, as the constructor does.
  static std::shared_ptr<BitmapData> later(int width, int height, Remake remake);
  // For the renderer, between frames: the next picture made later, or let go of before its first
  // draw, that is still waiting to go to the graphics card unchanged, oldest first; null when
  // none waits.
  // (So that a picture is made ahead of the frame that first shows it; the main thread's only.)
  static std::shared_ptr<BitmapData> nextAwaitingUpload();

  using GpuDrawer = std::function<bool(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                                       const ColorTransform* ct, int blendMode, const Rectangle* clip,
                                       bool smoothing)>;
  // The renderer installs the GPU drawing path (returns false when it cannot draw).
  static void setGpuDrawer(GpuDrawer drawer);

 private:
  std::vector<uint32_t>& mutablePixels();
  void syncFromGpu() const;
  void touched() { ++version_; }

  int width_ = 0;
  int height_ = 0;
  bool transparent_ = true;
  bool disposed_ = false;
  bool imageDisposed_ = false;
  mutable std::vector<uint32_t> pixels_;
  mutable std::function<void(std::vector<uint32_t>&)> readBack_;
  Remake remake_;
  mutable bool released_ = false;  // readBack_ remakes the CPU copy the renderer let go of
  uint64_t version_ = 1;
  mutable uint64_t opaqueVersion_ = 0;  // the version fullyOpaque_ was found for
  mutable bool fullyOpaque_ = false;
  std::unique_ptr<GpuImage> gpu_;
};

}  // namespace platform
