/*
 * Puts a shared pixel buffer on the display list, with bounds read from the buffer's size at each
 * query.
 */
#include "platform/display/Bitmap.h"

#include "platform/bitmap/BitmapData.h"

namespace platform {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, std::string pixelSnapping, bool smoothing)
    : data_(std::move(data)), pixelSnapping_("auto"), smoothing_(smoothing) {
  setPixelSnapping(pixelSnapping);
}

void Bitmap::setPixelSnapping(const std::string& mode) {
  pixelSnapping_ = mode == "always" || mode == "never" ? mode : "auto";
}

bool Bitmap::snapsTranslation(const Matrix& m) const {
  if (pixelSnapping_ == "never") return false;
  if (pixelSnapping_ == "always") return true;
  // A half turn has b and c at 0 but a and d at -1, so it fails the scale test and is not rounded.
  return m.b == 0 && m.c == 0 && m.a >= 0.999 && m.a <= 1.001 && m.d >= 0.999 && m.d <= 1.001;
}

std::optional<Rectangle> Bitmap::localBounds(bool) const {
  if (!data_) return std::nullopt;
  return Rectangle(0, 0, data_->width(), data_->height());
}

}  // namespace platform
