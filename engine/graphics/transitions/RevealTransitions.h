#pragma once
// The four reveal shapes: a solid colour over the screen with windows onto the scene (or colour
// shapes) that a tween opens or closes. IN reveals the scene, OUT hides it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/transitions/Transition.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class BitmapData;
class Graphics;
class Shape;
}  // namespace platform
namespace kettrin::utils::motion {
class TweenFloat;
class TweenFloat2;
}  // namespace kettrin::utils::motion

namespace kettrin::graphics::transitions {

// The common part: the shape on the transition layer and the colour.
class RevealTransition : public Transition {
 public:
  RevealTransition(const std::string& direction, double duration, int64_t color);
  ~RevealTransition() override;
  void cleanup() override;

  int64_t color;
  // The shape on the transition layer while the transition runs; null before start and after
  // cleanup.
  platform::Shape* shape() const { return shape_.get(); }

 protected:
  bool isIn() const { return direction && *direction == IN; }
  bool isOut() const { return direction && *direction == OUT; }
  uint32_t rgb() const { return static_cast<uint32_t>(color) & 0xFFFFFF; }
  // Makes the shape, covers the screen in the colour when the direction is IN, puts it on the
  // transition layer.
  platform::Graphics& makeShape();
  std::unique_ptr<platform::Shape> shape_;
};

class RectangleTransition : public RevealTransition {
 public:
  RectangleTransition(const std::string& direction, double duration, int64_t color);
  ~RectangleTransition() override;
  void start() override;
  void draw(platform::Graphics* graphics) override;

  std::shared_ptr<platform::BitmapData> rectangleImg;
  std::unique_ptr<utils::motion::TweenFloat2> size;
  int beginWidth = 0, endWidth = 0, beginHeight = 0, endHeight = 0;
};

class CircleTransition : public RevealTransition {
 public:
  CircleTransition(const std::string& direction, double duration, std::optional<int64_t> color = std::nullopt);
  ~CircleTransition() override;
  void start() override;
  void draw(platform::Graphics* graphics) override;

  std::shared_ptr<platform::BitmapData> circleImg;
  std::unique_ptr<utils::motion::TweenFloat> radius;
  int beginRadius = 0, endRadius = 0;
};

class BubblesTransition : public RevealTransition {
 public:
  BubblesTransition(const std::string& direction, double duration, std::optional<int> numBubbles = std::nullopt,
                    std::optional<int64_t> color = std::nullopt);
  ~BubblesTransition() override;
  void start() override;
  void draw(platform::Graphics* graphics) override;

  int numBubbles;
  int screenWidth = 0, screenHeight = 0;
  std::shared_ptr<platform::BitmapData> drawBitmap;
  std::vector<platform::Point> bubblePositions;
  std::unique_ptr<utils::motion::TweenFloat> radius;
  double beginRadius = 0, endRadius = 0;
  // The grid chosen at start (rows x columns of square cells).
  int rows = 0, columns = 0;
  double cell = 0;
};

class BlindsTransition : public RevealTransition {
 public:
  BlindsTransition(const std::string& direction, double duration, std::optional<int> numBlinds, int64_t color);
  ~BlindsTransition() override;
  void start() override;
  void draw(platform::Graphics* graphics) override;

  int numBlinds;
  platform::Rectangle blindRect;
  std::unique_ptr<utils::motion::TweenFloat> blindWidth;
  double beginBlindWidth = 0, endBlindWidth = 0;

 private:
  double slot_ = 0;  // the width of one slot
};

}  // namespace kettrin::graphics::transitions
