#pragma once
// Thin helpers over libepoxy for code that talks to GL itself (shader passes). Everything else is
// plain GL through <epoxy/gl.h>; these are the places where the 3.3 core profile differs from what
// such code expects.
#include <epoxy/gl.h>

#include <string>

namespace platform::gl {

// Whether a GL context is current on this thread.
bool hasContext();
// GL_MAX_TEXTURE_SIZE, or 0 without a context.
int maxTextureSize();
// glEnable / glDisable; GL_TEXTURE_2D is not a capability of the core profile and does nothing.
void enable(GLenum capability);
void disable(GLenum capability);
// A shader source as the compiler receives it: one without "#version" gets a prelude so that
// GLSL ES 1.0-style code (attribute, varying, texture2D, gl_FragColor) compiles under 3.3 core.
std::string shaderSource(const std::string& source, bool fragment);

}  // namespace platform::gl
