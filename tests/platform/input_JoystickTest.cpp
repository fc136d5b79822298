/*
 * Feeds input to joysticks by hand and records what their signals report. Listeners append to a
 * local list, which is then compared in order. The set of devices is shared by the whole process,
 * so the fixture empties it after each test and no id carries over to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/input/Joystick.h"

using platform::Joystick;

namespace {

class Gamepads : public ::testing::Test {
 protected:
  void TearDown() override { Joystick::disconnectAll(); }
};

TEST_F(Gamepads, IdsAreTheLowestFreeSmallIntegers) {
  std::vector<int> announced;
  auto l = Joystick::onConnect().add([&](Joystick* j) { announced.push_back(j->id()); });
  Joystick* a = Joystick::connect("a", 6, 11, 1);
  Joystick* b = Joystick::connect("b", 2, 4, 0);
  Joystick::connect("c", 0, 0, 0);
  EXPECT_EQ(a->id(), 0);
  EXPECT_EQ(b->id(), 1);
  EXPECT_EQ(b->name(), "b");
  EXPECT_EQ(b->numAxes(), 2);
  EXPECT_EQ(b->numButtons(), 4);
  EXPECT_EQ(b->numHats(), 0);
  b->disconnect();
  EXPECT_EQ(Joystick::byId(1), nullptr);
  EXPECT_EQ(Joystick::connect("d", 0, 0, 0)->id(), 1);
  // 1 appears twice: the second device gave it up on disconnecting and the fourth took it.
  EXPECT_EQ(announced, (std::vector<int>{0, 1, 2, 1}));
  std::vector<int> ids;
  for (Joystick* j : Joystick::devices()) ids.push_back(j->id());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
  // The signal outlives this test, while the listener refers to a local vector.
  Joystick::onConnect().remove(l);
}

TEST_F(Gamepads, AxisValuesAreClampedAndNaNIsRest) {
  Joystick* j = Joystick::connect("pad", 2, 0, 0);
  std::vector<double> seen;
  j->onAxisMove.add([&](int, double v) { seen.push_back(v); });
  for (double v : {0.5, 1.5, -3.0, std::numeric_limits<double>::quiet_NaN()}) j->axisMove(0, v);
  EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, -1.0, 0.0}));
}

TEST_F(Gamepads, DisconnectReleasesHeldInputsBeforeItIsReported) {
  Joystick* j = Joystick::connect("pad", 2, 4, 1);
  std::vector<std::string> seen;
  j->onButtonUp.add([&](int b) { seen.push_back("up " + std::to_string(b)); });
  j->onAxisMove.add([&](int a, double v) { seen.push_back("axis " + std::to_string(a) + " " + std::to_string(v)); });
  j->onHatMove.add([&](int h, int p) { seen.push_back("hat " + std::to_string(h) + " " + std::to_string(p)); });
  j->onDisconnect.add([&] { seen.push_back("gone"); });
  j->buttonDown(2);
  j->buttonDown(6);  // beyond the reported count: still tracked
  j->buttonUp(2);
  j->buttonDown(1);
  j->axisMove(1, -0.5);
  j->hatMove(0, Joystick::HAT_UP | Joystick::HAT_LEFT);
  // Drops the events of the setup, so what follows comes from the disconnect alone.
  seen.clear();
  j->disconnect();
  // Button 2 was already up and is not released again. The held buttons come in ascending order,
  // then the axis, then the hat, with the disconnect last.
  EXPECT_EQ(seen, (std::vector<std::string>{"up 1", "up 6", "axis 1 0.000000", "hat 0 0", "gone"}));
  EXPECT_TRUE(Joystick::devices().empty());
}

}  // namespace
