/*
 * Stores rectangles in a growing list and hands them back by their index in it.
 */
#include "platform/display/Tileset.h"

#include "platform/bitmap/BitmapData.h"

namespace platform {

Tileset::Tileset(std::shared_ptr<BitmapData> bitmapData, const std::vector<Rectangle>& rects)
    : bitmap_(std::move(bitmapData)) {
  for (const Rectangle& r : rects) addRect(r);
}

int Tileset::addRect(const Rectangle& r) {
  Rectangle kept = r;
  // Without a bitmap there is nothing to clip to, so the rectangle is kept as given.
  if (bitmap_) kept = r.intersection(bitmap_->rect());
  // Added even when clipping leaves it empty, so ids follow the order of the calls.
  rects_.push_back(kept);
  return static_cast<int>(rects_.size()) - 1;
}

std::optional<Rectangle> Tileset::getRect(int id) const {
  if (id < 0 || id >= numRects()) return std::nullopt;
  return rects_[static_cast<std::size_t>(id)];
}

}  // namespace platform
