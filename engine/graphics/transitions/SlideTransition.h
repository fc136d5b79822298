#pragma once
// Pushes a still picture of the scene off the screen while the live scene slides in beside it,
// exactly one screen away.
#include <memory>
#include <string>

#include "engine/graphics/transitions/Transition.h"
#include "platform/geom/Matrix.h"

namespace platform {
class BitmapData;
class DisplayObject;
class Shape;
}  // namespace platform
namespace kettrin::utils::motion {
class TweenFloat2;
}

namespace kettrin::graphics::transitions {

class SlideTransition : public Transition {
 public:
  static constexpr const char* SLIDE_UP = "up";
  static constexpr const char* SLIDE_DOWN = "down";
  static constexpr const char* SLIDE_LEFT = "left";
  static constexpr const char* SLIDE_RIGHT = "right";

  SlideTransition(platform::DisplayObject* sceneSpr, platform::DisplayObject* sceneCol, double duration,
                  const std::string& direction);
  ~SlideTransition() override;

  void start() override;
  void cleanup() override;
  void update(double elapsed) override;
  void draw(platform::Graphics* graphics) override;

  // Kept across cleanup, so a reused slide pictures the scene again.
  platform::DisplayObject* sceneSpr;
  platform::DisplayObject* sceneCol;
  std::shared_ptr<platform::BitmapData> oldBitmap, newBitmap, drawBitmap;
  platform::Matrix oldSceneMatrix, newSceneMatrix;
  std::unique_ptr<utils::motion::TweenFloat2> osm_xy, nsm_xy;
  double tx = 0, ty = 0;
  std::unique_ptr<platform::Shape> rect;

 private:
  double startX_ = 0, startY_ = 0;  // the live picture's first offset
  void drawSceneInto(platform::BitmapData& target) const;
};

}  // namespace kettrin::graphics::transitions
