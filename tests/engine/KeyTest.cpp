#include <gtest/gtest.h>

#include "engine/Key.h"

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
      {106, "j"}, {18, std::string(1, '\x12')}, {187, std::string(1, static_cast<char>(187))}, {0, std::string(1, '\0')}};
  for (const auto& r : rows) {
    auto t = Key::nameOfKey(r.code);
    ASSERT_TRUE(t.has_value()) << r.code;
    EXPECT_EQ(*t, r.text) << r.code;
  }
  for (int32_t none : {256, 300, 7000, -1, -200}) EXPECT_FALSE(Key::nameOfKey(none).has_value()) << none;
}
