/*
 * Opens an SDL window with an OpenGL context and builds the renderer and the Gpu object on top of
 * it. The constructor falls back to no multisampling when the first try fails, then registers a
 * drawer so that bitmaps are drawn through this context. Sizes are asked of the window system
 * first and of SDL second. The stored minimized and full screen values start from SDL's flags and
 * then change through their setters alone, while the system...() methods read SDL's flags live.
 */
#include "platform/app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

#include "platform/app/DisplayLoss.h"
#include "platform/app/WindowSystemSize.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/gl/Gpu.h"
#include "platform/gl/Renderer.h"
#include "platform/runtime/Log.h"

namespace platform {
namespace {

// Without multisampling the renderer gives the back buffer depth and stencil itself, when a frame
// needs them (see Renderer::setBackBufferDepthStencil): the window's own has colour only.
bool rendererOwnsDepthStencil(int samples) { return samples == 0; }

// Must run before SDL_CreateWindow, since SDL picks the window's pixel format from these
// attributes. They are global and outlast a failed try, hence the reset first.
void setContextAttributes(const ContextAttributes& context, int samples) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A depth of 16 asks for 5 + 6 + 5 bits and no alpha; any other value asks for 8 bits in each of
  // the four channels.
  const int channel = context.colorDepth == 16 ? 5 : 8;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, context.colorDepth == 16 ? 6 : 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, context.colorDepth == 16 ? 0 : 8);
  // With samples at 2 the window itself is asked for 24 depth and 8 stencil bits, each if wanted;
  // with samples at 0 both requests are 0 and the renderer supplies them.
  const bool system = !rendererOwnsDepthStencil(samples);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, system && context.depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, system && context.stencil ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

uint32_t windowFlags(const WindowAttributes& a) {
  uint32_t flags = SDL_WINDOW_OPENGL;
  flags |= a.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  if (a.minimized) flags |= SDL_WINDOW_MINIMIZED;
  return flags;
}

}  // namespace

Window::Window(const WindowAttributes& attributes) : attributes_(attributes) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
  endProcessOnDisplayLoss();
  // The hint is worded as a refusal, so "0" allows high DPI and "1" forbids it. It is set before
  // the window is made.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, attributes.allowHighDPI ? "0" : "1");

  const int x = attributes.x ? *attributes.x : SDL_WINDOWPOS_CENTERED;
  const int y = attributes.y ? *attributes.y : SDL_WINDOWPOS_CENTERED;
  // A width or height of zero or less becomes 1, so SDL is never asked for an empty window.
  const int w = attributes.width > 0 ? attributes.width : 1;
  const int h = attributes.height > 0 ? attributes.height : 1;

  int samples = attributes.context.antialiasing > 0 ? attributes.context.antialiasing : 0;
  // Runs at most twice. Asked for 4 samples, it tries 4, then 0 if the window or the context is
  // refused; a failure at 0 ends the loop with no context.
  for (;;) {
    setContextAttributes(attributes.context, samples);
    window_ = SDL_CreateWindow(attributes.title.c_str(), x, y, w, h, windowFlags(attributes));
    if (window_) {
      context_ = SDL_GL_CreateContext(window_);
      if (context_) break;
      // The pixel format is fixed when the window is made, so a retry with other attributes needs
      // a new window, not just a new context.
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (samples == 0) break;
    KLOG("Multisampling x" + std::to_string(samples) + " refused (" + SDL_GetError() + "); drawing without it");
    samples = 0;
  }
  if (!window_ || !context_)
    throw std::runtime_error(std::string("Cannot open the window: ") + SDL_GetError());
  antialiasing_ = samples;

  // The swap interval and glEnable below act on the current context, so this comes before them and
  // before the renderer is built.
  SDL_GL_MakeCurrent(window_, context_);
  if (attributes.context.vsync && SDL_GL_SetSwapInterval(1) != 0)
    KLOG(std::string("Vertical sync refused: ") + SDL_GetError());
  if (!attributes.context.vsync) SDL_GL_SetSwapInterval(0);
  if (samples > 0) glEnable(GL_MULTISAMPLE);

  fullscreen_ = systemFullscreen();
  minimized_ = systemMinimized();
  renderer_ = std::make_unique<gl::Renderer>();
  renderer_->setBackBufferDepthStencil(rendererOwnsDepthStencil(samples),
                                       attributes.context.depth || attributes.context.stencil);
  gpu_ = std::make_unique<Gpu>(*renderer_);
  // Drawing display objects into bitmaps goes through this window's context.
  BitmapData::setGpuDrawer([this](BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                                  const ColorTransform* ct, int blendMode, const Rectangle* clip, bool smoothing) {
    // Another context may be current when a bitmap asks to be drawn.
    makeCurrent();
    return renderer_->drawInto(target, source, matrix, ct, blendMode, clip, smoothing);
  });
}

// The drawer goes first because it captures `this`. The context is made current so that GL objects
// are released in the context that owns them; the Gpu object refers to the renderer and so goes
// before it, and the context and window go last.
Window::~Window() {
  BitmapData::setGpuDrawer({});
  if (context_) SDL_GL_MakeCurrent(window_, context_);
  gpu_.reset();
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

// The window system's own size where it can tell: SDL's may be the full screen it asked for
// and did not get.
int Window::width() const {
  int w = 0, h = 0;
  // A false answer leaves w and h untouched, and SDL then fills them in.
  if (!windowSystemSize(window_, w, h)) SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  if (!windowSystemSize(window_, w, h)) SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::drawableSize(int& w, int& h) const {
  // High DPI does not scale an X11 window: its drawable is its size.
  if (!windowSystemSize(window_, w, h)) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::desktopSize(int& w, int& h) const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // A window whose display cannot be told (a negative index) counts as being on display 0; if the
  // mode cannot be read either, the drawable size stands in for the desktop's.
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
    w = mode.w;
    h = mode.h;
  } else {
    drawableSize(w, h);
  }
}

void Window::resize(int w, int h) {
  if (w <= 0 || h <= 0) return;
  SDL_SetWindowSize(window_, w, h);
}

// Leaves fullscreen_ alone: the stored value changes through setFullscreen(), and
// systemFullscreen() tells what SDL holds after the request.
void Window::setSystemFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    KLOG(std::string("Full screen change refused: ") + SDL_GetError());
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test holds for
// desktop full screen too.
bool Window::systemFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool Window::systemMinimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::fire(const std::vector<Listener>& listeners) {
  for (size_t i = 0; i < listeners.size(); ++i) {
    // Called through a copy because growing the vector may move its elements and destroy the
    // function while it runs. The size is read again on each turn, so a listener added during the
    // walk is called in the same walk.
    Listener listener = listeners[i];  // a listener may grow the list
    if (listener) listener();
  }
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::swap() {
  renderer_->present();
  SDL_GL_SwapWindow(window_);
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

}  // namespace platform
