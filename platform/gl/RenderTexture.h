#pragma once
// An RGBA8 texture with a framebuffer that has depth and stencil (unless asked for without),
// clamped and nearest. Like the back buffer it stores its bottom row first.
#include <epoxy/gl.h>

namespace platform::gl {

class RenderTexture {
 public:
  // Needs a current GL context; on an incomplete framebuffer logs and stays invalid.
  RenderTexture(int width, int height, bool depthStencil = true);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  GLuint glTexture() const { return texture_; }
  GLuint glFramebuffer() const { return framebuffer_; }
  bool valid() const { return framebuffer_ != 0; }
  // Frees the GL objects; later calls do nothing.
  void dispose();
  // Hands the texture over to the caller and frees the rest; the render texture is then invalid.
  GLuint takeTexture();

 private:
  int width_ = 0;
  int height_ = 0;
  GLuint texture_ = 0;
  GLuint depthStencil_ = 0;
  GLuint framebuffer_ = 0;
};

}  // namespace platform::gl
