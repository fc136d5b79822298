#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <utility>

#include "engine/Key.h"
#include "platform/app/KeyCodes.h"

using kettrin::Key;

TEST(KeyNames, ConfigurationNamesGiveTheirCodesAndUnknownNamesZero) {
  const struct { const char* name; int32_t code; } rows[] = {
      {"X", 88}, {"NUMBER_0", 48}, {"NUMBER_9", 57}, {"LEFT", 37}, {"RIGHT", 39}, {"UP", 38}, {"DOWN", 40},
      {"NUMLOCK", 144}, {"NUMPAD", 21}, {"NUMPAD_ENTER", 108}, {"F15", 126}, {"COMMAND", 15},
      {"BACKQUOTE", 192}, {"QUOTE", 222}, {"ESCAPE", 27}, {"ENTER", 13},
      // Not configuration names: display texts, constant names, other case, empty.
      {"x", 0}, {"DIGIT_0", 0}, {"CAPS LOCK", 0}, {"", 0}, {"PAGE UP", 0}};
  for (const auto& r : rows) EXPECT_EQ(Key::keyFromName(r.name), r.code) << r.name;
  EXPECT_EQ(Key::keyboardNameMap().size(), 101u);
  EXPECT_EQ(Key::keyboardNameMap().keys().front(), "NUMBER_0");
  EXPECT_EQ(Key::keyboardNameMap().keys().back(), "QUOTE");
}

TEST(KeyNames, DisplayTextsOfCodes) {
  const struct { int32_t code; std::string text; } rows[] = {
      {88, "X"}, {65, "A"}, {90, "Z"}, {50, "2"}, {112, "F1"}, {122, "F11"}, {126, "F15"},
      {96, "NUMPAD 0"}, {97, "NUMPAD 1"}, {105, "NUMPAD 9"}, {20, "CAPS LOCK"}, {33, "PAGE UP"},
      {34, "PAGE DOWN"}, {8, "BACKSPACE"}, {46, "DELETE"}, {27, "ESCAPE"},
      // A key with a configuration name but no display text shows that name, not the
      // character of its code (which it does not type).
      {106, "NUMPAD MULTIPLY"}, {18, "ALTERNATE"}, {187, "EQUAL"}, {186, "SEMICOLON"}, {222, "QUOTE"},
      {144, "NUMLOCK"}, {219, "LEFTBRACKET"},
      // Codes no key has keep the character of the code.
      {0, std::string(1, '\0')}, {65 - 1, "@"}};
  for (const auto& r : rows) {
    auto t = Key::nameOfKey(r.code);
    ASSERT_TRUE(t.has_value()) << r.code;
    EXPECT_EQ(*t, r.text) << r.code;
  }
  for (int32_t none : {256, 7001, 10000, -1, -200}) EXPECT_FALSE(Key::nameOfKey(none).has_value()) << none;
}

// Above 255 only the codes the platform delivers for keys without a classic code have a text:
// 256 + the position of such a key, 768 + a character without a classic code. The same ranges
// also hold codes no key comes as (the key has its classic code), and those have none.
TEST(KeyNames, CodesAbove255HaveATextOnlyWhereAKeyComesAsThem) {
  constexpr int kPosition = 256, kCharacter = 768;
  // The keys as the platform delivers them, with their codes.
  const struct { SDL_Keycode sym; SDL_Scancode scancode; int32_t code; const char* text; } named[] = {
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, kPosition + SDL_SCANCODE_PRINTSCREEN, "PRINTSCREEN"},
      {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, kPosition + SDL_SCANCODE_SCROLLLOCK, "SCROLLLOCK"},
      {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, kPosition + SDL_SCANCODE_APPLICATION, "APPLICATION"},
      {SDLK_F16, SDL_SCANCODE_F16, kPosition + SDL_SCANCODE_F16, "F16"},
      // A punctuation key that a layout makes a dead key comes by its position.
      {SDLK_UNKNOWN, SDL_SCANCODE_LEFTBRACKET, kPosition + SDL_SCANCODE_LEFTBRACKET, "["},
      {0xE9, SDL_SCANCODE_2, kCharacter + 0xE9, "\u00C9"},
      {SDLK_DOLLAR, SDL_SCANCODE_RIGHTBRACKET, kCharacter + '$', "$"},
      {0x436, SDL_SCANCODE_SEMICOLON, kCharacter + 0x436, "\u0416"}};
  for (const auto& r : named) {
    EXPECT_EQ(platform::KeyCodes::fromSdl(r.sym, r.scancode), r.code) << r.text;
    EXPECT_EQ(Key::nameOfKey(r.code).value_or("(none)"), r.text) << r.code;
  }
  const int32_t none[] = {300,  // the space key's position: space comes as 32
                          kPosition + SDL_SCANCODE_A, kPosition + SDL_SCANCODE_Z, kPosition + SDL_SCANCODE_1,
                          kPosition + SDL_SCANCODE_0, kPosition + SDL_SCANCODE_RETURN, kPosition + SDL_SCANCODE_ESCAPE,
                          kPosition + SDL_SCANCODE_TAB, kPosition + SDL_SCANCODE_DELETE, kPosition + SDL_SCANCODE_F1,
                          kPosition + SDL_SCANCODE_F15, kPosition + SDL_SCANCODE_LEFT, kPosition + SDL_SCANCODE_KP_5,
                          kPosition + SDL_SCANCODE_LSHIFT, kPosition + SDL_SCANCODE_NUMLOCKCLEAR,
                          // Characters with a classic code come under it.
                          kCharacter + 'a', kCharacter + '1', kCharacter + ' ', kCharacter + ',', kCharacter};
  for (int32_t code : none) EXPECT_FALSE(Key::nameOfKey(code).has_value()) << code;
}

// Every key of a German and a French layout has a code the engine takes, one of its own, and a
// name: the configuration's where the key has one, else the character it types in upper case,
// or the platform's name of the key.
TEST(KeyNames, EveryKeyOfAGermanAndAFrenchLayoutHasACodeAndAName) {
  struct Row {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    const char* name;
  };
  const Row german[] = {
      {0xF6, SDL_SCANCODE_SEMICOLON, "\u00D6"},   {0xE4, SDL_SCANCODE_APOSTROPHE, "\u00C4"},
      {0xFC, SDL_SCANCODE_LEFTBRACKET, "\u00DC"}, {0xDF, SDL_SCANCODE_MINUS, "\u00DF"},
      {0xB4, SDL_SCANCODE_EQUALS, "\u00B4"},      {SDLK_CARET, SDL_SCANCODE_GRAVE, "^"},
      {SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, "+"}, {SDLK_HASH, SDL_SCANCODE_BACKSLASH, "#"},
      {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, "<"}, {SDLK_COMMA, SDL_SCANCODE_COMMA, "COMMA"},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, "PERIOD"}, {SDLK_MINUS, SDL_SCANCODE_SLASH, "MINUS"},
      {SDLK_z, SDL_SCANCODE_Y, "Z"},               {SDLK_y, SDL_SCANCODE_Z, "Y"},
      {SDLK_1, SDL_SCANCODE_1, "1"},               {SDLK_0, SDL_SCANCODE_0, "0"},
      {SDLK_MODE, SDL_SCANCODE_MODE, "MODESWITCH"}, {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, "APPLICATION"},
  };
  const Row french[] = {
      {0xF9, SDL_SCANCODE_APOSTROPHE, "\u00D9"},    {SDLK_SEMICOLON, SDL_SCANCODE_COMMA, "SEMICOLON"},
      {SDLK_DOLLAR, SDL_SCANCODE_RIGHTBRACKET, "$"}, {SDLK_ASTERISK, SDL_SCANCODE_BACKSLASH, "*"},
      {SDLK_COLON, SDL_SCANCODE_PERIOD, ":"},        {SDLK_EXCLAIM, SDL_SCANCODE_SLASH, "!"},
      {SDLK_COMMA, SDL_SCANCODE_M, "COMMA"},         {SDLK_m, SDL_SCANCODE_SEMICOLON, "M"},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, "&"},         {0xE9, SDL_SCANCODE_2, "\u00C9"},
      {SDLK_QUOTEDBL, SDL_SCANCODE_3, "\""},         {SDLK_QUOTE, SDL_SCANCODE_4, "QUOTE"},
      {SDLK_LEFTPAREN, SDL_SCANCODE_5, "("},         {SDLK_MINUS, SDL_SCANCODE_6, "MINUS"},
      {0xE8, SDL_SCANCODE_7, "\u00C8"},             {SDLK_UNDERSCORE, SDL_SCANCODE_8, "_"},
      {0xE7, SDL_SCANCODE_9, "\u00C7"},             {0xE0, SDL_SCANCODE_0, "\u00C0"},
      {SDLK_RIGHTPAREN, SDL_SCANCODE_MINUS, ")"},    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, "EQUAL"},
      {SDLK_CARET, SDL_SCANCODE_LEFTBRACKET, "^"},   {0xB2, SDL_SCANCODE_GRAVE, "\u00B2"},
      {SDLK_a, SDL_SCANCODE_Q, "A"},                 {SDLK_w, SDL_SCANCODE_Z, "W"},
      {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, "<"}, {SDLK_F16, SDL_SCANCODE_F16, "F16"},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, "PRINTSCREEN"}, {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, "KEYPAD ="},
  };
  for (const auto& [layout, rows] : {std::pair{"German", std::span<const Row>(german)},
                                     std::pair{"French", std::span<const Row>(french)}}) {
    SCOPED_TRACE(layout);
    std::map<int, std::string> codes;
    for (const Row& r : rows) {
      const int code = platform::KeyCodes::fromSdl(r.sym, r.scancode);
      EXPECT_GE(code, 0) << r.name;
      EXPECT_LE(code, 7000) << r.name << ": the engine takes it";
      auto [at, fresh] = codes.emplace(code, r.name);
      EXPECT_TRUE(fresh) << r.name << " has the code of " << at->second;
      EXPECT_EQ(Key::nameOfKey(code).value_or("(none)"), r.name) << "code " << code;
    }
  }
}
