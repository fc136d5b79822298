#pragma once
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform {

// A container with its own Graphics, drawn below its children.
class Sprite : public DisplayObjectContainer {
 public:
  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }

 protected:
  std::optional<Rectangle> ownBounds(bool strokes) const override { return graphics_.bounds(strokes); }

 private:
  Graphics graphics_;
};

}  // namespace platform
