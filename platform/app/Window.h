#pragma once
// The one SDL window with its OpenGL 3.3 core context.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/WindowAttributes.h"

struct SDL_Window;

namespace platform {

class Stage;
class Gpu;
namespace gl {
class Renderer;
}

class Window {
 public:
  using Listener = std::function<void()>;

  // Opens the window and its context; throws std::runtime_error with SDL's reason when no window
  // or context can be made at all. Multisampling that is refused is dropped with a log line.
  explicit Window(const WindowAttributes& attributes);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const WindowAttributes& attributes() const { return attributes_; }
  const std::string& title() const { return attributes_.title; }
  // The window's size in screen coordinates, and its drawable size in pixels, as the window
  // system has them (a full screen refused leaves the window its size).
  int width() const;
  int height() const;
  void drawableSize(int& w, int& h) const;
  // The desktop mode of the display the window is on.
  void desktopSize(int& w, int& h) const;
  // The multisample count the context was made with (0 when refused or not asked for).
  int antialiasing() const { return antialiasing_; }

  void resize(int w, int h);

  // The system's state as mirrored before each window event; writing only stores the value.
  bool minimized() const { return minimized_; }
  void setMinimized(bool value) { minimized_ = value; }
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool value) { fullscreen_ = value; }

  // Asks the system for desktop full screen, or back to a normal window.
  void setSystemFullscreen(bool on);
  bool systemFullscreen() const;
  bool systemMinimized() const;

  // Listener lists, walked by index so that a listener may add others.
  std::vector<Listener> onRestore;
  std::vector<Listener> onMaximize;
  std::vector<Listener> onFullscreen;  // the system turned full screen
  static void fire(const std::vector<Listener>& listeners);

  Stage* stage() const { return stage_; }
  void setStage(Stage* stage) { stage_ = stage; }
  gl::Renderer& renderer() { return *renderer_; }
  Gpu& gpu() { return *gpu_; }

  void makeCurrent();
  void swap();
  SDL_Window* sdlWindow() const { return window_; }
  uint32_t id() const;

 private:
  WindowAttributes attributes_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int antialiasing_ = 0;
  bool minimized_ = false;
  bool fullscreen_ = false;
  Stage* stage_ = nullptr;
  std::unique_ptr<gl::Renderer> renderer_;
  std::unique_ptr<Gpu> gpu_;
};

}  // namespace platform
