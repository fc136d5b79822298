/*
 * Guards a few GL calls so that they do nothing without a current context, and prepares shader
 * text just as Program does.
 */
#include "platform/gl/GL.h"

#include <SDL_video.h>

#include "platform/gl/Program.h"

namespace platform::gl {

bool hasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

int maxTextureSize() {
  if (!hasContext()) return 0;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

void enable(GLenum capability) {
  // The core profile answers GL_TEXTURE_2D here with GL_INVALID_ENUM, so it is dropped first.
  if (capability == GL_TEXTURE_2D || !hasContext()) return;
  glEnable(capability);
}

void disable(GLenum capability) {
  if (capability == GL_TEXTURE_2D || !hasContext()) return;
  glDisable(capability);
}

std::string shaderSource(const std::string& source, bool fragment) { return Program::prepare(source, fragment); }

}  // namespace platform::gl
