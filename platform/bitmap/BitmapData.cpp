/*
 * Holds a picture as 32-bit ARGB words with straight alpha, and decodes, encodes, edits and
 * composes such pictures on the CPU. The pixel copy may be away: readBack_ then fills it again,
 * released_ tells a copy let go of from one the texture has overtaken, and remake_ can make it
 * from its source. The editing methods reach pixels through pixels(), syncFromGpu() or
 * mutablePixels(), which bring the copy back first. Drawing flattens a display tree into quads and
 * rasterizes them in order, or hands the whole tree to the GPU drawer when a leaf cannot be done
 * here.
 */
#include "platform/bitmap/BitmapData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "platform/bitmap/PngReader.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {

// A pixel coordinate from a rectangle edge; NaN and huge values stay harmless.
int edge(double v) {
  // Casting NaN or a value outside the range of int is undefined, so both are caught before the
  // cast. Floor, not truncation, keeps negative edges on the grid: -0.5 gives -1. With the limit
  // at 1e9, the difference of two edges is at most 2e9 and still fits an int.
  if (std::isnan(v)) return 0;
  v = std::floor(v);
  if (v < -1e9) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(v);
}

// A copy after clipping: w by h pixels from (sx, sy) in the source to (dx, dy) in the destination.
// Test w and h for 0 before using the corners, which may lie outside a bitmap when nothing is
// left.
struct Span {
  int sx, sy, dx, dy, w, h;
};

// The part of srcRect (in src) that lands inside both bitmaps when copied to destPt.
Span clipCopy(const Rectangle& srcRect, const Point& destPt, int srcW, int srcH, int dstW, int dstH) {
  int sx = edge(srcRect.x), sy = edge(srcRect.y);
  // The size is the difference of two floored edges, not a floored width: x 0.5 with width 1.5 has
  // edges 0 and 2, so two columns are copied.
  int w = edge(srcRect.x + srcRect.width) - sx, h = edge(srcRect.y + srcRect.height) - sy;
  int dx = edge(destPt.x), dy = edge(destPt.y);
  // Cutting one side moves the other by as much, so source and destination pixels stay paired.
  // Source x -3, width 10, destination x 5 becomes source x 0, destination x 8, width 7.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  // The right and bottom are cut last, when both corners are final. A corner past the far edge
  // makes the size negative here, and the next lines turn that into 0.
  w = std::min({w, srcW - sx, dstW - dx});
  h = std::min({h, srcH - sy, dstH - dy});
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  return {sx, sy, dx, dy, w, h};
}

// Source-over on straight alpha, exact in integers: an opaque source replaces the
// destination and a transparent one leaves it.
uint32_t sourceOver(uint32_t s, uint32_t d) {
  uint32_t as = s >> 24, ad = d >> 24;
  if (as == 255) return s;
  if (as == 0) return d;
  // Over a transparent destination the formula below gives the source unchanged.
  if ((d >> 24) == 0) return s;
  // Adding half the divisor before each division rounds to the nearest value. White at alpha 128
  // over opaque black: A is 128 * 255 + 255 * 127 = 65025, which gives alpha 255, and each colour
  // channel comes to 128.
  uint64_t A = uint64_t(as) * 255 + uint64_t(ad) * (255 - as);  // alpha · 255²
  if (A == 0) return 0;
  uint32_t out = static_cast<uint32_t>((2 * A + 255) / 510) << 24;
  for (int shift = 16; shift >= 0; shift -= 8) {
    uint64_t cs = (s >> shift) & 0xFF, cd = (d >> shift) & 0xFF;
    uint64_t C = cs * as * 255 + cd * ad * (255 - as);
    out |= static_cast<uint32_t>(std::min<uint64_t>(255, (2 * C + A) / (2 * A))) << shift;
  }
  return out;
}

uint32_t scaleAlpha(uint32_t argb, uint32_t by) {
  // Rounds to nearest: alpha 128 scaled by 128 is (16384 + 127) / 255 = 64, and scaling by 255
  // changes nothing. The colour bits stay, since straight alpha is not multiplied into them.
  uint32_t a = ((argb >> 24) * by + 127) / 255;
  return (a << 24) | (argb & 0xFFFFFF);
}

// Maps one channel bit to its shift in an ARGB word. A combination such as 3, or any other number,
// gives -1, on which copyChannel() does nothing.
int channelShift(int channel) {
  switch (channel) {
    case 1: return 16;
    case 2: return 8;
    case 4: return 0;
    case 8: return 24;
    default: return -1;
  }
}

// Why a decoded picture of w x h cannot be a bitmap.
std::string tooLarge(int w, int h) {
  std::string reason = "it is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than ";
  // Called once fits() has refused the size, so it does not judge again: when neither side is over
  // the limit, the pixel count is named as the reason.
  if (w > BitmapData::MAX_SIDE || h > BitmapData::MAX_SIDE) return reason + std::to_string(BitmapData::MAX_SIDE) + " on a side";
  return reason + std::to_string(BitmapData::MAX_PIXELS) + " pixels";
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fill) : transparent_(transparent) {
  width = std::max(0, width);
  height = std::max(0, height);
  // A refused size leaves a 0 x 0 bitmap and a log line, so a caller that must know has to look at
  // the size.
  if (!fits(width, height)) {
    KLOG_ERROR("Bitmap size " + std::to_string(width) + "x" + std::to_string(height) + " is too large.");
    width = height = 0;
  }
  width_ = width;
  height_ = height;
  // An opaque bitmap stores alpha 255 in its pixels. The writing methods below set the same byte
  // again on what they store, whatever alpha the caller passes.
  if (!transparent_) fill |= 0xFF000000u;
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

BitmapData::~BitmapData() = default;

std::shared_ptr<BitmapData> BitmapData::decode(const uint8_t* bytes, std::size_t size, const std::string& name,
                                               std::string* why) {
  const std::string what = name.empty() ? std::string("image") : "image " + name;
  auto fail = [&](const std::string& reason) -> std::shared_ptr<BitmapData> {
    // With why given, the reason goes to the caller and this function logs nothing, as a decode on
    // a worker thread needs; without it the reason is logged here.
    if (why) *why = reason;
    else KLOG_ERROR("Cannot decode " + what + ": " + reason);
    return nullptr;
  };
  if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return fail("it is empty");
  if (png::isPng(bytes, size)) {
    // The header is judged before the pixels are made: a picture larger than a bitmap can be
    // is refused without taking its memory.
    std::shared_ptr<BitmapData> bmp;
    std::string reason;
    const bool ok = png::decode(
        bytes, size,
        [&](int w, int h) -> uint32_t* {
          if (!fits(w, h)) {
            reason = tooLarge(w, h);
            return nullptr;
          }
          bmp = std::make_shared<BitmapData>(w, h, true, 0);
          // The decoder gets the bitmap's own buffer of w * h words, so the pixels need no second
          // copy. bmp lives outside the callback and keeps that buffer alive until the decoder
          // returns.
          return bmp->pixels_.data();
        },
        reason);
    if (!ok) return fail(reason);
    return bmp;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  // The 1 makes SDL_image close rw whether or not the load succeeds, so it must not be closed
  // again here.
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) return fail(IMG_GetError());
  // Whatever format was loaded becomes 32-bit ARGB, the layout of pixels_, so rows can be copied
  // as they are. The loaded surface is freed before the result is tested, so that a failed
  // conversion does not leak it.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return fail(std::string("cannot convert it: ") + SDL_GetError());
  if (!fits(argb->w, argb->h)) {
    const std::string reason = tooLarge(argb->w, argb->h);
    SDL_FreeSurface(argb);
    return fail(reason);
  }
  auto bmp = std::make_shared<BitmapData>(argb->w, argb->h, true, 0);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    // A surface row may be padded, so its start comes from pitch, while rows in pixels_ follow
    // each other without gaps.
    const auto* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
    std::memcpy(&bmp->pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->w)], row,
                static_cast<std::size_t>(argb->w) * 4);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return bmp;
}

namespace {
// An SDL stream that appends what is written to a byte vector.
struct GrowingStream {
  // The vector is in data1 and the write position, kept as a number, in data2. Writing inside the
  // bytes held overwrites them; writing past the end grows the vector and fills a gap with zeros:
  // 3 bytes at position 10 of a 4-byte vector make it 13 long.
  static size_t write(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* p = static_cast<const uint8_t*>(ptr);
    std::size_t n = size * num;
    auto pos = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(ctx->hidden.unknown.data2));
    if (out->size() < pos + n) out->resize(pos + n);
    std::memcpy(out->data() + pos, p, n);
    ctx->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(pos + n));
    return num;
  }
  static Sint64 seek(SDL_RWops* ctx, Sint64 offset, int whence) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    auto pos = static_cast<Sint64>(reinterpret_cast<std::uintptr_t>(ctx->hidden.unknown.data2));
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? pos : static_cast<Sint64>(out->size());
    // The target may lie past the end, since the vector grows only at the next write. A target
    // before the start is refused and the position stays as it was.
    Sint64 to = base + offset;
    if (to < 0) return -1;
    ctx->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(to));
    return to;
  }
  static Sint64 size(SDL_RWops* ctx) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
  }
  static size_t read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static int close(SDL_RWops* ctx) {
    // Frees the stream record only; the vector belongs to encodePng(), which returns it
    // afterwards.
    SDL_FreeRW(ctx);
    return 0;
  }
};
}  // namespace

std::vector<uint8_t> BitmapData::encodePng() const {
  std::vector<uint8_t> out;
  if (!readable() || width_ == 0 || height_ == 0) {
    KLOG_ERROR("Cannot encode an empty or unreadable bitmap.");
    return out;
  }
  // The copy must be back before its address is taken on the next line, because filling pixels_
  // may move its memory.
  syncFromGpu();
  // The surface borrows pixels_ without copying it, so the vector must not be resized until the
  // surface is freed, and freeing the surface leaves the pixels alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, width_ * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    KLOG_ERROR(std::string("Cannot encode bitmap: ") + SDL_GetError());
    return out;
  }
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(s);
    return out;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->write = GrowingStream::write;
  rw->read = GrowingStream::read;
  rw->seek = GrowingStream::seek;
  rw->size = GrowingStream::size;
  rw->close = GrowingStream::close;
  rw->hidden.unknown.data1 = &out;
  // The null pointer stands for write position 0.
  rw->hidden.unknown.data2 = nullptr;
  // The 1 closes the stream through GrowingStream::close, so rw is gone after this call even when
  // saving fails.
  int rc = IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  if (rc != 0) {
    KLOG_ERROR(std::string("Cannot encode bitmap: ") + IMG_GetError());
    // Bytes written before the failure are dropped, so an empty result means failure and a
    // half-written file is not passed on.
    out.clear();
  }
  return out;
}

void BitmapData::syncFromGpu() const {
  if (!readBack_) return;
  // The function is taken out and the member cleared before it runs, so a read of this bitmap from
  // inside it finds nothing pending and does not recurse.
  auto fn = std::move(readBack_);
  readBack_ = nullptr;
  const bool remade = released_;
  released_ = false;
  // A disposed picture drops the pending function without running it. disposeImage() depends on
  // this order and syncs before it sets its flag.
  if (disposed_ || imageDisposed_) return;
  fn(pixels_);
  // A remake that came out short (its file changed or went) reads as transparent beyond.
  if (remade) pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

std::vector<uint32_t>& BitmapData::mutablePixels() {
  // The old pixels come first, since an edit may touch only a few of them. Keeping remake_ after
  // an edit would let releaseCpuCopy() throw the edit away and bring the unedited picture back.
  syncFromGpu();
  remake_ = nullptr;  // the copy is no longer what the file holds
  touched();
  return pixels_;
}

void BitmapData::setRemake(Remake remake) {
  if (disposed_ || imageDisposed_) return;
  // The function has to produce the pixels the bitmap holds now, as its result replaces them after
  // a release. An empty function withdraws the permission to release.
  remake_ = std::move(remake);
}

bool BitmapData::releaseCpuCopy() {
  // Releasing needs a way back and a copy that is present and current. A pending readBack_ means
  // the copy is already away or older than the texture.
  if (!remake_ || readBack_ || disposed_ || imageDisposed_ || pixels_.empty()) return false;
  fullyOpaque();  // found now, remembered while the copy is away
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint32_t>().swap(pixels_);
  // One release a picture: once remade, its copy stays, so a picture read often is not made again
  // and again.
  readBack_ = std::move(remake_);
  // A moved-from std::function is not guaranteed to be empty, so it is cleared by hand: the tests
  // of remake_ depend on it.
  remake_ = nullptr;
  released_ = true;
  return true;
}

namespace {

// The pictures waiting for their first draw (the main thread's only).
std::vector<std::weak_ptr<BitmapData>>& awaitingFirstDraw() {
  // Created at first use and never destroyed, so it can still be used while other statics are
  // destroyed at exit. The weak pointers do not keep a picture alive.
  static auto* list = new std::vector<std::weak_ptr<BitmapData>>();
  return *list;
}

// The pictures waiting to go to the graphics card ahead of their first draw, oldest first (the
// main thread's only).
std::deque<std::weak_ptr<BitmapData>>& awaitingUpload() {
  static auto* list = new std::deque<std::weak_ptr<BitmapData>>();
  return *list;
}

void addAwaitingUpload(const std::shared_ptr<BitmapData>& picture) {
  auto& list = awaitingUpload();
  // Without a window nothing is uploaded: the pictures gone meanwhile are not remembered for ever.
  if (list.size() >= 4096) {
    // The size of 4096 starts a sweep and is no cap: living pictures stay listed even beyond it.
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
  }
  list.push_back(picture);
}

}  // namespace

void BitmapData::awaitFirstDraw(const std::shared_ptr<BitmapData>& picture) {
  // Only a picture that can be remade and has no texture yet is worth listing, because
  // letGoOfUndrawn() would pass over the others.
  if (!picture || !picture->remake_ || picture->gpu_) return;
  auto& list = awaitingFirstDraw();
  // Without a window nothing is drawn: the pictures gone meanwhile are not remembered for ever.
  if (list.size() >= 4096) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& weak) { return weak.expired(); }), list.end());
  }
  list.push_back(picture);
}

// Releases the copies of listed pictures that still have no texture, queues them for upload and
// returns how many it released. The list is emptied whatever the outcome, so a picture passed over
// is not tried again unless it is listed anew.
int BitmapData::letGoOfUndrawn() {
  auto& list = awaitingFirstDraw();
  if (list.empty()) return 0;
  int released = 0;
  for (const std::weak_ptr<BitmapData>& weak : list) {
    const std::shared_ptr<BitmapData> picture = weak.lock();
    // A picture on the card was drawn (and its copy already went, or stays for a reason).
    if (!picture || picture->gpu_) continue;
    // The same conditions as in releaseCpuCopy(). They also cover a picture listed twice: its
    // second entry finds readBack_ set and is skipped, so it is counted and queued once.
    if (!picture->remake_ || picture->readBack_ || picture->disposed_ || picture->imageDisposed_ ||
        picture->pixels_.empty())
      continue;
    picture->fullyOpaque();  // found now, remembered while the copy is away
    std::vector<uint32_t>().swap(picture->pixels_);
    // The remake stays too: remade for its first upload, the copy can go again after it.
    picture->readBack_ = picture->remake_;
    picture->released_ = true;
    addAwaitingUpload(picture);
    ++released;
  }
  list.clear();
  return released;
}

std::shared_ptr<BitmapData> BitmapData::later(int width, int height, Remake remake) {
  // Made as 0 x 0 so that no pixel memory is taken; the real size is set below while pixels_ stays
  // empty. From then until the first sync, the size says nothing about the length of pixels_.
  auto picture = std::make_shared<BitmapData>(0, 0, true, 0);
  width = std::max(0, width);
  height = std::max(0, height);
  if (!fits(width, height)) {
    KLOG_ERROR("Bitmap size " + std::to_string(width) + "x" + std::to_string(height) + " is too large.");
    return picture;
  }
  picture->width_ = width;
  picture->height_ = height;
  // Without a function to make the pixels the picture is simply blank: transparent, with its
  // memory taken now and no place in the upload queue.
  if (!remake) {
    picture->pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return picture;
  }
  // As a copy let go of before its first draw: remade at its first use, and once on the graphics
  // card let go of again.
  picture->remake_ = remake;
  // remake_ has to take its copy before this line, which moves the function away. Both members are
  // needed: this one fills the pixels at first use, the other allows one more release after that.
  picture->readBack_ = std::move(remake);
  picture->released_ = true;
  addAwaitingUpload(picture);
  return picture;
}

// Takes entries off the front until one still needs uploading. The entries it passes over are gone
// for good, and null means that the queue has run empty.
std::shared_ptr<BitmapData> BitmapData::nextAwaitingUpload() {
  auto& list = awaitingUpload();
  while (!list.empty()) {
    std::shared_ptr<BitmapData> picture = list.front().lock();
    list.pop_front();
    // Not on the card yet and still what its file holds: not drawn or changed meanwhile (its
    // pixels may have come back with a sibling's, see the frames of a strip).
    if (picture && !picture->gpu_ && picture->readable() && (picture->released_ || picture->remake_)) return picture;
  }
  return nullptr;
}

const std::vector<uint32_t>& BitmapData::pixels() const {
  // A const call can therefore change the object: a copy that is away is filled before the
  // reference is handed out.
  syncFromGpu();
  return pixels_;
}

// Moves the pixels out without copying and leaves the bitmap disposed. Read the width and height
// before the call, since they are 0 afterwards and the vector does not tell its row length.
std::vector<uint32_t> BitmapData::takePixels() {
  syncFromGpu();
  std::vector<uint32_t> taken = std::move(pixels_);
  pixels_.clear();
  dispose();
  return taken;
}

// The answer is remembered for one version_ and computed again after a change. False can also mean
// not known, so it must not be read as proof that some pixel is translucent.
bool BitmapData::fullyOpaque() const {
  if (!readable() || width_ <= 0 || height_ <= 0) return false;
  // While the copy is away only an answer found for this same version counts; nothing is remade
  // just to find out. A copy older than its texture gives false on the next line for the same
  // reason.
  if (released_) return opaqueVersion_ == version_ && fullyOpaque_;
  if (readBack_) return false;
  if (opaqueVersion_ != version_) {
    // The size is compared first because all_of is true for an empty range, which would make a
    // bitmap without pixels count as opaque.
    fullyOpaque_ = pixels_.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) &&
                   std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t argb) { return (argb >> 24) == 0xFF; });
    opaqueVersion_ = version_;
  }
  return fullyOpaque_;
}

void BitmapData::markCpuStale(std::function<void(std::vector<uint32_t>&)> readBack) {
  if (disposed_) return;
  // What the texture now holds replaces a copy waiting to be remade.
  readBack_ = std::move(readBack);
  remake_ = nullptr;
  released_ = false;
  // An opacity found for the old pixels no longer matches the version and is not used again.
  ++version_;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  // Outside the bitmap the answer is 0, and no pending copy is fetched for it. copyPixels() uses
  // this: where an alpha bitmap does not reach, the source pixel becomes transparent.
  if (!readable() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  syncFromGpu();
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
  if (!readable() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (!transparent_) argb |= 0xFF000000u;
  mutablePixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
      argb;
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
  if (!readable() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t old = getPixel32(x, y);
  // Only the colour changes. On a transparent pixel the new colour is stored but stays invisible
  // until its alpha is raised.
  setPixel32(x, y, (old & 0xFF000000u) | (rgb & 0xFFFFFF));
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
  if (!readable()) return;
  int x0 = std::max(0, edge(r.x)), y0 = std::max(0, edge(r.y));
  int x1 = std::min(width_, edge(r.x + r.width)), y1 = std::min(height_, edge(r.y + r.height));
  // Covers a rectangle outside the bitmap and one of negative size. Leaving before mutablePixels()
  // matters: a fill that changes nothing neither fetches the copy nor gives up its remake.
  if (x1 <= x0 || y1 <= y0) return;
  if (!transparent_) argb |= 0xFF000000u;
  auto& px = mutablePixels();
  for (int y = y0; y < y1; ++y) {
    auto row = px.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    std::fill(row + x0, row + x1, argb);
  }
}

void BitmapData::copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPt,
                            const BitmapData* alphaBitmap, const Point& alphaPoint, bool mergeAlpha) {
  if (!readable() || !src.readable()) return;
  Span s = clipCopy(srcRect, destPt, src.width_, src.height_, width_, height_);
  if (s.w == 0 || s.h == 0) return;
  // Masks to OR into each pixel: 0 leaves it as it is, the other value forces alpha to 255. This
  // lets one expression serve transparent and opaque bitmaps.
  const uint32_t sourceAlpha = src.transparent_ ? 0 : 0xFF000000u;
  const uint32_t destAlpha = transparent_ ? 0 : 0xFF000000u;
  // Another bitmap without an alpha bitmap is read in place, row by row.
  if (&src != this && !alphaBitmap) {
    const auto& sp = src.pixels();
    auto& dp = mutablePixels();
    for (int y = 0; y < s.h; ++y) {
      const uint32_t* from = sp.data() + static_cast<std::size_t>(s.sy + y) * static_cast<std::size_t>(src.width_) + s.sx;
      uint32_t* to = dp.data() + static_cast<std::size_t>(s.dy + y) * static_cast<std::size_t>(width_) + s.dx;
      // A row can be copied word for word only when nothing is merged and neither bitmap forces
      // its alpha.
      if (!mergeAlpha && (sourceAlpha | destAlpha) == 0) {
        std::copy(from, from + s.w, to);
        continue;
      }
      for (int x = 0; x < s.w; ++x) {
        const uint32_t p = from[x] | sourceAlpha;
        to[x] = (mergeAlpha ? sourceOver(p, to[x]) : p) | destAlpha;
      }
    }
    return;
  }
  // The source block is read first, so a source that is this bitmap copies correctly.
  std::vector<uint32_t> block(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
  const auto& sp = src.pixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      block[static_cast<std::size_t>(y * s.w + x)] =
          sp[static_cast<std::size_t>(s.sy + y) * static_cast<std::size_t>(src.width_) +
             static_cast<std::size_t>(s.sx + x)] | sourceAlpha;
    }
  }
  if (alphaBitmap) {
    // The alpha bitmap's point matches the source rectangle's top-left.
    int ox = edge(alphaPoint.x) + (s.sx - edge(srcRect.x));
    // The alpha corner follows the clipping of the source: a rectangle at y -3 that was cut to 0
    // starts 3 rows further down in the alpha bitmap.
    int oy = edge(alphaPoint.y) + (s.sy - edge(srcRect.y));
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x) {
        uint32_t a = alphaBitmap->getPixel32(ox + x, oy + y) >> 24;
        auto& p = block[static_cast<std::size_t>(y * s.w + x)];
        p = scaleAlpha(p, a);
      }
    }
  }
  auto& dp = mutablePixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      uint32_t p = block[static_cast<std::size_t>(y * s.w + x)];
      auto& d = dp[static_cast<std::size_t>(s.dy + y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(s.dx + x)];
      d = (mergeAlpha ? sourceOver(p, d) : p) | destAlpha;
    }
  }
}

uint32_t BitmapData::threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPt,
                               const std::string& op, uint32_t thresholdValue, uint32_t color, uint32_t mask,
                               bool copySource) {
  if (!readable() || !src.readable()) return 0;
  // An operator that is none of these six returns 0 before any pixel is touched.
  enum { LT, LE, GT, GE, EQ, NE } kind;
  if (op == "<") kind = LT;
  else if (op == "<=") kind = LE;
  else if (op == ">") kind = GT;
  else if (op == ">=") kind = GE;
  else if (op == "==") kind = EQ;
  else if (op == "!=") kind = NE;
  else return 0;
  Span s = clipCopy(srcRect, destPt, src.width_, src.height_, width_, height_);
  if (s.w == 0 || s.h == 0) return 0;
  // The source block is copied before the destination is written, so results written early cannot
  // be read as input when src is this bitmap.
  std::vector<uint32_t> block(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
  const auto& sp = src.pixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      block[static_cast<std::size_t>(y * s.w + x)] =
          sp[static_cast<std::size_t>(s.sy + y) * static_cast<std::size_t>(src.width_) +
             static_cast<std::size_t>(s.sx + x)];
    }
  }
  // Both sides are masked and compared as unsigned numbers. With mask 0xFF000000, threshold
  // 0x80000000 and "<", the pixel 0x7FFFFFFF becomes 0x7F000000 and passes: the test picks alpha
  // below 128.
  uint32_t t = thresholdValue & mask;
  uint32_t passes = 0;
  auto& dp = mutablePixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      uint32_t p = block[static_cast<std::size_t>(y * s.w + x)];
      uint32_t v = p & mask;
      bool pass = false;
      switch (kind) {
        case LT: pass = v < t; break;
        case LE: pass = v <= t; break;
        case GT: pass = v > t; break;
        case GE: pass = v >= t; break;
        case EQ: pass = v == t; break;
        case NE: pass = v != t; break;
      }
      auto& d = dp[static_cast<std::size_t>(s.dy + y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(s.dx + x)];
      // A pixel that passes takes color as it is, without blending. One that fails keeps the
      // destination, or takes the source when copySource is set. Only passes inside the clipped
      // area are counted.
      if (pass) {
        d = color;
        ++passes;
      } else if (copySource) {
        d = p;
      }
      if (!transparent_) d |= 0xFF000000u;
    }
  }
  return passes;
}

void BitmapData::copyChannel(const BitmapData& src, const Rectangle& srcRect, const Point& destPt, int srcChannel,
                             int destChannel) {
  if (!readable() || !src.readable()) return;
  int from = channelShift(srcChannel), to = channelShift(destChannel);
  if (from < 0 || to < 0) return;
  if (to == 24 && !transparent_) return;  // an opaque bitmap keeps its alpha
  Span s = clipCopy(srcRect, destPt, src.width_, src.height_, width_, height_);
  if (s.w == 0 || s.h == 0) return;
  // One channel value per pixel is set aside before writing, so a bitmap can copy between its own
  // channels even where the two areas overlap.
  std::vector<uint32_t> values(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
  const auto& sp = src.pixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      uint32_t p = sp[static_cast<std::size_t>(s.sy + y) * static_cast<std::size_t>(src.width_) +
                      static_cast<std::size_t>(s.sx + x)];
      // The alpha channel of an opaque source reads as 255, whatever its stored byte is.
      if (!src.transparent_) p |= 0xFF000000u;
      values[static_cast<std::size_t>(y * s.w + x)] = (p >> from) & 0xFF;
    }
  }
  auto& dp = mutablePixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      auto& d = dp[static_cast<std::size_t>(s.dy + y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(s.dx + x)];
      // Clears the target byte and puts the value there: 0xFF112233 with value 0x80 at shift 8
      // becomes 0xFF118033.
      d = (d & ~(0xFFu << to)) | (values[static_cast<std::size_t>(y * s.w + x)] << to);
    }
  }
}

void BitmapData::applyFilter(const BitmapData& src, const Rectangle& srcRect, const Point& destPt,
                             const ColorMatrixFilter& filter) {
  if (!readable() || !src.readable()) return;
  Span s = clipCopy(srcRect, destPt, src.width_, src.height_, width_, height_);
  if (s.w == 0 || s.h == 0) return;
  std::vector<uint32_t> block(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
  const auto& sp = src.pixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      uint32_t p = sp[static_cast<std::size_t>(s.sy + y) * static_cast<std::size_t>(src.width_) +
                      static_cast<std::size_t>(s.sx + x)];
      if (!src.transparent_) p |= 0xFF000000u;
      // The filter runs while the block is read, before any destination pixel is written, so
      // filtering a bitmap onto itself works. The results replace the destination and are not
      // blended with it.
      block[static_cast<std::size_t>(y * s.w + x)] = filter.apply(p);
    }
  }
  auto& dp = mutablePixels();
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      uint32_t p = block[static_cast<std::size_t>(y * s.w + x)];
      if (!transparent_) p |= 0xFF000000u;
      dp[static_cast<std::size_t>(s.dy + y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(s.dx + x)] =
          p;
    }
  }
}

// Gives four bytes per pixel in the order alpha, red, green, blue on any machine, row by row. Only
// the part inside the bitmap is returned, so the length follows the clipped rectangle; outside it
// is empty.
std::vector<uint8_t> BitmapData::getPixels(const Rectangle& r) const {
  std::vector<uint8_t> out;
  if (!readable()) return out;
  int x0 = std::max(0, edge(r.x)), y0 = std::max(0, edge(r.y));
  int x1 = std::min(width_, edge(r.x + r.width)), y1 = std::min(height_, edge(r.y + r.height));
  if (x1 <= x0 || y1 <= y0) return out;
  const auto& px = pixels();
  out.reserve(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) * 4);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      uint32_t p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
      out.push_back(static_cast<uint8_t>(p >> 24));
      out.push_back(static_cast<uint8_t>(p >> 16));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p));
    }
  }
  return out;
}

// Takes the byte order of getPixels() and uses up bytes only for pixels inside the bitmap, so
// bytes read with the same rectangle from a bitmap of the same size fit back exactly.
void BitmapData::setPixels(const Rectangle& r, const std::vector<uint8_t>& bytes) {
  if (!readable()) return;
  int x0 = std::max(0, edge(r.x)), y0 = std::max(0, edge(r.y));
  int x1 = std::min(width_, edge(r.x + r.width)), y1 = std::min(height_, edge(r.y + r.height));
  if (x1 <= x0 || y1 <= y0) return;
  auto& px = mutablePixels();
  std::size_t i = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Short input stops at the last complete pixel: 10 bytes set two pixels and the rest of the
      // rectangle stays as it was.
      if (i + 4 > bytes.size()) return;
      uint32_t p = (uint32_t(bytes[i]) << 24) | (uint32_t(bytes[i + 1]) << 16) | (uint32_t(bytes[i + 2]) << 8) |
                   uint32_t(bytes[i + 3]);
      i += 4;
      if (!transparent_) p |= 0xFF000000u;
      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = p;
    }
  }
}

// Copies the pixels, fetching them first if they are away, but takes over neither the texture nor
// the remake. An unreadable bitmap gives a 0 x 0 clone.
std::shared_ptr<BitmapData> BitmapData::clone() const {
  auto copy = std::make_shared<BitmapData>(readable() ? width_ : 0, readable() ? height_ : 0, transparent_, 0);
  if (readable()) copy->pixels_ = pixels();
  return copy;
}

void BitmapData::dispose() {
  if (disposed_) return;
  disposed_ = true;
  width_ = height_ = 0;
  // Pending functions are dropped without being run, since nobody can read the pixels any more;
  // this also frees what they captured.
  readBack_ = nullptr;
  remake_ = nullptr;
  released_ = false;
  std::vector<uint32_t>().swap(pixels_);
  gpu_.reset();
  ++version_;
}

void BitmapData::disposeImage() {
  if (disposed_ || imageDisposed_) return;
  // A copy let go before its first draw keeps its remake: it is made again below, since the
  // renderer still needs it.
  const bool waitingForFirstDraw = static_cast<bool>(remake_);
  // Only remake_ goes here. For a copy let go of before its first draw, readBack_ holds the same
  // function, and the sync below runs it.
  remake_ = nullptr;
  if (released_ && !waitingForFirstDraw) {
    // The texture already holds the pixels; nothing to remake.
    readBack_ = nullptr;
    released_ = false;
  }
  // Has to come before the flag is set, because syncFromGpu() drops a pending function unrun once
  // imageDisposed_ is true.
  syncFromGpu();
  imageDisposed_ = true;
  // The texture keeps what it shows; until the renderer has made one, the pixels stay for it.
  if (gpu_) std::vector<uint32_t>().swap(pixels_);
}


// ---- Drawing on the CPU

namespace {

// A mask rectangle in its own coordinates, with the matrix that takes a destination point there. A
// rotated mask thus needs no more than an upright rectangle test.
struct Clip {
  Matrix destToLocal;
  Rectangle rect;
};

// One textured quad: the part `src` of a bitmap, placed by `toDest` (its top-left at the
// item's origin).
struct DrawItem {
  // Borrowed: the item is valid only while the bitmap it was collected from lives, so the list is
  // used within one draw() call.
  const BitmapData* bitmap;
  Rectangle src;
  Matrix toDest;
  double alpha;
  int blend;
  bool smooth;
  FilterList filters;
  std::vector<Clip> clips;
};

// False when a visible leaf needs the GPU (vector graphics, text and the like).
bool collect(const DisplayObject& obj, const Matrix& toDest, double alpha, int blend, bool smooth,
             const std::vector<Clip>& clips, std::vector<DrawItem>& out) {
  if (const auto* bmp = dynamic_cast<const Bitmap*>(&obj)) {
    const auto& data = bmp->bitmapData();
    // An empty or absent bitmap adds nothing and still counts as drawn, so it does not send the
    // whole tree to the GPU.
    if (data && data->width() > 0 && data->height() > 0) {
      out.push_back({data.get(), data->rect(), toDest, alpha, blend, smooth || bmp->smoothing(), bmp->filterList(),
                     clips});
    }
    return true;
  }
  if (const auto* map = dynamic_cast<const Tilemap*>(&obj)) {
    std::vector<Clip> inner = clips;
    // Tiles are cut at the map's own box, in addition to the masks that come from above.
    inner.push_back({toDest.inverted(), Rectangle(0, 0, map->boxWidth(), map->boxHeight())});
    const auto& set = map->tileset();
    if (!set || !set->bitmapData()) return true;
    for (int i = 0; i < map->numTiles(); ++i) {
      const Tile* t = map->getTileAt(i);
      if (!t->visible) continue;
      auto r = set->getRect(t->id);
      if (!r || r->isEmpty()) continue;
      Matrix m = t->matrix();
      m.concat(toDest);
      out.push_back({set->bitmapData().get(), *r, m, alpha * t->alpha(), blend, smooth || map->smoothing(),
                     map->filterList(), inner});
    }
    return true;
  }
  // A shape without graphics has nothing to show and passes; one with graphics makes the whole
  // draw a GPU matter.
  if (const auto* shape = dynamic_cast<const Shape*>(&obj)) return shape->graphics().empty();
  if (const auto* c = obj.asContainer()) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&obj); sprite && !sprite->graphics().empty()) return false;
    for (const DisplayObject* ch : c->children()) {
      // Skipped before it is looked at, so a hidden text field does not force the GPU path.
      if (!ch->visible()) continue;
      Matrix m = ch->contentToParent();
      m.concat(toDest);
      std::vector<Clip> inner = clips;
      if (ch->scrollRect()) inner.push_back({m.inverted(), *ch->scrollRect()});
      // A child in normal mode takes the mode handed down from above; any other mode replaces it
      // for the child and what is below.
      int mode = ch->blendMode() == BlendMode::NORMAL ? blend : ch->blendMode();
      // One leaf that cannot be drawn here ends the walk. Nothing has been drawn by then, as the
      // items are only gathered, so the caller can drop them all.
      if (!collect(*ch, m, alpha * ch->alpha(), mode, smooth, inner, out)) return false;
    }
    return true;
  }
  return false;
}

struct Premul {
  double a, r, g, b;
};

Premul premul(uint32_t p) {
  double a = (p >> 24) / 255.0;
  // The colour is scaled by alpha, all within 0 to 1: 0x80FF0000 gives about 0.502 for both alpha
  // and red.
  return {a, ((p >> 16) & 0xFF) / 255.0 * a, ((p >> 8) & 0xFF) / 255.0 * a, (p & 0xFF) / 255.0 * a};
}

uint32_t straight(const Premul& q) {
  auto to8 = [](double v) {
    v = std::floor(v * 255 + 0.5);
    return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
  };
  double a = std::clamp(q.a, 0.0, 1.0);
  // Guards the divisions below. A fully transparent result becomes 0, so whatever colour it had is
  // lost.
  if (a <= 0) return 0;
  return (to8(a) << 24) | (to8(q.r / a) << 16) | (to8(q.g / a) << 8) | to8(q.b / a);
}

uint32_t blendPixel(uint32_t s, uint32_t d, int mode) {
  if (mode == BlendMode::NORMAL) return sourceOver(s, d);
  Premul ps = premul(s), pd = premul(d), o{};
  // Runs one formula on alpha and on the three colours, passing the source value, the destination
  // value and the source alpha. For alpha the first and third are equal, so MULTIPLY yields as *
  // ad + ad * (1 - as) = ad and keeps the destination's alpha.
  auto each = [&](auto f) {
    o.a = f(ps.a, pd.a, ps.a);
    o.r = f(ps.r, pd.r, ps.a);
    o.g = f(ps.g, pd.g, ps.a);
    o.b = f(ps.b, pd.b, ps.a);
  };
  switch (mode) {
    case BlendMode::ADD: each([](double cs, double cd, double) { return std::min(1.0, cs + cd); }); break;
    case BlendMode::ALPHA: each([](double, double cd, double as) { return cd * as; }); break;
    case BlendMode::DARKEN: each([](double cs, double cd, double) { return std::min(cs, cd); }); break;
    case BlendMode::LIGHTEN: each([](double cs, double cd, double) { return std::max(cs, cd); }); break;
    case BlendMode::ERASE: each([](double, double cd, double as) { return cd * (1 - as); }); break;
    case BlendMode::MULTIPLY: each([](double cs, double cd, double as) { return cs * cd + cd * (1 - as); }); break;
    case BlendMode::SCREEN: each([](double cs, double cd, double) { return cs + cd * (1 - cs); }); break;
    case BlendMode::SUBTRACT: each([](double cs, double cd, double) { return std::max(0.0, cd - cs); }); break;
    default: return sourceOver(s, d);
  }
  return straight(o);
}

// Nearest takes the floor; smooth is bilinear (on premultiplied colour) with clamped edges.
uint32_t sample(const std::vector<uint32_t>& px, int stride, const Rectangle& src, double u, double v, bool smooth,
                bool opaque) {
  int w = static_cast<int>(src.width), h = static_cast<int>(src.height);
  int ox = static_cast<int>(src.x), oy = static_cast<int>(src.y);
  auto at = [&](int x, int y) {
    // Clamped to the source rectangle, not to the bitmap, so a smoothed tile does not pick up
    // colour from its neighbour in the sheet.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    uint32_t p = px[static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(ox + x)];
    return opaque ? (p | 0xFF000000u) : p;
  };
  if (!smooth) return at(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
  // Pixel centres lie at half coordinates, hence the shift by 0.5: u 2.25 gives 1.75, so columns 1
  // and 2 are mixed with weights 0.25 and 0.75.
  double fx = u - 0.5, fy = v - 0.5;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  double tx = fx - x0, ty = fy - y0;
  Premul c[4] = {premul(at(x0, y0)), premul(at(x0 + 1, y0)), premul(at(x0, y0 + 1)), premul(at(x0 + 1, y0 + 1))};
  double wgt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  Premul o{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    o.a += c[i].a * wgt[i];
    o.r += c[i].r * wgt[i];
    o.g += c[i].g * wgt[i];
    o.b += c[i].b * wgt[i];
  }
  return straight(o);
}

}  // namespace

namespace {
BitmapData::GpuDrawer& gpuDrawer() {
  // A local static exists from its first use, so the drawer can be set during static
  // initialization in any order.
  static BitmapData::GpuDrawer fn;
  return fn;
}
}  // namespace

void BitmapData::setGpuDrawer(GpuDrawer drawer) { gpuDrawer() = std::move(drawer); }

namespace {

// A drawing that only scales (by positive factors) and moves, and has no filters, alpha or
// colour transform, with masks that are upright rectangles: each destination column and row
// maps to one source column and row and passes the masks or not, found once with the general
// path's own arithmetic. Smoothing counts only where it cannot blend: unscaled at whole-pixel
// offsets, where every pixel centre falls on a source pixel centre.
bool plainScale(const DrawItem& item, const ColorTransform* ct) {
  const Matrix& m = item.toDest;
  // Shear, rotation and mirroring are out. Written as a negated test, the comparison with 0 also
  // turns away a NaN scale.
  if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
  if (item.smooth && (m.a != 1 || m.d != 1 || std::floor(m.tx) != m.tx || std::floor(m.ty) != m.ty)) return false;
  if (ct || item.alpha < 1) return false;
  if (!std::all_of(item.clips.begin(), item.clips.end(),
                   [](const Clip& c) { return c.destToLocal.b == 0 && c.destToLocal.c == 0; }))
    return false;
  // Empty filter entries do nothing in the general path either, so they do not stand in the way.
  return std::all_of(item.filters.begin(), item.filters.end(), [](const auto& f) { return !f; });
}

void rasterizeScaled(BitmapData& dest, std::vector<uint32_t>& dp, const DrawItem& item, const std::vector<uint32_t>& src,
                     const Rectangle* clip, int x0, int y0, int x1, int y1) {
  const Matrix inv = item.toDest.inverted();
  const int stride = item.bitmap->width();
  const int w = static_cast<int>(item.src.width), h = static_cast<int>(item.src.height);
  const int ox = static_cast<int>(item.src.x), oy = static_cast<int>(item.src.y);
  // -1 where the pixel centre falls outside the source or a mask.
  std::vector<int> cols(static_cast<std::size_t>(x1 - x0)), rows(static_cast<std::size_t>(y1 - y0));
  for (int x = x0; x < x1; ++x) {
    // With no shear the row has no effect on u, so one row answers for the whole column. The
    // matrix work then grows with width plus height, not with width times height.
    const Point centre(x + 0.5, y0 + 0.5);
    const double u = inv.transformPoint(centre).x;
    bool shown = u >= 0 && u < item.src.width && (!clip || (centre.x >= clip->x && centre.x < clip->x + clip->width));
    for (const Clip& c : item.clips) {
      const double l = c.destToLocal.transformPoint(centre).x;
      shown = shown && l >= c.rect.x && l < c.rect.x + c.rect.width;
    }
    // At scale 2 and no offset, column 5 has its centre at 5.5, u is 2.75, and source column 2 is
    // used. The clamp matters for fractional source sizes: with width 2.5, u 2.3 is inside but
    // only columns 0 and 1 exist.
    cols[static_cast<std::size_t>(x - x0)] = shown ? ox + std::clamp(static_cast<int>(std::floor(u)), 0, w - 1) : -1;
  }
  for (int y = y0; y < y1; ++y) {
    const Point centre(x0 + 0.5, y + 0.5);
    const double v = inv.transformPoint(centre).y;
    bool shown = v >= 0 && v < item.src.height && (!clip || (centre.y >= clip->y && centre.y < clip->y + clip->height));
    for (const Clip& c : item.clips) {
      const double l = c.destToLocal.transformPoint(centre).y;
      shown = shown && l >= c.rect.y && l < c.rect.y + c.rect.height;
    }
    rows[static_cast<std::size_t>(y - y0)] = shown ? oy + std::clamp(static_cast<int>(std::floor(v)), 0, h - 1) : -1;
  }
  const uint32_t sourceAlpha = item.bitmap->transparent() ? 0 : 0xFF000000u;
  const uint32_t destAlpha = dest.transparent() ? 0 : 0xFF000000u;
  const int mode = BlendMode::effective(item.blend);
  for (int y = y0; y < y1; ++y) {
    const int row = rows[static_cast<std::size_t>(y - y0)];
    if (row < 0) continue;
    const uint32_t* from = src.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
    uint32_t* to = dp.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dest.width());
    for (int x = x0; x < x1; ++x) {
      const int col = cols[static_cast<std::size_t>(x - x0)];
      if (col < 0) continue;
      uint32_t p = from[col] | sourceAlpha;
      // A smooth sample that lands on a pixel centre weighs that pixel alone.
      if (item.smooth) p = straight(premul(p));
      to[x] = (mode == BlendMode::NORMAL ? sourceOver(p, to[x]) : blendPixel(p, to[x], mode)) | destAlpha;
    }
  }
}

void rasterize(BitmapData& dest, std::vector<uint32_t>& dp, const DrawItem& item, const ColorTransform* ct,
               const Rectangle* clip) {
  // A bitmap that draws into itself reads a copy of its pixels; any other is read in place.
  const std::vector<uint32_t>& shown = item.bitmap->pixels();
  std::vector<uint32_t> copy;
  // The copy is taken per item, so when a tree shows the destination itself, a later item sees
  // what earlier ones have drawn.
  if (item.bitmap == &dest) copy = shown;
  const std::vector<uint32_t>& src = item.bitmap == &dest ? copy : shown;
  if (src.empty()) return;
  int stride = item.bitmap->width();
  bool opaque = !item.bitmap->transparent();
  Rectangle area = item.toDest.transformRect(Rectangle(0, 0, item.src.width, item.src.height));
  area = area.intersection(dest.rect());
  if (clip) area = area.intersection(*clip);
  if (area.isEmpty()) return;
  // Rounded outwards so that no partly covered pixel is missed; the test at each pixel centre
  // below decides which are really drawn.
  int x0 = static_cast<int>(std::floor(area.x)), y0 = static_cast<int>(std::floor(area.y));
  int x1 = static_cast<int>(std::ceil(area.right())), y1 = static_cast<int>(std::ceil(area.bottom()));
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, dest.width());
  y1 = std::min(y1, dest.height());
  if (x1 <= x0 || y1 <= y0) return;
  if (plainScale(item, ct)) {
    rasterizeScaled(dest, dp, item, src, clip, x0, y0, x1, y1);
    return;
  }
  // Works backwards from each destination pixel to its source point, so enlarging or rotating
  // leaves no holes.
  Matrix inv = item.toDest.inverted();
  const int mode = BlendMode::effective(item.blend);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Point centre(x + 0.5, y + 0.5);
      if (clip && !clip->contains(centre.x, centre.y)) continue;
      Point uv = inv.transformPoint(centre);
      // The lower edges are inside and the upper ones outside, so of two quads that meet along an
      // edge through pixel centres only one draws those pixels.
      if (uv.x < 0 || uv.y < 0 || uv.x >= item.src.width || uv.y >= item.src.height) continue;
      bool clipped = false;
      for (const Clip& c : item.clips) {
        Point l = c.destToLocal.transformPoint(centre);
        if (!c.rect.contains(l.x, l.y)) {
          clipped = true;
          break;
        }
      }
      if (clipped) continue;
      uint32_t p = sample(src, stride, item.src, uv.x, uv.y, item.smooth, opaque);
      // The order counts: filters see the sampled colour, then the item's alpha is applied, then
      // the colour transform, and blending comes last.
      for (const auto& f : item.filters) {
        if (f) p = f->apply(p);
      }
      if (item.alpha < 1) {
        // Rounds to nearest: alpha 255 at 0.5 is 127.5 and becomes 128.
        double a = std::floor((p >> 24) * item.alpha + 0.5);
        p = (static_cast<uint32_t>(a) << 24) | (p & 0xFFFFFF);
      }
      if (ct) p = ct->apply(p);
      auto& d = dp[static_cast<std::size_t>(y) * static_cast<std::size_t>(dest.width()) + static_cast<std::size_t>(x)];
      d = blendPixel(p, d, mode);
      if (!dest.transparent()) d |= 0xFF000000u;
    }
  }
}

}  // namespace

void BitmapData::draw(const BitmapData& source, const Matrix& matrix, const ColorTransform* ct, int blendMode,
                      const Rectangle* clip, bool smoothing) {
  if (!readable() || source.disposed() || source.width() == 0 || source.height() == 0) return;
  DrawItem item{&source, source.rect(), matrix, 1, blendMode, smoothing, {}, {}};
  // Taken before rasterize() asks the source for its pixels: when source is this bitmap the copy
  // is then already present, and dp stays valid.
  auto& dp = mutablePixels();
  rasterize(*this, dp, item, ct, clip);
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, const ColorTransform* ct, int blendMode,
                      const Rectangle* clip, bool smoothing) {
  if (!readable()) return;
  std::vector<DrawItem> items;
  // The source's own transform, alpha, blend mode and visibility do not count.
  if (collect(source, matrix, 1, blendMode, smoothing, {}, items)) {
    // Reached only when the whole tree can be drawn here. Otherwise this bitmap is still
    // untouched, and the GPU drawer starts from its unchanged content.
    auto& dp = mutablePixels();
    for (const DrawItem& item : items) rasterize(*this, dp, item, ct, clip);
    return;
  }
  // A drawer that returns false counts as not having drawn, the same as having none.
  if (gpuDrawer() && gpuDrawer()(*this, source, matrix, ct, blendMode, clip, smoothing)) return;
  // Shared by all bitmaps, so the message appears once per run and not on every frame that tries
  // such a drawing.
  static bool logged = false;
  if (!logged) {
    logged = true;
    KLOG_ERROR("Drawing vector graphics or text into a bitmap needs a window; nothing was drawn.");
  }
}


KETTRIN_REGISTER(BitmapData, "openfl.display.BitmapData", ::platform::NoBase) {
  // The size and transparency are fixed when the bitmap is made; read only.
  c.readOnly("width", [](const BitmapData& b) { return Value(static_cast<int32_t>(b.width())); }, "int");
  c.readOnly("height", [](const BitmapData& b) { return Value(static_cast<int32_t>(b.height())); }, "int");
  c.readOnly("transparent", [](const BitmapData& b) { return Value(b.transparent()); }, "bool");
}

}  // namespace platform
