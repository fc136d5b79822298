// Saves written on the save writer's worker: the call that saves returns at once, the outcome
// comes back on the main thread in a later frame, the disk always holds a whole file, and the
// end of the program waits for a save under way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/LocalStore.h"
#include "platform/store/SaveWriter.h"
#include "platform/app/Application.h"
#include "platform/runtime/Log.h"
#include "support/FileText.h"

using platform::LocalStore;
using platform::SaveWriter;
using platform::Value;
using platform::ValueMap;
namespace fs = std::filesystem;

namespace {

using FlushOutcome = std::optional<std::string>;

class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    // A dying run made afresh (a death test's) finds its parent's folder through the variable.
    const char* shared = std::getenv("SAVE_WRITER_TEST_ROOT");
    if (shared != nullptr) {
      base_ = shared;
    } else {
      const char* tmp = std::getenv("BRELLOW_TEST_TMP");
      base_ = fs::path(tmp ? tmp : "/tmp") / ("save-writer-" + std::to_string(::getpid()));
      ::setenv("SAVE_WRITER_TEST_ROOT", base_.c_str(), 1);
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = base_ / info->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    LocalStore::finishWrites();
    LocalStore::deliverWritten();
  }
  void TearDown() override {
    LocalStore::finishWrites();
    LocalStore::deliverWritten();
  }

  fs::path file(const std::string& name) const { return root_ / "brellow" / (name + ".json"); }
  static std::string read(const fs::path& p) { return testfile::readAll(p); }
  // The fields on disk, or nothing when there is no whole store file.
  std::optional<ValueMap> onDisk(const std::string& name) const { return LocalStore::decode(read(file(name))); }
  std::optional<int32_t> versionOnDisk(const std::string& name) const {
    auto fields = onDisk(name);
    if (!fields || fields->find("version") == nullptr) return std::nullopt;
    return fields->find("version")->intValue();
  }
  // A frame of the program: the writer has ended what it was given, the outcomes come back.
  static void nextFrame() {
    LocalStore::finishWrites();
    LocalStore::deliverWritten();
  }

  fs::path base_;
  fs::path root_;
};

// A save large enough that writing it takes a good while after the call that hands it over.
void fillLarge(LocalStore& s, int32_t version) {
  s.data().set("version", Value(version));
  s.data().set("payload", Value(std::string(32u << 20, static_cast<char>('a' + version % 26))));
}

TEST_F(Saving, TheSaveAnswersInALaterFrameAfterTheFileIsWhole) {
  LocalStore& s = LocalStore::open("later");
  s.data().set("version", Value(1));
  std::vector<FlushOutcome> outcomes;
  s.flushLater([&](const FlushOutcome& o) { outcomes.push_back(o); });
  EXPECT_TRUE(outcomes.empty()) << "answered within the call";
  // The values are the store's at once, and a load of the store counts it as saved.
  EXPECT_EQ(s.data().find("version")->intValue(), 1);
  EXPECT_TRUE(s.onDisk());
  LocalStore::finishWrites();
  EXPECT_EQ(versionOnDisk("later"), 1);
  EXPECT_TRUE(outcomes.empty()) << "answered before the frame's delivery";
  LocalStore::deliverWritten();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].has_value()) << *outcomes[0];
  LocalStore::deliverWritten();
  EXPECT_EQ(outcomes.size(), 1u) << "answered once";
}

TEST_F(Saving, TheFileHoldsTheValuesOfTheMomentOfTheSave) {
  LocalStore& s = LocalStore::open("snapshot");
  Value items = Value::list({Value(1)});
  s.data().set("version", Value(1));
  s.data().set("items", items);
  s.flushLater(nullptr);
  // Changed right after, before the writer is done: the file keeps what was saved.
  s.data().set("version", Value(2));
  items.list()->push_back(Value(2));
  nextFrame();
  auto fields = onDisk("snapshot");
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->find("version")->intValue(), 1);
  EXPECT_EQ(fields->find("items")->list()->size(), 1u);
}

TEST_F(Saving, OfTwoSavesInARowTheLaterIsOnDiskAndBothAnswerInOrder) {
  LocalStore& s = LocalStore::open("twice");
  std::vector<int> answered;
  for (int32_t v : {1, 2}) {
    fillLarge(s, v);
    s.flushLater([&answered, v](const FlushOutcome& o) {
      EXPECT_FALSE(o.has_value());
      answered.push_back(v);
    });
  }
  nextFrame();
  EXPECT_EQ(versionOnDisk("twice"), 2);
  EXPECT_EQ(answered, (std::vector<int>{1, 2}));
  // A save made now, after the writer is idle, from a completion or not, wins the same way.
  s.data().set("payload", Value("small"));
  s.data().set("version", Value(3));
  s.flushLater(nullptr);
  s.flush();
  EXPECT_EQ(versionOnDisk("twice"), 3);
}

TEST_F(Saving, ASaveMadeByACompletionAnswersInTheFrameAfter) {
  LocalStore& s = LocalStore::open("chained");
  s.data().set("version", Value(1));
  std::vector<int> answered;
  s.flushLater([&](const FlushOutcome&) {
    answered.push_back(1);
    s.data().set("version", Value(2));
    s.flushLater([&](const FlushOutcome&) { answered.push_back(2); });
  });
  nextFrame();
  EXPECT_EQ(answered, (std::vector<int>{1}));
  nextFrame();
  EXPECT_EQ(answered, (std::vector<int>{1, 2}));
  EXPECT_EQ(versionOnDisk("chained"), 2);
}

TEST_F(Saving, FailuresAnswerWithTheReasonInALaterFrameAndKeepTheOldFile) {
  LocalStore& s = LocalStore::open("failingLater");
  s.data().set("version", Value(1));
  s.flush();
  const std::string old = read(file("failingLater"));
  // The temporary file's place is taken by a folder: the write cannot start.
  fs::create_directories(root_ / "brellow" / (".failingLater.json.tmp-" + std::to_string(::getpid())) / "x");
  s.data().set("version", Value(2));
  std::vector<FlushOutcome> outcomes;
  auto record = [&](const FlushOutcome& o) { outcomes.push_back(o); };
  s.flushLater(record);
  // A name that has no file, and an empty store, which touches no disk.
  LocalStore& bad = LocalStore::open("no/file");
  bad.data().set("version", Value(1));
  bad.flushLater(record);
  LocalStore::open("emptyStore").flushLater(record);
  EXPECT_TRUE(outcomes.empty());
  nextFrame();
  ASSERT_EQ(outcomes.size(), 3u);
  ASSERT_TRUE(outcomes[0].has_value());
  EXPECT_NE(outcomes[0]->find(".failingLater.json.tmp-"), std::string::npos) << *outcomes[0];
  ASSERT_TRUE(outcomes[1].has_value());
  EXPECT_NE(outcomes[1]->find("no/file"), std::string::npos) << *outcomes[1];
  EXPECT_FALSE(outcomes[2].has_value());
  EXPECT_FALSE(fs::exists(file("emptyStore")));
  EXPECT_FALSE(LocalStore::open("emptyStore").onDisk());
  EXPECT_EQ(read(file("failingLater")), old);
}

// A writer killed at any moment of its saves leaves the old file or the new one, whole, and
// every field of the same save.
TEST_F(Saving, KilledAnywhereInItsSavesTheWriterLeavesAWholeFile) {
  const fs::path path = file("killed");
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveWriter writer;
      ValueMap fields;
      Value payload = Value::newList();
      for (int i = 0; i < 100000; ++i) payload.list()->push_back(Value(0));
      fields.set("version", Value(0));
      fields.set("payload", payload);
      for (int32_t version = round * 1000;; ++version) {
        fields.set("version", Value(version));
        for (Value& v : *payload.list()) v = Value(version);
        writer.write(path, LocalStore::encode(fields), nullptr);
        writer.finish();
        writer.deliver();
        if (version == round * 1000) {
          const char one = 1;
          if (::write(ready[1], &one, 1) != 1) ::_exit(2);
        }
      }
    }
    ::close(ready[1]);
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);  // one file is whole; later saves are under way
    std::this_thread::sleep_for(std::chrono::microseconds(round * 700));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    std::string reason;
    auto fields = LocalStore::decode(read(path), &reason);
    ASSERT_TRUE(fields.has_value()) << reason;
    const int32_t version = fields->find("version")->intValue();
    EXPECT_GE(version, round * 1000);
    const Value& payload = *fields->find("payload");
    ASSERT_EQ(payload.list()->size(), 100000u);
    for (const Value& v : *payload.list()) ASSERT_EQ(v.intValue(), version);
  }
}

// The end of the program, by std::exit or by the end of the frame loop, comes after the save
// handed over last is on disk.
TEST_F(Saving, TheProgramEndsAfterTheSaveUnderWay) {
  // The writer is a thread: the dying run starts afresh rather than forked.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LocalStore& s = LocalStore::open("atExit");
        fillLarge(s, 7);
        s.flushLater(nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(versionOnDisk("atExit"), 7);

  EXPECT_EXIT(
      {
        auto app = platform::Application::headless(64, 64);
        app->addFrameService([&app] {
          LocalStore& s = LocalStore::open("loopEnd");
          fillLarge(s, 9);
          s.flushLater(nullptr);
          app->exit(0);
        });
        const int code = app->exec();
        ::_exit(code);  // no exit handlers: what is on disk is the loop's doing
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(versionOnDisk("loopEnd"), 9);
}

}  // namespace
