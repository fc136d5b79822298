#pragma once
// Classic desktop key codes from SDL key events. The code follows the keyboard layout (it comes
// from the SDL keycode); a key whose keycode is a non-Latin character falls back to the key at
// its position (the scancode); left and right modifiers share one code. Any other key is
// 10000 + its scancode.
#include <cstdint>

namespace platform {

struct KeyCodes {
  static constexpr int kUnmappedBase = 10000;

  // `sym` is an SDL_Keycode, `scancode` an SDL_Scancode.
  static int fromSdl(int32_t sym, int scancode);
};

}  // namespace platform
