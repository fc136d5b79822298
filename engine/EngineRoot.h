#pragma once
// What the engine needs of the root display object that the application shell makes: the
// sprite itself, its screen computation and its letterbox mask. The shell's root implements
// it, so the engine does not depend on the layer above it.
#include "platform/display/Sprite.h"

namespace platform {
class DisplayObject;
class Window;
}  // namespace platform

namespace kettrin {

class EngineRoot {
 public:
  virtual ~EngineRoot() = default;
  // The root display object: parent of every engine layer.
  virtual platform::Sprite& sprite() = 0;
  // Works the screen out again for the window or full-screen state: asset scale
  // (Engine::IMG_BASE, Engine::SCALE), the root's scale and position, the logical size.
  virtual void initScreen(bool fullScreen) = 0;
  virtual double logicalWidth() const = 0;
  virtual double logicalHeight() const = 0;
  // The letterbox bands, added as the root's last child; may be null.
  virtual platform::DisplayObject* maskLayer() = 0;
  // The platform window, or null when running headless.
  virtual platform::Window* window() = 0;
  // False once the window's drawable size is not the one the screen was last worked out for
  // (a window manager gave the window another size, or took it or gave it full screen).
  virtual bool screenFitsWindow() { return true; }
};

}  // namespace kettrin
