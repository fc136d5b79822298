// Classic key codes from SDL key events (no display needed).
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/app/EventPump.h"
#include "platform/app/KeyCodes.h"
#include "platform/app/KeyTimes.h"

namespace {

using platform::KeyCodes;

struct Row {
  SDL_Keycode sym;
  SDL_Scancode scancode;
  int code;
};

TEST(KeyCodes, ClassicTable) {
  const Row rows[] = {
      {SDLK_a, SDL_SCANCODE_A, 65},       {SDLK_m, SDL_SCANCODE_M, 77},
      {SDLK_z, SDL_SCANCODE_Z, 90},       {SDLK_0, SDL_SCANCODE_0, 48},
      {SDLK_1, SDL_SCANCODE_1, 49},       {SDLK_9, SDL_SCANCODE_9, 57},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96}, {SDLK_KP_1, SDL_SCANCODE_KP_1, 97},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 108},       {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},     {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
      {SDLK_F1, SDL_SCANCODE_F1, 112},    {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_F13, SDL_SCANCODE_F13, 124},  {SDLK_F15, SDL_SCANCODE_F15, 126},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, {SDLK_TAB, SDL_SCANCODE_TAB, 9},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_LGUI, SDL_SCANCODE_LGUI, 15},     {SDLK_RGUI, SDL_SCANCODE_RGUI, 15},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},   {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
      {SDLK_LALT, SDL_SCANCODE_LALT, 18},     {SDLK_RALT, SDL_SCANCODE_RALT, 18},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},   {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 20},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33}, {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
      {SDLK_END, SDL_SCANCODE_END, 35},       {SDLK_HOME, SDL_SCANCODE_HOME, 36},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},     {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},   {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 45}, {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 144},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186}, {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},         {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},       {SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},     {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
      {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(KeyCodes::fromSdl(row.sym, row.scancode), row.code) << SDL_GetScancodeName(row.scancode);
  }
}

TEST(KeyCodes, LayoutsNonLatinLettersAndOtherKeys) {
  const Row rows[] = {
      // The code follows the layout: on AZERTY the key at Q's place types A.
      {SDLK_a, SDL_SCANCODE_Q, 65},
      {SDLK_z, SDL_SCANCODE_W, 90},
      // A non-Latin letter on a letter key is named by its position.
      {0x0444, SDL_SCANCODE_A, 65},    // Cyrillic ef on the A key
      {0x03C9, SDL_SCANCODE_V, 86},    // Greek omega on the V key
      // Any other key that types a character: 768 + its code point.
      {0x0436, SDL_SCANCODE_SEMICOLON, 768 + 0x0436},  // Cyrillic zhe, on no letter key
      {0x00E9, SDL_SCANCODE_2, 768 + 0xE9},            // e-acute on the 2 key (AZERTY)
      {0x00E9, SDL_SCANCODE_NONUSBACKSLASH, 768 + 0xE9},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, 768 + '&'},
      // A key that types no character: 256 + the scancode.
      {SDLK_F16, SDL_SCANCODE_F16, 256 + SDL_SCANCODE_F16},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 256 + SDL_SCANCODE_PRINTSCREEN},
      {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, 256 + SDL_SCANCODE_KP_EQUALS},
      // A character past the engine's codes, a key SDL does not know.
      {0x3042, SDL_SCANCODE_3, 256 + SDL_SCANCODE_3},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 10000},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(KeyCodes::fromSdl(row.sym, row.scancode), row.code) << "keycode " << row.sym;
  }
}

// The X server's time of a key, on the platform clock: how long ago it was on the monotonic
// clock, wrapped at 32 bits; now when it is not within the last second.
TEST(KeyTimes, ServerTimesBecomeThePlatformClocksTimes) {
  struct Case {
    uint32_t server;
    uint64_t monotonic;
    int32_t now, arrival;
  };
  const Case cases[] = {
      {1000, 1050, 5000, 4950},
      {4294967276u, (uint64_t{1} << 32) + 10, 5000, 4970},  // across the wrap
      {1000, 1000, 5000, 5000},
      {1000, 2001, 5000, 5000},                             // more than a second ago
      {1100, 1050, 5000, 5000},                             // later than now
      {1000, 1050, 20, 20},                                 // before the clock began
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::KeyTimes::arrival(c.server, c.monotonic, c.now), c.arrival) << c.server;
  }
}

TEST(KeyCodes, Locations) {
  struct Loc {
    SDL_Keycode sym;
    int location;
  };
  for (const Loc row : {Loc{SDLK_a, 0}, Loc{SDLK_LSHIFT, 1}, Loc{SDLK_RSHIFT, 2}, Loc{SDLK_LCTRL, 1},
                        Loc{SDLK_RALT, 2}, Loc{SDLK_KP_5, 3}, Loc{SDLK_KP_ENTER, 3}, Loc{SDLK_RETURN, 0}}) {
    EXPECT_EQ(platform::EventPump::keyLocation(row.sym), row.location) << row.sym;
  }
}

}  // namespace
