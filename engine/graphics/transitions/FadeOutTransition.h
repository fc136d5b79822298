#pragma once
// A colour rectangle over the whole screen whose alpha rises from 0 to 1.
#include <cstdint>
#include <memory>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Shape;
}
namespace kettrin::utils::motion {
class TweenFloat;
}

namespace kettrin::graphics::transitions {

class FadeOutTransition : public Transition {
 public:
  explicit FadeOutTransition(double duration, std::optional<int64_t> color = std::nullopt);
  ~FadeOutTransition() override;

  void start() override;
  void cleanup() override;
  void update(double elapsed) override;

  int64_t color;
  std::unique_ptr<platform::Shape> rect;
  std::unique_ptr<utils::motion::TweenFloat> rectAlpha;

 protected:
  // The alpha the overlay starts at and ends at.
  double beginAlpha = 0, endAlpha = 1;
};

// A colour rectangle over the whole screen whose alpha falls from 1 to 0.
class FadeInTransition : public FadeOutTransition {
 public:
  explicit FadeInTransition(double duration, std::optional<int64_t> color = std::nullopt);
};

}  // namespace kettrin::graphics::transitions
