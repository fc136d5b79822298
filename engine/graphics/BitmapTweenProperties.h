#pragma once
// The four tweens of one script image, reused by every later tween of the same kind, each
// writing its value into the image on every step. Reachable by name as
// "com.kettrin.graphics.BitmapTweenProperties".
#include <memory>

#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenFloat2.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::graphics {

class BitmapWrapper;

class BitmapTweenProperties : public platform::Reflected, public std::enable_shared_from_this<BitmapTweenProperties> {
  KETTRIN_REFLECTED(BitmapTweenProperties)
 public:
  explicit BitmapTweenProperties(BitmapWrapper* bmp);

  // Made by the constructor; a value written by name may put another tween set's tween (or
  // none) in their place. Each made here writes into this set's image while the set is there.
  std::shared_ptr<utils::motion::TweenFloat2> xy;       // imgX, imgY
  std::shared_ptr<utils::motion::TweenFloat> angle;     // rotation in degrees
  std::shared_ptr<utils::motion::TweenFloat> alpha;     // 0 to 1
  std::shared_ptr<utils::motion::TweenFloat2> scaleXY;  // scaleX, scaleY
  // Reads as null once the image is gone.
  platform::Ref<BitmapWrapper> bmp;

  void onUpdateXY();
  void onUpdateAngle();
  void onUpdateAlpha();
  void onUpdateScaleXY();
  void pause();
  void unpause();
  // Stops the running ones where they are, without callbacks.
  void cancel();
};

}  // namespace kettrin::graphics
