#pragma once
// The window the window suites and benchmarks open: a fixed size and title, not resizable,
// frames not held back by vertical sync.
#include "platform/app/WindowAttributes.h"

namespace kettrin::testing {

inline platform::WindowAttributes testWindow(int width, int height, const char* title) {
  platform::WindowAttributes a;
  a.width = width;
  a.height = height;
  a.title = title;
  a.resizable = false;
  a.context.vsync = false;
  return a;
}

}  // namespace kettrin::testing
