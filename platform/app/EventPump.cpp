/*
 * Drains SDL's queue and turns its events into calls on the stage, the window's callbacks,
 * Gamepads or Touches. Window events pass from handle() on to handleWindowEvent(). Two kinds of
 * event only leave state behind: a server time for the next key event, and a reconfigured window,
 * which marks the size stale for followWindowSize(). Dispatches run inside Application::guard, so
 * one that throws does not stop the events after it, and exiting() is checked between them because
 * a dispatch may call exit().
 */
#include "platform/app/EventPump.h"

#include <SDL.h>

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/app/KeyCodes.h"
#include "platform/app/KeyTimes.h"
#include "platform/app/Window.h"
#include "platform/app/WindowSystemSize.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "platform/input/Gamepads.h"
#include "platform/input/Touches.h"
#include "platform/system/Clock.h"

namespace platform {

int EventPump::keyLocation(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_LCTRL: case SDLK_LALT: case SDLK_LGUI: return 1;
    case SDLK_RSHIFT: case SDLK_RCTRL: case SDLK_RALT: case SDLK_RGUI: return 2;
    default: break;
  }
  // SDL numbers the keypad keys from divide to period without a gap; Num Lock lies just before
  // them and is tested apart.
  if ((sym >= SDLK_KP_DIVIDE && sym <= SDLK_KP_PERIOD) || sym == SDLK_NUMLOCKCLEAR) return 3;
  return 0;
}

namespace {

// Mouse positions come in window coordinates; stage pixels are drawable pixels (they differ only
// when high DPI is allowed).
void toStage(Window* window, double& x, double& y) {
  if (!window) return;
  const int ww = window->width(), wh = window->height();
  int dw = 0, dh = 0;
  window->drawableSize(dw, dh);
  // A window 800 wide with a drawable 1600 wide takes x = 100 to 100 * 1600 / 800 = 200. The zero
  // check keeps the division defined.
  if (ww > 0 && wh > 0 && (ww != dw || wh != dh)) {
    x = x * dw / ww;
    y = y * dh / wh;
  }
}

}  // namespace

void EventPump::pump() {
  Gamepads::start();
  KeyTimes::watch();
  SDL_Event e;
  while (!app_.exiting() && SDL_PollEvent(&e)) handle(e);
  // Application::stepFrame() makes a new pump each frame and sizeStale_ starts true, so the size
  // is compared even in a frame without events.
  if (!app_.exiting() && sizeStale_) followWindowSize();
}

void EventPump::followWindowSize() {
  Stage* stage = app_.stage();
  Window* window = app_.window();
  if (!stage || !window) return;
  sizeStale_ = false;
  // A size the window manager gives, or keeps, need not come with a window event of SDL's:
  // the stage follows the window's real drawable size.
  int w = 0, h = 0;
  window->drawableSize(w, h);
  if (w == stage->stageWidth() && h == stage->stageHeight()) return;
  int dw = 0, dh = 0;
  window->desktopSize(dw, dh);
  stage->setFullScreenSize(dw, dh);
  app_.guard([&] { stage->handleResize(w, h); });
}

void EventPump::handle(const SDL_Event& e) {
  Stage* stage = app_.stage();
  Window* window = app_.window();
  if (!stage) return;
  // An event that names no window (id 0) counts as ours; without a window every event does.
  const auto ours = [window](uint32_t windowID) { return !window || windowID == 0 || windowID == window->id(); };
  // Not a key itself: the time waits in keyServerTime_ for the key event handled next.
  if (KeyTimes::serverTime(e, keyServerTime_)) {
    keyServerTimeRead_ = true;
    return;
  }
  if (windowSystemConfigured(e)) {
    sizeStale_ = true;
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      // exit() keeps the first code it was given, so after an earlier exit(3) the result stays 3.
      app_.exit(0);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (!ours(e.key.windowID)) break;
      const SDL_Keysym& k = e.key.keysym;
      // When the key changed, on the platform clock: the server's time when there is one, else
      // SDL's, which took the event at the last pump.
      const int32_t now = getTimer();
      int32_t time = now;
      if (keyServerTimeRead_) {
        time = KeyTimes::arrival(keyServerTime_, KeyTimes::monotonicMs(), now);
      } else {
        const Uint32 ticks = SDL_GetTicks();
        // A key stamped 5185 and read at tick 5200 is 15 ms old: with now = 5000 its time is 4985.
        // A stamp ahead of the ticks counts as age 0, since the unsigned difference would wrap.
        time = std::max(0, now - (ticks >= e.key.timestamp ? static_cast<int32_t>(ticks - e.key.timestamp) : 0));
      }
      // A server time serves one key event; a later one without its own falls back to SDL's stamp.
      keyServerTimeRead_ = false;
      app_.guard([&] {
        stage->handleKey(e.type == SDL_KEYDOWN, KeyCodes::fromSdl(k.sym, k.scancode), keyLocation(k.sym),
                         (k.mod & KMOD_SHIFT) != 0, (k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_ALT) != 0, time);
      });
      break;
    }
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches. Touches::handle gets the finger events
      // themselves, so the copies are dropped here and in the button and wheel cases, or a touch
      // would count twice.
      if (!ours(e.motion.windowID) || e.motion.which == SDL_TOUCH_MOUSEID) break;
      app_.guard([&] {
        double x = e.motion.x, y = e.motion.y;
        toStage(window, x, y);
        stage->handleMouseMove(x, y);
      });
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!ours(e.button.windowID) || e.button.which == SDL_TOUCH_MOUSEID) break;
      MouseButton button;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: button = MouseButton::Left; break;
        case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
        case SDL_BUTTON_RIGHT: button = MouseButton::Right; break;
        // Further buttons, such as the side ones, have no case here and are dropped.
        default: return;
      }
      app_.guard([&] {
        double x = e.button.x, y = e.button.y;
        toStage(window, x, y);
        stage->handleMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, x, y);
      });
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (!ours(e.wheel.windowID) || e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Positive notches point away from the user, whatever the system's scrolling direction.
      const int delta = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (delta == 0) break;
      app_.guard([&] {
        double x = e.wheel.mouseX, y = e.wheel.mouseY;
        toStage(window, x, y);
        stage->handleMouseWheel(x, y, delta);
      });
      break;
    }
    case SDL_WINDOWEVENT:
      sizeStale_ = true;
      if (ours(e.window.windowID)) handleWindowEvent(e.window);
      break;
    case SDL_JOYDEVICEADDED: case SDL_JOYDEVICEREMOVED: case SDL_JOYAXISMOTION: case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN: case SDL_JOYBUTTONUP: case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP:
      app_.guard([&] { Gamepads::handle(e); });
      break;
    case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP:
      app_.guard([&] { Touches::handle(e, *stage); });
      break;
    default:
      break;
  }
}

void EventPump::handleWindowEvent(const SDL_WindowEvent& e) {
  Stage* stage = app_.stage();
  Window* window = app_.window();
  if (!window) return;
  // The window's flags mirror the system before each window event; listeners may overwrite them.
  const bool wasFullscreen = window->fullscreen();
  const bool isFullscreen = window->systemFullscreen();
  // Both flags are refreshed before the dispatches below, so callbacks read the present state;
  // wasFullscreen keeps the old value for the comparison further down.
  window->setFullscreen(isFullscreen);
  window->setMinimized(window->systemMinimized());

  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      app_.guard([&] { stage->handleFocus(true); });
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Gamepad releases are not delivered while the window is away: let go of them now.
      app_.guard([&] { Gamepads::releaseAll(); });
      app_.guard([&] { stage->handleFocus(false); });
      break;
    case SDL_WINDOWEVENT_RESTORED:
      app_.guard([&] { Window::fire(window->onRestore); });
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      app_.guard([&] { Window::fire(window->onMaximize); });
      break;
    case SDL_WINDOWEVENT_CLOSE:
      app_.exit(0);
      return;
    default:
      break;
  }
  if (app_.exiting()) return;

  // The change is found by comparing the window's flag with the system's state, at whichever
  // window event comes first. onFullscreen fires on entering alone, handleFullScreenChanged both
  // ways.
  if (isFullscreen != wasFullscreen) {
    if (isFullscreen) app_.guard([&] { Window::fire(window->onFullscreen); });
    if (app_.exiting()) return;
    app_.guard([&] { stage->handleFullScreenChanged(); });
    if (app_.exiting()) return;
  }

  if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESIZED) {
    int w = 0, h = 0;
    window->drawableSize(w, h);
    int dw = 0, dh = 0;
    window->desktopSize(dw, dh);
    stage->setFullScreenSize(dw, dh);
    // One change can bring both events; once the stage has the new size, the second dispatches
    // nothing.
    if (w != stage->stageWidth() || h != stage->stageHeight())
      app_.guard([&] { stage->handleResize(w, h); });
  }
}

}  // namespace platform
