#pragma once
// The root an engine under test is built on when there is no window: a plain sprite of a
// given logical size.
#include "engine/EngineRoot.h"
#include "platform/display/Sprite.h"

namespace kettrin::testing {

class HeadlessRoot : public EngineRoot {
 public:
  explicit HeadlessRoot(double width = 568, double height = 320) : width_(width), height_(height) {}
  platform::Sprite& sprite() override { return sprite_; }
  void initScreen(bool) override {}
  double logicalWidth() const override { return width_; }
  double logicalHeight() const override { return height_; }
  platform::DisplayObject* maskLayer() override { return nullptr; }
  platform::Window* window() override { return nullptr; }

 private:
  double width_;
  double height_;
  platform::Sprite sprite_;
};

}  // namespace kettrin::testing
