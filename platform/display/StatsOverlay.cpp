/*
 * Draws a dark panel with two text lines and fills them with averages over a time window. The
 * constructor builds panel and label and registers a listener that calls frame(), which counts
 * and, once the window is long enough, writes both averages and starts a new window.
 */
#include "platform/display/StatsOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/system/Clock.h"

namespace platform {

namespace {
// Keeps each line inside the panel.
std::string fitted(const std::string& line, int width) {
  // Whole glyphs that fit after the left inset: width 72 gives 70 / 6 = 11. The max keeps a
  // negative width from wrapping to a huge count.
  std::size_t chars = static_cast<std::size_t>(std::max(0, width - 2) / TextField::GLYPH_WIDTH);
  return line.size() > chars ? line.substr(0, chars) : line;
}
}  // namespace

StatsOverlay::StatsOverlay(int width) : panelWidth_(std::max(1, width)), windowStart_(getTimer()) {
  graphics().beginFill(0x000000, 0.6);
  graphics().drawRect(0, 0, panelWidth_, 2 * TextField::GLYPH_HEIGHT + 4);
  graphics().endFill();
  label_.setTextColor(0xFFFFFF);
  label_.setX(2);
  label_.setY(2);
  label_.setText(fitted("FPS: -", panelWidth_) + "\n" + fitted("MS: -", panelWidth_));
  label_.setMouseEnabled(false);
  setMouseEnabled(false);
  addChild(&label_);
  onFrame_ = makeListener([this](Event&) { frame(); });
  addEventListener(Event::ENTER_FRAME, onFrame_);
}

void StatsOverlay::frame() {
  ++frames_;
  int32_t now = getTimer();
  int32_t elapsed = now - windowStart_;
  // Past this return elapsed is above zero, so the division is defined.
  if (elapsed < REFRESH_MS) return;
  // 30 frames in 500 ms give 60 fps and 16.7 ms.
  double fps = frames_ * 1000.0 / elapsed;
  double ms = static_cast<double>(elapsed) / frames_;
  char msText[32];
  std::snprintf(msText, sizeof msText, "%.1f", ms);
  label_.setText(fitted("FPS: " + std::to_string(static_cast<int>(std::floor(fps + 0.5))), panelWidth_) + "\n" +
                 fitted(std::string("MS: ") + msText, panelWidth_));
  frames_ = 0;
  windowStart_ = now;
}

}  // namespace platform
