// The bound on the size of the game's save file: the largest save the game can write is read,
// a save far larger than any the game writes (a keyboard configuration with a million extra
// entries) is moved aside unread with the store's line, its bytes kept. The stores here are
// named after the save ("mySave-..."), so that they have its bound and a first read of their
// own in this process.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Value.h"
#include "platform/store/LocalStore.h"
#include "scripts/GameState.h"
#include "support/FileText.h"
#include "support/scenario/Scenario.h"

namespace save_bound_test {

namespace fs = std::filesystem;
namespace game = scripts::game;
using kettrin::testing::Scenario;
using platform::LocalStore;
using platform::Value;

Value texts(const std::vector<std::string>& names) {
  Value list = Value::newList();
  for (const std::string& n : names) list.list()->push_back(Value(n));
  return list;
}

// The widest text a number takes in a save file.
const Value kWidestNumber(-DBL_MAX);
// The longest gamepad input id a saved configuration may hold (a device number of nine
// digits, an axis of the highest number), and as many bindings as a configuration is read with.
const std::string kLongestPad = "999999999, +axis 255";
constexpr std::size_t kMostPadBindings = 1024;

// The ten names the title's hidden unlock appends to "Items List" each time.
const std::vector<std::string> kUnlockNames = {"Knives", "Boots",  "Soles",  "Glove",  "Map",
                                               "Bosskey", "Fruit1", "Fruit2", "Fruit3", "Fruit4"};

// The save the game writes after its start-up, every game attribute at its widest: every number
// the widest number, every list of names holding every name it can, the controls' entries with
// every gamepad input of a configuration bound.
platform::ValueMap largestSave(Scenario& s, std::size_t unlocks) {
  platform::ValueMap fields = s.engine().gameAttributes;
  for (const auto& [name, value] : s.engine().gameAttributes) {
    if (value.isNumber()) fields.set(name, kWidestNumber);
  }
  std::vector<std::string> items = {"Map",  "Glove",   "Knives", "Boots",  "Soles",  "Key1", "Key2",
                                    "Key3", "Bosskey", "Fruit1", "Fruit2", "Fruit3", "Fruit4", "Dead"};
  for (std::size_t i = 0; i < unlocks; ++i) items.insert(items.end(), kUnlockNames.begin(), kUnlockNames.end());
  fields.set(game::attr::ITEMS_LIST, texts(items));
  fields.set(game::attr::LOCATION_LIST, texts({"C2"}));
  fields.set(game::attr::ACHIEVEMENTS_LIST,
             texts({game::achievement::SPIDER_STOMPER, game::achievement::STATUE_SHUNNER, game::achievement::DAREDEVIL,
                    game::achievement::DANGER_DODGER, game::achievement::FLEET_FEET, game::achievement::SPEED_RUNNER,
                    game::achievement::CREDITS}));
  const std::vector<std::string> controls = {"Up", "Down", "Left", "Right", "Shoot", "Jump", "Enter"};
  Value config = Value::newList(), padDefaults = Value::newList(), keys = Value::newList(), keyDefaults = Value::newList();
  for (std::size_t c = 0; c < controls.size(); ++c) {
    std::string pads;
    for (std::size_t i = c; i < kMostPadBindings; i += controls.size()) pads += (pads.empty() ? "" : "|") + kLongestPad;
    config.list()->push_back(Value(controls[c] + "/" + pads));
    padDefaults.list()->push_back(Value(pads));
    keys.list()->push_back(Value::list({Value(INT32_MIN)}));
    keyDefaults.list()->push_back(Value::list({Value(INT32_MIN)}));
  }
  fields.set("ControlConfig", config);
  fields.set("ControlDefault", padDefaults);
  fields.set("KeyboardConfig", keys);
  fields.set("KeyboardDefault", keyDefaults);
  return fields;
}

class SaveBound : public ::testing::Test {
 protected:
  void SetUp() override {
    // After the harness: it points the data folder at a folder of this process.
    scenario_ = std::make_unique<Scenario>(Scenario::Start{.scene = 4});
    scenario_->step(60);
    platform::log::setSink([this](const std::string& line, bool error) {
      if (error) errors_.push_back(line);
    });
  }
  void TearDown() override { platform::log::setSink({}); }

  // Opens a store of the save's kind first read from `text`.
  LocalStore& openFrom(const std::string& name, const std::string& text) {
    fs::create_directories(LocalStore::folder());
    { std::ofstream(LocalStore::folder() / (name + ".json"), std::ios::binary) << text; }
    return LocalStore::open(name);
  }

  std::unique_ptr<Scenario> scenario_;
  std::vector<std::string> errors_;
};

// The largest save the game writes stays far below the bound and is read whole.
TEST_F(SaveBound, TheLargestSaveTheGameWritesIsRead) {
  const std::string largest = LocalStore::encode(largestSave(*scenario_, 0));
  const std::string perUnlock = LocalStore::encode(largestSave(*scenario_, 1));
  const std::size_t unlockBytes = perUnlock.size() - largest.size();
  std::printf("the largest save: %zu bytes, and %zu for each repeated hidden unlock; the bound %ju bytes\n",
              largest.size(), unlockBytes, static_cast<std::uintmax_t>(game::MAX_SAVE_BYTES));
  EXPECT_LT(largest.size() * 50, game::MAX_SAVE_BYTES) << "a fiftyfold margin";
  EXPECT_GT((game::MAX_SAVE_BYTES - largest.size()) / unlockBytes, 20000u) << "room for 20,000 repeated unlocks";

  // With as many unlocks as fill the bound but for one, it is still read, every field of it.
  const std::size_t unlocks = (game::MAX_SAVE_BYTES - largest.size()) / unlockBytes - 1;
  const platform::ValueMap fields = largestSave(*scenario_, unlocks);
  const std::string text = LocalStore::encode(fields);
  ASSERT_LE(text.size(), game::MAX_SAVE_BYTES);
  LocalStore& store = openFrom(std::string(game::SAVE_NAME) + "-largest", text);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_TRUE(store.onDisk());
  EXPECT_EQ(store.data().keys(), fields.keys());
  const Value* items = store.data().find(game::attr::ITEMS_LIST);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->list()->size(), 14 + 10 * unlocks);
}

// A save of 17 MB is not read: it is moved aside with the store's line, its bytes kept for the
// player, and the game starts without it.
TEST_F(SaveBound, AHugeSaveIsMovedAsideUnreadAndKept) {
  platform::ValueMap fields = scenario_->engine().gameAttributes;
  Value keys = Value::newList();
  for (const int32_t code : {38, 40, 37, 39, 67, 88, 13}) keys.list()->push_back(Value::list({Value(code)}));
  for (int i = 0; i < 1000000; ++i) keys.list()->push_back(Value::list({Value(88)}));
  fields.set("KeyboardConfig", keys);
  const std::string text = LocalStore::encode(fields);
  ASSERT_GT(text.size(), 16u << 20);
  const std::string name = std::string(game::SAVE_NAME) + "-huge";
  const fs::path file = LocalStore::folder() / (name + ".json");
  LocalStore& store = openFrom(name, text);
  EXPECT_TRUE(store.data().empty()) << "nothing of it was read";
  EXPECT_FALSE(store.onDisk());
  EXPECT_FALSE(fs::exists(file));
  ASSERT_EQ(errors_.size(), 1u);
  const std::string& line = errors_.front();
  EXPECT_NE(line.find("Save store \"" + name + "\": " + file.string() + " cannot be read (it is " +
                      std::to_string(text.size()) + " bytes, more than the " + std::to_string(game::MAX_SAVE_BYTES) +
                      " a store of its kind may take); moved to "),
            std::string::npos)
      << line;
  const std::string aside = line.substr(line.find("moved to ") + 9, line.find(", starting empty") - line.find("moved to ") - 9);
  ASSERT_TRUE(fs::exists(aside)) << aside;
  EXPECT_TRUE(testfile::readAll(aside) == text) << "the player's file is kept as it was";
  fs::remove(aside);
}

}  // namespace save_bound_test
