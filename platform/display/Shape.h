/*
 * Pairs a display object with a Graphics it owns: callers draw through graphics(), and localBounds
 * answers from that drawing's cached bounds.
 */
#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

// A leaf that shows its Graphics.
class Shape : public DisplayObject {
 public:
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }
  std::optional<Rectangle> localBounds(bool strokes) const override { return graphics_.bounds(strokes); }

 private:
  Graphics graphics_;
};

}  // namespace platform
