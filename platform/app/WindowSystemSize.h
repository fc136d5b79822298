#pragma once
// The size a window really has on the window system. SDL takes a full screen it asked for as
// granted and reports the display's size at once, while without a window manager, or with one
// that refuses, the window keeps its size; and a size the window manager gives later may come
// with no SDL event. The X server knows the window's size.
struct SDL_Window;
union SDL_Event;

namespace platform {

// The window's size in pixels as the window system has it; false when the window system
// cannot tell (not X11), and then w and h are left as they were.
bool windowSystemSize(SDL_Window* window, int& w, int& h);
// Whether the event is the window system's report that a window's size or place changed (it
// comes whether or not SDL reports a change of its own).
bool windowSystemConfigured(const SDL_Event& e);

}  // namespace platform
