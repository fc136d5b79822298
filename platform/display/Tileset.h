#pragma once
// Rectangles of one bitmap, numbered 0, 1, … in the order added. A rectangle reaching past
// the bitmap is clipped to it.
#include <memory>
#include <optional>
#include <vector>

#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;

class Tileset {
 public:
  explicit Tileset(std::shared_ptr<BitmapData> bitmapData, const std::vector<Rectangle>& rects = {});

  const std::shared_ptr<BitmapData>& bitmapData() const { return bitmap_; }
  int addRect(const Rectangle& r);
  // Nothing for an id without a rectangle.
  std::optional<Rectangle> getRect(int id) const;
  int numRects() const { return static_cast<int>(rects_.size()); }

 private:
  std::shared_ptr<BitmapData> bitmap_;
  std::vector<Rectangle> rects_;
};

}  // namespace platform
