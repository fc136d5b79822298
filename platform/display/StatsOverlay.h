#pragma once
// Frames per second and milliseconds per frame, refreshed twice a second. The width is fixed
// at construction (a dark panel of that size), so the overlay can be placed at
// stageWidth - width.
#include <cstdint>

#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace platform {

class StatsOverlay : public Sprite {
 public:
  static constexpr int REFRESH_MS = 500;

  explicit StatsOverlay(int width = 72);

  const TextField& label() const { return label_; }
  // Counts one frame; refreshes the text when half a second has passed. Called on each
  // "enterFrame" while the overlay listens for it.
  void frame();

 private:
  int panelWidth_;
  TextField label_;
  ListenerPtr onFrame_;
  int32_t windowStart_;
  int frames_ = 0;
};

}  // namespace platform
