#pragma once
// What a window manager does to a window, done by a test on the X display: giving the window a
// size and place of its own (a tiling manager, a full screen granted), and reading the size the
// X server has for it. No window manager runs under the test display, so a full screen the
// program asks for is not granted unless the test grants it.
struct SDL_Window;

namespace kettrin::testing {

// Moves and resizes the window on the server, as a window manager would; false off X11.
bool giveWindowGeometry(SDL_Window* window, int x, int y, int width, int height);
// The window's size on the server; false off X11.
bool serverWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace kettrin::testing
