/*
 * Makes an off-screen GL target from a colour texture, an optional packed depth and stencil buffer
 * and the framebuffer that joins them. The three names live and die together, with 0 meaning none.
 * A failed construction, a handover of the texture and the destructor all end in the same freeing
 * step, which may run again because it zeroes the names.
 */
#include "platform/gl/RenderTexture.h"

#include <algorithm>
#include <string>

#include "platform/runtime/Log.h"

namespace platform::gl {

// A width or height below 1 becomes 1.
RenderTexture::RenderTexture(int width, int height, bool depthStencil) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  GLint previous = 0;
  // The caller's framebuffer is bound again at the end; the texture and renderbuffer bindings are
  // left changed.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (depthStencil) {
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  }
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (depthStencil)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    KLOG_ERROR("Render texture " + std::to_string(width_) + "x" + std::to_string(height_) +
               " is incomplete (status " + std::to_string(status) + ")");
    dispose();
  }
}

RenderTexture::~RenderTexture() { dispose(); }

GLuint RenderTexture::takeTexture() {
  // Zeroing the member first keeps dispose from deleting the texture, which from here on the
  // caller must delete.
  const GLuint texture = texture_;
  texture_ = 0;
  dispose();
  return texture;
}

void RenderTexture::dispose() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
  if (texture_) glDeleteTextures(1, &texture_);
  framebuffer_ = depthStencil_ = texture_ = 0;
}

}  // namespace platform::gl
