#pragma once
// What a window is made with. Fields that hold no value (std::nullopt) leave the choice to the
// platform: no position means centred.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

struct ContextAttributes {
  int antialiasing = 0;     // multisample count: 0 or 2 (dropped with a log line when refused)
  uint32_t background = 0;  // 0xRRGGBB, the stage colour
  int colorDepth = 32;
  bool depth = true;
  bool hardware = true;
  bool stencil = true;
  std::optional<std::string> type;
  bool vsync = true;
};

struct WindowAttributes {
  bool allowHighDPI = false;
  bool alwaysOnTop = false;
  bool borderless = false;
  std::optional<std::string> element;
  double frameRate = 60;
  bool fullscreen = false;
  int height = 480;
  bool hidden = false;
  bool maximized = false;
  bool minimized = false;
  std::map<std::string, std::string> parameters;
  bool resizable = true;
  std::string title;
  int width = 640;
  std::optional<int> x;
  std::optional<int> y;
  ContextAttributes context;
};

}  // namespace platform
