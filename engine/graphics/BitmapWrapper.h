#pragma once
// A script image: a display object around one platform Bitmap, placed in logical units from
// its owner's anchor. The origin (offsetX, offsetY) is the point of the picture that lies on
// the wrapper's own origin, the pivot of its rotation and scaling. Reachable by name as
// "com.kettrin.graphics.BitmapWrapper".
#include <memory>

#include "engine/graphics/EngineScaleUpdateListener.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::graphics {

class BitmapTweenProperties;

class BitmapWrapper : public platform::Sprite, public platform::Reflected, public EngineScaleUpdateListener {
  KETTRIN_REFLECTED(BitmapWrapper)
 public:
  // `img` must not be null; it becomes the wrapper's one child.
  explicit BitmapWrapper(std::shared_ptr<platform::Bitmap> img);
  ~BitmapWrapper() override;

  std::shared_ptr<platform::Bitmap> img;
  double offsetX = 0;
  double offsetY = 0;
  // The owner's anchor in pixels (Utils::zero, or an actor's own cacheAnchor), not owned.
  const platform::Point* cacheParentAnchor;

  double get_imgX() const { return imgX_; }
  double get_imgY() const { return imgY_; }
  double set_imgX(double value);
  double set_imgY(double value);
  bool get_smoothing() const { return img->smoothing(); }
  bool set_smoothing(bool value);
  // Moves the origin to the picture point (x, y) without moving the picture on screen.
  void setOrigin(double x, double y);
  void updatePosition();
  void updateScale() override;
  // Made on first use (and again after null was written by name).
  BitmapTweenProperties& get_tweenProps();
  // The same, as the pointer the wrapper shares it by.
  const std::shared_ptr<BitmapTweenProperties>& sharedTweenProps() {
    get_tweenProps();
    return tweenProps_;
  }
  // Stores a tween set given by name (null: the next use makes a new one).
  void storeTweenProps(std::shared_ptr<BitmapTweenProperties> props) { tweenProps_ = std::move(props); }

 private:
  double imgX_ = 0;
  double imgY_ = 0;
  // Shared: a set read by name may be written into another image.
  std::shared_ptr<BitmapTweenProperties> tweenProps_;
};

}  // namespace kettrin::graphics
