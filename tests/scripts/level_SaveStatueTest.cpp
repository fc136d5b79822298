// The save statue: not ready for 1500 ms, then a touch with Down held saves the game with
// the statue's number and full health, and brings the player back below the statue; the
// first touch also sets the respawn position. A save written this way loads back whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "platform/store/LocalStore.h"
#include "support/FileText.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using kettrin::testing::textList;
using platform::Value;

namespace save_statue_test {

// Statue 1 of scene 9 stands at (2672, -68); its player point is 228 pixels lower.
constexpr double kStatueX = 2672, kStatueY = -68, kStandY = kStatueY + 228;
constexpr int kStatue = 627, kBanner = 635;

TEST(SaveStatue, SavesWithItsNumberAndBringsThePlayerBackBelowIt) {
  Scenario s({.scene = 9,
              .attributes = {{"Player Health", Value(2)}, {"Items List", textList({"Key1"})},
                             {"Saving Statue Number", Value(0)}, {"Respawn X", Value(0)}, {"Respawn Y", Value(0)}},
              .player = {{kStatueX, kStandY}}});
  Actor* statue = s.actor(kStatue);
  ASSERT_NE(statue, nullptr);
  Script::loopSoundOnChannel(Script::getSound(498), 1);
  // The camera on the statue, as the player's camera would keep it.
  s.engine().moveCamera(kStatueX, 160);
  s.step(2);
  EXPECT_EQ(s.attribute("Respawn X"), Value(kStatueX)) << "the first touch, without Down";
  EXPECT_EQ(s.attribute("Respawn Y"), Value(kStandY));
  EXPECT_EQ(statue->getAnimation(), "Off");

  s.hold("Down", 20);
  EXPECT_NE(s.actor(480), nullptr) << "not ready during the first 1500 ms";
  EXPECT_EQ(s.attribute("Saving Statue Number"), Value(0));
  s.step(152 - s.steps());
  EXPECT_EQ(statue->getAnimation(), "Idle");

  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) == nullptr; }, 5));
  s.release("Down");
  const int touched = s.steps();
  EXPECT_EQ(s.attribute("Saving Statue Number"), Value(1));
  EXPECT_EQ(statue->getAnimation(), "Prompt");
  EXPECT_TRUE(s.engine().channels[1]->paused);

  s.step(touched + 101 - s.steps());
  // The statue gives health 7, which the hearts display holds to its 3 hearts (no life fruits).
  EXPECT_EQ(s.attribute("Player Health"), Value(3));
  EXPECT_EQ(statue->getAnimation(), "Saving");
  EXPECT_EQ(s.sounds().back().soundID, 637);
  EXPECT_EQ(s.sounds().back().channel, 2);
  Actor* banner = s.actor(kBanner);
  ASSERT_NE(banner, nullptr);
  EXPECT_NEAR(banner->getY(), Script::getScreenY() + 32, 0.5);
  EXPECT_FALSE(s.saved().has_value()) << "saved only 4000 ms after the touch";

  s.step(touched + 401 - s.steps());
  std::optional<platform::ValueMap> saved = s.saved();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved->find("Saving Statue Number"), Value(1));
  EXPECT_EQ(*saved->find("Player Health"), Value(3));
  for (const auto& [name, value] : s.engine().gameAttributes) {
    const Value* kept = saved->find(name);
    ASSERT_NE(kept, nullptr) << name;
    EXPECT_EQ(kept->toString(), value.toString()) << name;
  }
  EXPECT_EQ(s.actor(kBanner), nullptr);
  EXPECT_FALSE(s.engine().channels[1]->paused);
  EXPECT_EQ(statue->getAnimation(), "Off");
  Actor* player = s.actor(480);
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR(player->getX(), kStatueX, 0.5);
  EXPECT_NEAR(player->getY(), kStandY, 1.5);
  EXPECT_EQ(player->getLayer(), s.engine().getLayerByOrder(1)) << "the middle layer";
  s.step(500);
  EXPECT_EQ(statue->getAnimation(), "Idle");

  // Loading the save back restores every game attribute it holds.
  s.setAttribute("Player Health", Value(1));
  s.setAttribute("Saving Statue Number", Value(5));
  s.setAttribute("Items List", textList({}));
  bool loaded = false;
  Script::loadGame("mySave", [&](bool ok) { loaded = ok; });
  EXPECT_TRUE(loaded);
  for (const auto& [name, value] : *saved) {
    EXPECT_EQ(s.attribute(name).toString(), value.toString()) << name;
  }
  EXPECT_EQ(s.attribute("Saving Statue Number"), Value(1));
}

// Down held from the touch through the save and long after: one save, and the player the
// statue brings back stays in play; Down let go and pressed again uses the statue at once.
TEST(SaveStatue, DownHeldThroughTheSaveLeavesThePlayerInPlayUntilAFreshDown) {
  Scenario s({.scene = 9, .attributes = {{"Saving Statue Number", Value(0)}}, .player = {{kStatueX, kStandY}}});
  Actor* statue = s.actor(kStatue);
  ASSERT_NE(statue, nullptr);
  s.engine().moveCamera(kStatueX, 160);
  s.step(160);
  const auto saves = [&] {
    int n = 0;
    for (const Scenario::SoundPlayed& p : s.sounds()) n += p.soundID == 637;
    return n;
  };
  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) == nullptr; }, 5)) << "the statue takes the player";
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) != nullptr; }, 450)) << "and brings one back after the save";
  Actor* player = s.actor(480);
  EXPECT_TRUE(s.saved().has_value());
  // Ten seconds more with Down held: more than two whole save cycles.
  for (int i = 0; i < 1000; ++i) {
    s.step();
    ASSERT_TRUE(player->isAlive()) << "taken again " << i * 10 << " ms after it came back";
  }
  EXPECT_EQ(s.actor(480), player) << "the same player, in play";
  EXPECT_EQ(saves(), 1) << "one save";
  EXPECT_TRUE(Script::isKeyDown("Down")) << "still a held key";

  s.release("Down");
  s.step(5);
  EXPECT_TRUE(player->isAlive()) << "letting go takes nothing";
  s.press("Down");
  ASSERT_TRUE(s.stepUntil([&] { return !player->isAlive(); }, 5)) << "a fresh Down uses the statue";
  EXPECT_EQ(statue->getAnimation(), "Prompt");
  s.release("Down");
  ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) != nullptr; }, 450));
  EXPECT_EQ(saves(), 2) << "the second save";
}

TEST(SaveStatue, ADisabledStatueNeitherSavesNorSetsTheRespawnPosition) {
  Scenario s({.scene = 9, .attributes = {{"Respawn X", Value(0)}}, .player = {{kStatueX, kStandY}}});
  Actor* statue = s.actor(kStatue);
  statue->disableBehavior("Saving Statue Behavior");
  s.engine().moveCamera(kStatueX, 160);
  s.step(160);
  s.hold("Down", 10);
  EXPECT_NE(s.actor(480), nullptr);
  EXPECT_EQ(s.attribute("Respawn X"), Value(0));
}

// The program quits in the very step the statue hands its save over: the new save is on disk.
TEST(SaveStatue, AQuitRightAfterTheSaveFindsTheNewSaveOnDisk) {
  namespace fs = std::filesystem;
  // The save writer is a thread: the quitting run starts afresh rather than forked. Its data
  // folder is named by its own process number, so both runs keep theirs under one root.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* earlier = std::getenv("BRELLOW_TEST_TMP");
  const std::string kept = earlier != nullptr ? earlier : "";
  if (std::getenv("STATUE_QUIT_ROOT") == nullptr) {
    const fs::path root = fs::path(earlier != nullptr ? earlier : "/tmp") / ("statue-quit-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    ::setenv("STATUE_QUIT_ROOT", root.c_str(), 1);
  }
  const fs::path root = std::getenv("STATUE_QUIT_ROOT");
  ::setenv("BRELLOW_TEST_TMP", root.c_str(), 1);
  const fs::path own = root / ("scenario-data-" + std::to_string(::getpid()));
  {
    Scenario s({.scene = 9,
                .attributes = {{"Saving Statue Number", Value(0)}},
                .player = {{kStatueX, kStandY}}});
    s.engine().moveCamera(kStatueX, 160);
    s.step(160);
    s.press("Down");
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(480) == nullptr; }, 5));
    s.release("Down");
    // A large game attribute, so that writing the save takes a while after the step.
    s.setAttribute("Quit Test Padding", Value(std::string(32u << 20, 'p')));
    platform::ValueMap& store = platform::LocalStore::open("mySave").data();
    EXPECT_EXIT(
        {
          for (int i = 0; i < 500 && store.find("Saving Statue Number") == nullptr; ++i) s.step();
          Script::exitGame();
        },
        ::testing::ExitedWithCode(0), "");
  }
  // The quitting run's folder is the other one under the root.
  std::optional<platform::ValueMap> saved;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.path() == own || entry.path().filename().string().rfind("scenario-data-", 0) != 0) continue;
    saved = platform::LocalStore::decode(testfile::readAll(entry.path() / "brellow" / "mySave.json"));
  }
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved->find("Saving Statue Number"), Value(1));
  EXPECT_EQ(*saved->find("Player Health"), Value(3));
  EXPECT_EQ(saved->find("Quit Test Padding")->text().size(), 32u << 20);
  if (earlier != nullptr) {
    ::setenv("BRELLOW_TEST_TMP", kept.c_str(), 1);
  } else {
    ::unsetenv("BRELLOW_TEST_TMP");
  }
  fs::remove_all(root);
}

}  // namespace save_statue_test
