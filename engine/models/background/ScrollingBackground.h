#pragma once
// An image background that also drifts by itself: velocity / 10 logical pixels per 10 ms step.
#include "engine/models/background/ImageBackground.h"

namespace kettrin::models::background {

class ScrollingBackground : public ImageBackground {
 public:
  ScrollingBackground(std::int32_t ID, std::int32_t atlasID, std::string name, std::vector<std::int32_t> durations,
                      double parallaxX, double parallaxY, bool repeats, double xVelocity, double yVelocity);

  void update() override {}
  void draw(platform::Graphics& g, int x, int y, int width, int height) override;

  double xVelocity;
  double yVelocity;
};

}  // namespace kettrin::models::background
