#pragma once
// The four tweens of one script image, reused by every later tween of the same kind, each
// writing its value into the image on every step. Reachable by name as
// "com.kettrin.graphics.BitmapTweenProperties".
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenFloat2.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::graphics {

class BitmapWrapper;

class BitmapTweenProperties : public platform::Reflected {
  KETTRIN_REFLECTED(BitmapTweenProperties)
 public:
  explicit BitmapTweenProperties(BitmapWrapper* bmp);

  utils::motion::TweenFloat2 xy;       // imgX, imgY
  utils::motion::TweenFloat angle;     // rotation in degrees
  utils::motion::TweenFloat alpha;     // 0 to 1
  utils::motion::TweenFloat2 scaleXY;  // scaleX, scaleY
  BitmapWrapper* bmp;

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
