#include "platform/app/KeyCodes.h"

#include <SDL_keyboard.h>

namespace platform {
namespace {

// Codes of keys identified by their keycode; -1 when the keycode has no classic code.
int fromKeycode(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return 65 + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return 48 + (sym - SDLK_0);
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 97 + (sym - SDLK_KP_1);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
  if (sym >= SDLK_F13 && sym <= SDLK_F15) return 124 + (sym - SDLK_F13);
  switch (sym) {
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_ENTER: return 108;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    case SDLK_LGUI: case SDLK_RGUI: return 15;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return -1;
  }
}

// The US-layout letter of a key position; 0 for the keys that are no letter key.
SDL_Keycode usLetterAt(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return SDLK_a + (scancode - SDL_SCANCODE_A);
  return 0;
}

// The first code point of the non-Latin scripts (Greek onwards).
constexpr int32_t kFirstNonLatin = 0x370;

// The upper-case form of a code point of the Latin, Greek, Cyrillic and Armenian letters that
// have a single one; any other code point stays.
int32_t upperOf(int32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';
  if (c == 0x17F) return 'S';
  // Latin Extended-A pairs: upper case on the even code points, or on the odd ones in the
  // two stretches that begin one later.
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149 && c != 0x130) {
    if (oddUpper) return c % 2 == 0 ? c - 1 : c;
    return c % 2 == 1 ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 32;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) {
    return c % 2 == 1 ? c - 1 : c;
  }
  if (c >= 0x4C1 && c <= 0x4CE) return c % 2 == 0 ? c - 1 : c;
  if (c >= 0x561 && c <= 0x586) return c - 48;
  return c;
}

std::string utf8(int32_t c) {
  std::string out;
  const auto u = static_cast<uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

// Whether a key position can come as 256 + its scancode: only when the key there has no
// classic code and types no character. The letter and digit positions type a character on
// every layout, and the keys of fixed meaning (Enter, Space, the arrows, the function keys,
// the keypad, the modifiers ...) always have their classic code; the punctuation positions
// come so where a layout makes them dead keys.
bool positionDelivered(int scancode) {
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return false;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) return false;
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_TAB:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_DELETE:
      return false;
    default:
      return fromKeycode(SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(scancode))) < 0;
  }
}

// Whether a character can come as 768 + its code point: only one that has no classic code.
bool characterDelivered(int32_t c) { return c > 0 && fromKeycode(static_cast<SDL_Keycode>(c)) < 0; }

}  // namespace

int KeyCodes::fromSdl(int32_t sym, int scancode) {
  const int code = fromKeycode(static_cast<SDL_Keycode>(sym));
  if (code >= 0) return code;
  if (sym > 0 && (sym & SDLK_SCANCODE_MASK) == 0) {
    // A letter of a non-Latin script (Cyrillic, Greek ...) on a letter key: that key's Latin
    // letter, as the US layout would name it, so that letter bindings work on such layouts.
    if (sym >= kFirstNonLatin) {
      if (const SDL_Keycode us = usLetterAt(scancode)) return fromKeycode(us);
    }
    // Any other key that types a character: the character's own code.
    if (sym <= kLastCode - kCharacterBase) return kCharacterBase + sym;
  }
  if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES) return kScancodeBase + scancode;
  return kUnmappedBase + scancode;
}

std::string KeyCodes::nameOf(int code) {
  if (code >= kCharacterBase && code <= kLastCode) {
    if (!characterDelivered(code - kCharacterBase)) return {};
    return utf8(upperOf(code - kCharacterBase));
  }
  if (code > kScancodeBase && code < kCharacterBase) {
    if (!positionDelivered(code - kScancodeBase)) return {};
    std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code - kScancodeBase));
    for (char& ch : name) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    }
    return name.empty() ? "KEY " + std::to_string(code - kScancodeBase) : name;
  }
  return {};
}

}  // namespace platform
