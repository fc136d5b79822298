#pragma once
// One full-screen shader pass as the engine drives it: a display object placed in the
// engine's shader layer, whose texture the first pass of a chain captures the frame into.
// The shader effects implement capture and rebuild.
#include "platform/display/Sprite.h"

namespace kettrin::graphics::shaders {

class BasicShader;

class PostProcess : public platform::Sprite {
 public:
  // Shaders run on this build's OpenGL renderer.
  static constexpr bool isSupported = true;

  // Makes this pass's texture the render target of the coming frame and clears it.
  virtual void capture() = 0;
  // Makes the render texture and its frame buffer again at the current window size.
  virtual void rebuild() = 0;

  // The effect that owns this pass.
  BasicShader* basicShader = nullptr;
};

}  // namespace kettrin::graphics::shaders
