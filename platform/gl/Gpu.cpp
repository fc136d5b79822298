/*
 * Creates offscreen textures and switches the renderer between them and the back buffer, sharing
 * ownership of the current one.
 */
#include "platform/gl/Gpu.h"

#include "platform/gl/Renderer.h"

namespace platform {

std::shared_ptr<gl::RenderTexture> Gpu::createRenderTexture(int width, int height) {
  auto texture = std::make_shared<gl::RenderTexture>(width, height);
  if (!texture->valid()) return nullptr;
  return texture;
}

void Gpu::setRenderToTexture(std::shared_ptr<gl::RenderTexture> texture) {
  if (!texture || !texture->valid()) {
    setRenderToBackBuffer();
    return;
  }
  target_ = std::move(texture);
  // The renderer gets a bare pointer; target_ is what keeps the texture alive behind it.
  renderer_.setTarget(target_.get());
}

void Gpu::setRenderToBackBuffer() {
  // Redirected before the reset, which may destroy the texture.
  renderer_.setTarget(nullptr);
  target_.reset();
}

void Gpu::clear(double r, double g, double b, double a, double depth, int stencil) {
  renderer_.clear(r, g, b, a, depth, stencil);
}

}  // namespace platform
