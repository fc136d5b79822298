/*
 * Checks how gamepad input ids turn into integer descriptors, that one id always yields one shared
 * descriptor, and that equality goes by the id's text.
 */
#include <gtest/gtest.h>

#include "engine/JoystickButton.h"

using kettrin::JoystickButton;

TEST(GamepadInputIds, ParseIntoDescriptors) {
  // The list holds the id's first number, then a kind: 0 axis, 1 hat, 2 button. An axis adds its
  // number and sign, so "0, -axis 5" gives {0, 0, 5, -1}.
  const struct { const char* id; std::vector<int32_t> a; } rows[] = {
      {"0, 3", {0, 2, 3}},          {"0, +axis 1", {0, 0, 1, 1}}, {"0, -axis 5", {0, 0, 5, -1}},
      {"0, up hat", {0, 1, 1, -1}}, {"0, down hat", {0, 1, 1, 1}}, {"0, left hat", {0, 1, 0, -1}},
      {"0, right hat", {0, 1, 0, 1}}, {"2, 10", {2, 2, 10}},     {"1, +axis 4", {1, 0, 4, 1}},
      {"0, sideways hat", {0, 1, 0, 0}}, {"hat", {0, 1, 0, 0}},  {"x, y", {0, 2, 0}},
      {"", {0, 2, 0}}};
  for (const auto& r : rows) {
    auto b = JoystickButton::fromID(r.id);
    EXPECT_EQ(b->a, r.a) << r.id;
    EXPECT_EQ(b->id, r.id);
  }
}

TEST(GamepadInputIds, OneDescriptorPerIdAndEqualityByText) {
  auto first = JoystickButton::fromID("0, 3");
  EXPECT_EQ(JoystickButton::fromID("0, 3").get(), first.get());
  // Only the text is set here.
  JoystickButton other;
  other.id = "0, 3";
  EXPECT_TRUE(first->equals(other));
  EXPECT_FALSE(first->equals(*JoystickButton::fromID("0, 4")));
  // A huge number saturates instead of overflowing.
  EXPECT_EQ(JoystickButton::fromID("0, 99999999999")->a[2], 2147483647);
}
