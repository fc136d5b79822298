// The game's save through the scripting interface: every game attribute into a named store
// and back, only what the game knows and of its own kind, with the flush reported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "platform/store/LocalStore.h"
#include "support/BehaviorEngine.h"
#include "support/FileText.h"
#include "support/BehaviorLog.h"

using kettrin::Engine;
using kettrin::behavior::Script;
using kettrin::testing::BehaviorEngine;
using kettrin::testing::BehaviorLog;
using platform::LocalStore;
using platform::Value;
namespace fs = std::filesystem;

namespace {

class GameSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // A dying run made afresh (a death test's) saves in its parent's folder.
    if (std::getenv("BEHAVIOR_SAVE_TEST_ROOT") == nullptr) {
      const char* base = std::getenv("BRELLOW_TEST_TMP");
      const fs::path root = fs::path(base ? base : "/tmp") / ("behavior-save-" + std::to_string(::getpid()));
      ::setenv("BEHAVIOR_SAVE_TEST_ROOT", root.c_str(), 1);
    }
    root_ = std::getenv("BEHAVIOR_SAVE_TEST_ROOT");
    fs::create_directories(root_);
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    platform::LocalStore::finishWrites();
    fs::remove_all(root_);
  }

  // A store name of this test's own: stores live for the whole run.
  static std::string storeName(const char* what) {
    return std::string("behavior-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what;
  }
  Value attribute(const char* name) const {
    const Value* v = engine.gameAttributes.find(name);
    return v ? *v : Value();
  }

  // The frame after the writes: the writer has ended them and their outcomes come back.
  static void nextFrame() {
    LocalStore::finishWrites();
    LocalStore::deliverWritten();
  }

  fs::path root_;
  BehaviorEngine fixture;
  Engine& engine = *fixture.engine;
  std::vector<bool> calls;
  Script::FlushCallback record = [this](bool ok) { calls.push_back(ok); };
};

TEST_F(GameSave, RoundTripKeepsIntApartFromFloatAndCopiesLists) {
  const std::string name = storeName("save");
  Script::saveGame(name, record);
  nextFrame();
  EXPECT_EQ(calls, (std::vector<bool>{true}));

  platform::ListPtr before = attribute("Items").list();
  ASSERT_TRUE(before);
  Script::setGameAttribute("Lives", Value(9.5));
  Script::setGameAttribute("Items", Value::list({Value(1)}));
  Script::loadGame(name, record);
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
  ASSERT_TRUE(attribute("Lives").isInt());
  EXPECT_EQ(attribute("Lives").intValue(), 3);
  ASSERT_TRUE(attribute("Speed").isFloat());
  EXPECT_EQ(attribute("Speed").number(), 1.5);
  platform::ListPtr after = attribute("Items").list();
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->size(), before->size());
  for (std::size_t i = 0; i < after->size(); ++i) EXPECT_TRUE((*after)[i] == (*before)[i]);
  // The loaded list is no object of the store's either.
  EXPECT_NE(after, LocalStore::open(name).data().find("Items")->list());
}

TEST_F(GameSave, ATamperedSaveLoadsOnlyWhatIsValid) {
  BehaviorLog log;
  const std::string name = storeName("tampered");
  LocalStore& store = LocalStore::open(name);
  store.data().set("Lives", Value("many"));                    // wrong kind
  store.data().set("Unknown", Value(5));                       // no such game attribute
  store.data().set("Items", Value::newMap());                  // a map for a list
  store.data().set("Speed", Value(2));                         // a number for a number
  store.data().set("Name", Value("Zed"));                      // fine
  store.data().set("Options", Value::list({Value::newList()}));  // nested garbage of another kind
  store.flush();

  Script::loadGame(name, record);
  EXPECT_EQ(calls, (std::vector<bool>{true}));
  EXPECT_EQ(attribute("Lives").intValue(), 3);
  EXPECT_TRUE(attribute("Unknown").isNull());
  EXPECT_TRUE(attribute("Items").isList());
  EXPECT_EQ(attribute("Speed").number(), 2);
  EXPECT_EQ(attribute("Name").text(), "Zed");
  EXPECT_TRUE(attribute("Options").isMap());
  EXPECT_TRUE(log.has("Not loading saved value Unknown: the game has no such attribute"));
  // Values of the wrong kind reach the error stream, which release builds keep, with the
  // save's name; an entry the game does not know (a script's own value) is no fault.
  const std::string save = "Save \"" + name + "\": ";
  EXPECT_EQ(log.errors(), (std::vector<std::string>{
                              save + "not loading saved value Lives: it is of another kind than the attribute",
                              save + "not loading saved value Items: it is of another kind than the attribute",
                              save + "not loading saved value Options: it is of another kind than the attribute",
                          }));
}

TEST_F(GameSave, AMissingStoreReportsFalseAndChangesNothing) {
  Script::setGameAttribute("Lives", Value(8));
  Script::loadGame(storeName("never"), record);
  EXPECT_EQ(calls, (std::vector<bool>{false}));
  EXPECT_EQ(attribute("Lives").intValue(), 8);
}

TEST_F(GameSave, ActorsAreNotSavedAndBadStoreNamesFailTheFlush) {
  BehaviorLog log;
  auto actor = std::make_unique<kettrin::models::Actor>(
      &engine, 1, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr, false, false, false, false,
      kettrin::models::ActorShape{}, true, false, kettrin::models::PhysicsMode::SIMPLE_PHYSICS);
  Script::setGameAttribute("Who", Value(actor.get()));
  const std::string name = storeName("actors");
  Script::saveGame(name, record);
  nextFrame();
  EXPECT_EQ(calls, (std::vector<bool>{true}));
  EXPECT_EQ(LocalStore::open(name).data().find("Who"), nullptr);
  EXPECT_NE(LocalStore::open(name).data().find("Lives"), nullptr);
  EXPECT_TRUE(log.has("Not saving game attribute Who: it holds no data"));

  // A name that could leave the store folder is kept in memory only: the flush fails.
  Script::saveGame("../escape", record);
  nextFrame();
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(fs::exists(root_ / "escape.json"));
}

TEST_F(GameSave, TheSaveAnswersInALaterFrameOnlyWhileItsSceneLasts) {
  const std::string name = storeName("later");
  Script::saveGame(name, record);
  EXPECT_TRUE(calls.empty()) << "answered within the step that saved";
  // Loading right after the save finds the saved values, written or not.
  Script::setGameAttribute("Lives", Value(4));
  Script::saveGame(name, record);
  Script::setGameAttribute("Lives", Value(1));
  Script::loadGame(name, nullptr);
  EXPECT_EQ(attribute("Lives").intValue(), 4);
  nextFrame();
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));

  // The scene that saved ends before the answer: its scripts are gone, nothing is called.
  if (engine.tasks == nullptr) engine.tasks = std::make_shared<Engine::TaskList>();
  Script::saveGame(name, record);
  engine.tasks = std::make_shared<Engine::TaskList>();
  nextFrame();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(GameSave, FailingSavesLogTheReasonWhenTheyAnswer) {
  BehaviorLog log;
  auto failures = [&log] {
    int n = 0;
    for (const std::string& m : log.messages()) n += m.rfind("Error: Failed to flush save file: ", 0) == 0 ? 1 : 0;
    return n;
  };
  Script::saveGame("../escape", record);
  Script::saveData("../escape", "key", Value(1), record);
  EXPECT_EQ(failures(), 0);
  nextFrame();
  EXPECT_EQ(calls, (std::vector<bool>{false, false}));
  EXPECT_EQ(failures(), 2);
}

TEST_F(GameSave, QuittingTheGameWaitsForTheSaveUnderWay) {
  // The save writer is a thread: the dying run starts afresh rather than forked.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string name = storeName("quit");
  const fs::path file = root_ / "brellow" / (name + ".json");
  EXPECT_EXIT(
      {
        // Large enough to be still under way when the game quits.
        Script::setGameAttribute("Name", Value(std::string(32u << 20, 'z')));
        Script::saveGame(name, nullptr);
        Script::exitGame();
      },
      ::testing::ExitedWithCode(0), "");
  const std::string text = testfile::readAll(file);
  auto fields = LocalStore::decode(text);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->find("Name")->text().size(), 32u << 20);
}

TEST_F(GameSave, SingleValues) {
  const std::string name = storeName("data");
  Script::saveData(name, "best", Value(12.5), record);
  Script::saveData(name, "empty", Value(), record);
  nextFrame();
  EXPECT_EQ(calls, (std::vector<bool>{true, true}));
  EXPECT_EQ(Script::loadData(name, "best", record).number(), 12.5);
  EXPECT_TRUE(Script::checkData(name, "best"));
  EXPECT_FALSE(Script::checkData(name, "empty"));
  EXPECT_FALSE(Script::checkData(name, "absent"));
}

}  // namespace
