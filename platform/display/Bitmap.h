#pragma once
// Shows a BitmapData (shared) at (0, 0, w, h). Sampling is nearest unless smoothing is on.
// pixelSnapping "auto" rounds the on-screen translation when there is no rotation or skew
// and the scale is within 0.999-1.001; "always" and "never" do what they say.
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapData;

class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, std::string pixelSnapping = "auto",
                  bool smoothing = false);

  const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
  void setBitmapData(std::shared_ptr<BitmapData> data) { data_ = std::move(data); }
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool v) { smoothing_ = v; }
  const std::string& pixelSnapping() const { return pixelSnapping_; }
  // "auto", "always" or "never"; anything else is kept as "auto".
  void setPixelSnapping(const std::string& mode);

  // Whether a transform to the screen should have its translation rounded.
  bool snapsTranslation(const Matrix& toScreen) const;

  std::optional<Rectangle> localBounds(bool strokes) const override;

 private:
  std::shared_ptr<BitmapData> data_;
  std::string pixelSnapping_;
  bool smoothing_;
};

}  // namespace platform
