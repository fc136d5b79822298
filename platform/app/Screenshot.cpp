/*
 * Draws a window's stage into an offscreen target and turns the result into a PNG file. save()
 * chains the two halves: capture() renders and reads the pixels back, writePng() encodes them. A
 * failed capture comes back with zero width and height, which writePng() refuses, so save() needs
 * no check between them.
 */
#include "platform/app/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/app/Window.h"
#include "platform/display/Stage.h"
#include "platform/gl/RenderTexture.h"
#include "platform/gl/Renderer.h"
#include "platform/runtime/Log.h"

namespace platform {

Screenshot Screenshot::capture(Window& window) {
  Screenshot shot;
  Stage* stage = window.stage();
  if (!stage || stage->stageWidth() <= 0 || stage->stageHeight() <= 0) {
    KLOG_ERROR("Screenshot: the window has no stage to draw");
    return shot;
  }
  window.makeCurrent();
  gl::Renderer& renderer = window.renderer();
  gl::RenderTexture target(stage->stageWidth(), stage->stageHeight());
  if (!target.valid()) {
    KLOG_ERROR("Screenshot: no offscreen target could be made");
    return shot;
  }
  // The target is a local, so the renderer must get its earlier one back before this function
  // ends; otherwise it would keep a pointer to a dead object.
  gl::RenderTexture* previous = renderer.target();
  renderer.setTarget(&target);
  const uint32_t c = stage->color();
  // A stage colour of 0xFF8000 clears to red 1.0, green 128 / 255 = 0.502 and blue 0.0, opaque.
  renderer.clear(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1.0);
  renderer.render(*stage);
  shot.pixels = renderer.readPixels();
  shot.width = target.width();
  shot.height = target.height();
  renderer.setTarget(previous);
  return shot;
}

bool Screenshot::writePng(const std::string& path) const {
  if (width <= 0 || height <= 0) {
    KLOG_ERROR("Screenshot: nothing to write to " + path);
    return false;
  }
  // The surface borrows the pixel buffer instead of copying it, so it must be freed while `pixels`
  // is still alive. A row is width * 4 bytes, with no padding.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    KLOG_ERROR(std::string("Screenshot: ") + SDL_GetError());
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) KLOG_ERROR("Screenshot: cannot write " + path + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

bool Screenshot::save(Window& window, const std::string& path) { return capture(window).writePng(path); }

}  // namespace platform
