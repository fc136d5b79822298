#pragma once
// A display-list leaf that draws itself with GL: the renderer flushes its batch, leaves a vertex
// array bound and calls renderGL in list order, then forgets its own bound state.
#include "platform/display/DisplayObject.h"

namespace platform {

namespace gl {
class Renderer;
}

class RenderNode : public DisplayObject {
 public:
  virtual void renderGL(gl::Renderer& renderer) = 0;
};

}  // namespace platform
