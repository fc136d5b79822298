#pragma once
// The stage's render-target interface: offscreen targets and where drawing goes. A target set
// here receives everything drawn afterwards, the display list included, so a capture made
// during "enterFrame" receives the frame.
#include <memory>

#include "platform/gl/RenderTexture.h"

namespace platform {

namespace gl {
class Renderer;
}

class Gpu {
 public:
  explicit Gpu(gl::Renderer& renderer) : renderer_(renderer) {}

  // RGBA8 with depth and stencil, clamped and nearest; null (logged) when it cannot be made.
  std::shared_ptr<gl::RenderTexture> createRenderTexture(int width, int height);
  // The texture is kept alive while it is the target.
  void setRenderToTexture(std::shared_ptr<gl::RenderTexture> texture);
  void setRenderToBackBuffer();
  // Binds the current target, sets the viewport to it and clears it.
  void clear(double r = 0, double g = 0, double b = 0, double a = 1, double depth = 1, int stencil = 0);

  gl::Renderer& renderer() { return renderer_; }

 private:
  gl::Renderer& renderer_;
  std::shared_ptr<gl::RenderTexture> target_;
};

}  // namespace platform
