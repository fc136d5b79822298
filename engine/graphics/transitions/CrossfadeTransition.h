#pragma once
// A picture of a display object taken at start, laid over the screen and faded out.
#include <memory>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class DisplayObject;
class Shape;
}  // namespace platform
namespace kettrin::utils::motion {
class TweenFloat;
}

namespace kettrin::graphics::transitions {

class CrossfadeTransition : public Transition {
 public:
  CrossfadeTransition(platform::DisplayObject* oldImg, double duration);
  ~CrossfadeTransition() override;

  void start() override;
  void cleanup() override;
  void update(double elapsed) override;
  void draw(platform::Graphics* graphics) override;

  // Kept across cleanup, so a reused crossfade takes a new picture of the same object.
  platform::DisplayObject* oldImg;
  std::shared_ptr<platform::BitmapData> bitmap;
  std::unique_ptr<platform::Shape> rect;
  std::unique_ptr<utils::motion::TweenFloat> rectAlpha;
};

}  // namespace kettrin::graphics::transitions
