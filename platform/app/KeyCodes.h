#pragma once
// Classic desktop key codes from SDL key events. The code follows the keyboard layout (it comes
// from the SDL keycode); a letter of a non-Latin script falls back to the letter key at its
// position (the scancode); left and right modifiers share one code. A key with no classic code
// gets a code of its own that the engine takes (7000 at most): 768 + the code point of the
// character it types, or, for a key that types none, 256 + its scancode. A key that SDL does
// not know is 10000 + its scancode.
#include <cstdint>
#include <string>

namespace platform {

struct KeyCodes {
  static constexpr int kScancodeBase = 256;
  static constexpr int kCharacterBase = 768;
  static constexpr int kLastCode = 7000;
  static constexpr int kUnmappedBase = 10000;

  // `sym` is an SDL_Keycode, `scancode` an SDL_Scancode.
  static int fromSdl(int32_t sym, int scancode);
  // The name of a code of the platform's own ranges: the character in upper case (UTF-8), or
  // the platform's name of the key in upper case; empty for any other code, and for a code of
  // those ranges that no key comes as (256 + the position of a key with a classic code, 768 +
  // a character with one).
  static std::string nameOf(int code);
};

}  // namespace platform
