/*
 * Checks that LocalStore brings typed values back unchanged from its JSON files and copes with bad
 * names, damaged files, failed writes and killed processes. The fixture points XDG_DATA_HOME at a
 * fresh folder and collects the log, so a test can compare the store's answers with the files on
 * disk and the messages written. Some tests work on encode() and decode() alone; others go through
 * open(), data() and flush(). Because a store stays open for the life of its process, tests that
 * need a restart or a sudden death fork a child and inspect what it left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/LocalStore.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

using platform::LocalStore;
using platform::Value;
using platform::ValueMap;
namespace fs = std::filesystem;

namespace {

// Every test gets its own data folder; store names are unique per test because open() keeps
// one store per name for the whole process.
class Store : public ::testing::Test {
 protected:
  // The process id in the path keeps test programs running side by side out of each other's
  // folders, and the test's name separates the tests within one program.
  void SetUp() override {
    const char* base = std::getenv("BRELLOW_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(base ? base : "/tmp") / ("localstore-" + std::to_string(::getpid())) / info->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    // The sink holds the fixture's this pointer, so TearDown() has to remove it before the fixture
    // is destroyed.
    platform::log::setSink([this](const std::string& l, bool) { log_.push_back(l); });
    // No save of another test is being written when a test forks.
    LocalStore::finishWrites();
  }
  void TearDown() override { platform::log::setSink({}); }

  fs::path folder() const { return root_ / "brellow"; }
  fs::path file(const std::string& name) const { return folder() / (name + ".json"); }
  // A file that cannot be opened reads as an empty string, which decode() refuses, so a missing
  // file still shows up as a failure in the tests that decode it.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path root_;
  std::vector<std::string> log_;
};

// The map gets "z" before "a", so a writer that sorted its keys would be noticed. Value(1) beside
// Value(1.0) does the same for a writer that merged whole floats with ints.
Value nested() {
  Value inner = Value::newMap();
  inner.map()->set("z", Value(1));
  inner.map()->set("a", Value(2.0));
  Value list = Value::list({Value(1), Value(1.0), Value("x"), Value(), inner, Value::list({Value(true)})});
  return list;
}

// Kinds, order and exact values, compared strictly (Int is not Float).
void expectSame(const Value& a, const Value& b, const std::string& where) {
  // The kinds have to agree first, since the branches below use the accessors of a's kind on b as
  // well. A failed ASSERT leaves just this call; the caller carries on with its next element.
  ASSERT_EQ(a.kind(), b.kind()) << where;
  switch (a.kind()) {
    case Value::Kind::Float:
      // NaN is unequal even to itself, so it needs a test of its own.
      if (std::isnan(a.floatValue())) {
        EXPECT_TRUE(std::isnan(b.floatValue())) << where;
      } else {
        EXPECT_EQ(a.floatValue(), b.floatValue()) << where;
        // -0.0 == 0.0 is true, so a lost minus sign shows only in the sign bit.
        EXPECT_EQ(std::signbit(a.floatValue()), std::signbit(b.floatValue())) << where;
      }
      break;
    case Value::Kind::List:
      // Checked before the loop, which indexes b with a's positions.
      ASSERT_EQ(a.list()->size(), b.list()->size()) << where;
      for (std::size_t i = 0; i < a.list()->size(); ++i)
        expectSame((*a.list())[i], (*b.list())[i], where + "[" + std::to_string(i) + "]");
      break;
    case Value::Kind::Map: {
      // Compares names and their order at once, and makes sure that the find() below has something
      // to return for the keys of a.
      ASSERT_EQ(a.map()->keys(), b.map()->keys()) << where;
      for (const auto& [k, v] : *a.map()) expectSame(v, *b.map()->find(k), where + "." + k);
      break;
    }
    default: EXPECT_TRUE(platform::sameAs(a, b)) << where << ": " << a.toString() << " vs " << b.toString();
  }
}

}  // namespace

TEST_F(Store, EncodingRoundTripKeepsKindsValuesAndOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ValueMap fields;
  // The rows sit at the edges of the format: the lowest int32, 5e-324 as the smallest positive
  // double, a text with a zero byte whose length 4 must be given explicitly, and a field whose
  // name is empty.
  const std::vector<std::pair<std::string, Value>> rows = {
      {"int", Value(3)},
      {"float whole", Value(3.0)},
      {"int min", Value(std::numeric_limits<int32_t>::min())},
      {"float tenth", Value(0.1)},
      {"float tiny", Value(5e-324)},
      {"float max", Value(std::numeric_limits<double>::max())},
      {"negative zero", Value(-0.0)},
      {"nan", Value(nan)},
      {"infinity", Value(inf)},
      {"minus infinity", Value(-inf)},
      {"true", Value(true)},
      {"false", Value(false)},
      {"null", Value()},
      {"text", Value("quote \" backslash \\ newline \n tab \t bell \x07 accent \xC3\xA9")},
      {"not utf-8", Value(std::string("\xFF\xFE\x00z", 4))},
      {"empty text", Value("")},
      {"nested", nested()},
      {"", Value("empty name")},
  };
  for (const auto& [k, v] : rows) fields.set(k, v);
  const std::string text = LocalStore::encode(fields);
  // The tag carries the kind: 3 is stored under "i" and 3.0 under "f", so the two do not merge on
  // the way back. JSON has no number for NaN, so that one is written as a string.
  EXPECT_NE(text.find("{\"i\":3}"), std::string::npos) << text;
  EXPECT_NE(text.find("{\"f\":3.0}"), std::string::npos) << text;
  EXPECT_NE(text.find("{\"f\":\"NaN\"}"), std::string::npos) << text;
  std::string reason;
  auto back = LocalStore::decode(text, &reason);
  ASSERT_TRUE(back.has_value()) << reason;
  ASSERT_EQ(back->keys(), fields.keys());
  for (const auto& [k, v] : rows) expectSame(v, *back->find(k), k);
}

TEST_F(Store, ValuesThatCannotBeSavedBecomeNullWithALogLine) {
  // A list whose second element is the list itself. Saving must cut it at that point and keep the
  // 1 in front.
  Value cyclic = Value::newList();
  cyclic.list()->push_back(Value(1));
  cyclic.list()->push_back(cyclic);
  Value deep = Value::newList();
  Value at = deep;
  // Values share their list, so pushing into at extends the chain that starts at deep. Five levels
  // beyond kMaxDepth make sure the limit is passed.
  for (int i = 0; i < LocalStore::kMaxDepth + 5; ++i) {
    Value next = Value::newList();
    at.list()->push_back(next);
    at = next;
  }
  // Guards against a cycle check that remembers lists met earlier anywhere, instead of those the
  // current value lies inside.
  Value shared = Value::list({Value(7)});
  ValueMap fields;
  fields.set("cycle", cyclic);
  fields.set("function", Value::function([](std::span<const Value>) { return Value(); }));
  fields.set("deep", deep);
  fields.set("shared twice", Value::list({shared, shared}));
  auto back = LocalStore::decode(LocalStore::encode(fields));
  ASSERT_TRUE(back.has_value());
  const Value& c = *back->find("cycle");
  // The outer list survives; the inner reference to itself is what turned into null.
  ASSERT_TRUE(c.isList());
  EXPECT_TRUE((*c.list())[1].isNull());
  EXPECT_TRUE(back->find("function")->isNull());
  EXPECT_TRUE(logged("\"cycle\": a list or map that contains itself"));
  EXPECT_TRUE(logged("\"function\": a function is not saved"));
  EXPECT_TRUE(logged("\"deep\": nested too deeply"));
  // a list met twice but not inside itself is saved twice
  const Value& twice = *back->find("shared twice");
  EXPECT_EQ((*(*twice.list())[1].list())[0].intValue(), 7);
  cyclic.list()->clear();  // break the cycle so the test does not leak it
}

TEST_F(Store, DamagedTextsAreRefusedWithAReason) {
  // The rows go from the outside in: no JSON at all, a wrong or missing version, misshapen fields,
  // then bad values. Among these, 2147483648 is one more than an int32 holds, "nan" differs from
  // the written "NaN" by case, a value with two tags is ambiguous, and 256 does not fit a byte.
  const std::vector<std::string> bad = {
      "",
      "not json",
      "[]",
      "{\"version\":2,\"fields\":[]}",
      "{\"fields\":[]}",
      "{\"version\":1}",
      "{\"version\":1,\"fields\":{}}",
      "{\"version\":1,\"fields\":[[\"a\"]]}",
      "{\"version\":1,\"fields\":[[1,{\"i\":1}]]}",
      "{\"version\":1,\"fields\":[[\"a\",3]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"i\":2147483648}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"i\":1.5}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"f\":\"nan\"}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"q\":1}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"i\":1,\"f\":1}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"s\":[256]}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"m\":[[1,null]]}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"l\":{}}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"s\":\"\xFF\"}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"b\":1}]]}",
      "{\"version\":1,\"fields\":[[\"a\",{\"i\":1}]]} trailing",
  };
  for (const std::string& text : bad) {
    std::string reason;
    EXPECT_FALSE(LocalStore::decode(text, &reason).has_value()) << text;
    EXPECT_FALSE(reason.empty()) << text;
  }
  std::string deep;
  // 100000 open lists would exhaust the stack of a reader that recursed without a limit. The
  // refusal has to come as an ordinary result, and here without a reason pointer, which is
  // optional.
  for (int i = 0; i < 100000; ++i) deep += "{\"l\":[";
  std::string text = "{\"version\":1,\"fields\":[[\"a\"," + deep;
  EXPECT_FALSE(LocalStore::decode(text).has_value());
}

// The writer escapes only what JSON needs: quotes, backslashes and control characters.
TEST_F(Store, TextsAreWrittenWithJsonsEscapes) {
  ValueMap fields;
  fields.set("a", Value(std::string("x\"y\\z\n\r\t\x01\x1F/\x7F\xC3\xA9 end")));
  const std::string text = LocalStore::encode(fields);
  // The raw literal shows the backslashes as they stand in the file. The ordinary literal after it
  // holds real bytes: 0x7F and the accented letter are written as they are.
  EXPECT_NE(text.find(R"({"s":"x\"y\\z\n\r\t\u0001\u001f/)" "\x7F\xC3\xA9 end\"}"), std::string::npos) << text;
  EXPECT_NE(text.find("[\"a\","), std::string::npos) << text;
}

// A character that needs care anywhere in a long text, at every place within a word of the
// text, is written as such and read back the same.
TEST_F(Store, SpecialCharactersAnywhereInALongTextSurviveTheFile) {
  struct Special {
    std::string bytes;
    std::string written;  // as the file holds it
  };
  const std::vector<Special> specials = {
      {"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"}, {"\x01", "\\u0001"}, {"\x1F", "\\u001f"},
      {"\x7F", "\x7F"}, {" ", " "}, {"\xC3\xA9", "\xC3\xA9"}, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Special& sp : specials) {
    // The special bytes move from position 0 to 16 while the b's shrink from 24 to 8, so they meet
    // both the start and the middle of 8-byte words and are always followed by plain text.
    for (std::size_t at = 0; at < 17; ++at) {
      const std::string text = std::string(at, 'a') + sp.bytes + std::string(24 - at, 'b');
      ValueMap fields;
      fields.set("t", Value(text));
      const std::string file = LocalStore::encode(fields);
      // Looks for the whole written text with its closing quote, so a character dropped or escaped
      // needlessly beside the special one fails too.
      EXPECT_NE(file.find("{\"s\":\"" + std::string(at, 'a') + sp.written + std::string(24 - at, 'b') + "\"}"),
                std::string::npos)
          << file;
      auto back = LocalStore::decode(file);
      ASSERT_TRUE(back.has_value()) << file;
      EXPECT_EQ(back->find("t")->text(), text) << file;
    }
  }
  // Bytes that are not UTF-8, anywhere, are kept as numbers and read back the same.
  for (const char* bad : {"\xFF", "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xC0\xAF"}) {
    for (std::size_t at = 0; at < 17; ++at) {
      // The b that follows is not a continuation byte, so the cut sequences "\xC3" and "\xE2\x82"
      // stay incomplete. The other rows are a byte UTF-8 does not use, an encoded surrogate and an
      // overlong form.
      const std::string text = std::string(at, 'a') + bad + std::string(24 - at, 'b');
      ValueMap fields;
      fields.set("t", Value(text));
      const std::string file = LocalStore::encode(fields);
      // JSON text has to be valid Unicode, so such a string is stored as a list of byte values in
      // place of a quoted text.
      EXPECT_NE(file.find("{\"s\":["), std::string::npos) << file;
      auto back = LocalStore::decode(file);
      ASSERT_TRUE(back.has_value()) << file;
      EXPECT_EQ(back->find("t")->text(), text) << file;
    }
  }
  // A file written by another hand, with escapes and UTF-8 anywhere in a text, reads the same.
  for (std::size_t at = 0; at < 17; ++at) {
    const std::string body = std::string(at, 'a') + "\\u00e9\xC3\xA9\\\"" + std::string(24 - at, 'b');
    auto back = LocalStore::decode("{\"version\":1,\"fields\":[[\"t\",{\"s\":\"" + body + "\"}]]}");
    ASSERT_TRUE(back.has_value()) << body;
    EXPECT_EQ(back->find("t")->text(), std::string(at, 'a') + "\xC3\xA9\xC3\xA9\"" + std::string(24 - at, 'b'));
  }
}

TEST_F(Store, NamesOutsideTheSafeSetLiveInMemoryOnly) {
  // The length limit lies between 64 and 65 characters: 65 is refused here and 64 accepted below.
  // The explicit length 5 keeps the zero byte inside the last name.
  const std::vector<std::string> refused = {"",    ".",   "..",           "../escape",         "a/b",
                                           "a\\b", "a b", "h\xC3\xA9llo", "x\n", std::string(65, 'a'),
                                           std::string("nul\0x", 5)};
  for (const std::string& name : refused) {
    EXPECT_FALSE(LocalStore::validName(name)) << name;
    // open() still hands out a working store for a refused name. The data lives in memory, and the
    // refusal surfaces as an exception from flush().
    LocalStore& s = LocalStore::open(name);
    s.data().set("k", Value(1));
    EXPECT_THROW(s.flush(), platform::Error) << name;
    // The rule of one store per name holds for refused names as well, so the value set above is
    // not lost between calls.
    EXPECT_EQ(&LocalStore::open(name), &s);
  }
  // Neither opening nor the failed flushes may have created the data folder.
  EXPECT_FALSE(fs::exists(folder()));
  const std::vector<std::string> accepted = {"mySave", "_jc-default", "a.b_c-D9", std::string(64, 'z'), "..."};
  for (const std::string& name : accepted)
    EXPECT_TRUE(LocalStore::validName(name)) << name;
}

TEST_F(Store, FlushWritesOneFileAndAnEmptyStoreTouchesNothing) {
  LocalStore& s = LocalStore::open("flushOnce");
  EXPECT_FALSE(s.onDisk());
  // Flushing an empty store that has no file counts as a success, but not even the folder is made.
  EXPECT_EQ(s.flush(), LocalStore::FlushStatus::Flushed);
  EXPECT_FALSE(fs::exists(folder()));
  s.data().set("level", Value(4));
  s.data().set("time", Value(12.5));
  EXPECT_EQ(s.flush(), LocalStore::FlushStatus::Flushed);
  EXPECT_TRUE(s.onDisk());
  // Reads the file itself and not the store, which proves that the bytes are in place when flush()
  // returns.
  auto back = LocalStore::decode(read(file("flushOnce")));
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->find("level")->isInt());
  EXPECT_TRUE(back->find("time")->isFloat());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder())) left.push_back(e.path().filename().string());
  // The finished file stands alone, so the temporary file used for writing is gone.
  EXPECT_EQ(left, (std::vector<std::string>{"flushOnce.json"}));
}

TEST_F(Store, SurvivesARestartOfTheProcess) {
  // A second open() in the same process would return the store already in memory, so writing and
  // reading need two processes. The child inherits XDG_DATA_HOME and with it the same folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LocalStore& s = LocalStore::open("restart");
    s.data().set("first", Value(1));
    s.data().set("list", nested());
    s.data().set("last", Value(2.0));
    // The child leaves through _exit(), which runs no destructors and no exit handlers, so the
    // data has to be on disk when flush() returns. It must not return into the test runner either,
    // or the remaining tests would run twice.
    s.flush();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // This process never opened the store: it reads what the other one wrote.
  LocalStore& s = LocalStore::open("restart");
  EXPECT_TRUE(s.onDisk());
  // This is the order of insertion; sorted names would put "last" before "list".
  EXPECT_EQ(s.data().keys(), (std::vector<std::string>{"first", "list", "last"}));
  expectSame(*s.data().find("list"), nested(), "list");
  EXPECT_TRUE(s.data().find("last")->isFloat());
}

TEST_F(Store, UnreadableFileIsMovedAsideAndNeverOverwrittenUnread) {
  fs::create_directories(folder());
  // The stream is a temporary that closes at the end of the statement, so the cut-off text is on
  // disk before open() looks for it.
  std::ofstream(file("damaged"), std::ios::binary) << "{\"version\":1,\"fields\":[[\"a\",";
  LocalStore& s = LocalStore::open("damaged");
  EXPECT_TRUE(s.data().empty());
  EXPECT_FALSE(s.onDisk());
  EXPECT_TRUE(logged("cannot be read"));
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(folder()))
    if (e.path().filename().string().rfind("damaged.json.bad-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  // The damaged text is kept byte for byte, so somebody can still rescue data from it.
  EXPECT_EQ(read(aside[0]), "{\"version\":1,\"fields\":[[\"a\",");
  EXPECT_FALSE(fs::exists(file("damaged")));
  // The original name is free again, so the next save writes a fresh file there and leaves the one
  // moved aside alone.
  s.data().set("fresh", Value(true));
  s.flush();
  EXPECT_TRUE(LocalStore::decode(read(file("damaged"))).has_value());
  EXPECT_TRUE(fs::exists(aside[0]));
}

TEST_F(Store, FailedWriteThrowsWithTheReasonAndKeepsTheOldFile) {
  LocalStore& s = LocalStore::open("failing");
  s.data().set("v", Value(1));
  s.flush();
  const std::string old = read(file("failing"));
  // The temporary file's place is taken by a folder: the write cannot start.
  fs::create_directories(folder() / (".failing.json.tmp-" + std::to_string(::getpid())) / "x");
  s.data().set("v", Value(2));
  // The message has to name the temporary path, which tells the user where the write failed.
  try {
    s.flush();
    ADD_FAILURE() << "flush did not throw";
  } catch (const platform::Error& e) {
    EXPECT_NE(std::string(e.what()).find(".failing.json.tmp-"), std::string::npos) << e.what();
  }
  // The new value goes to a temporary file first, so a failure there cannot harm the saved one.
  EXPECT_EQ(read(file("failing")), old);

  // The file's place is taken by a folder once the store is open: the written temporary file
  // cannot be renamed into place, and does not stay behind.
  LocalStore& b = LocalStore::open("blocked");
  // A file cannot be renamed over a folder, so this save fails at its last step, after the
  // temporary file was written. The folder comes after open() so that opening does not meet it.
  fs::create_directories(file("blocked") / "x");
  b.data().set("v", Value(1));
  EXPECT_THROW(b.flush(), platform::Error);
  for (const auto& entry : fs::directory_iterator(folder()))
    EXPECT_EQ(entry.path().filename().string().find(".blocked.json.tmp-"), std::string::npos) << entry.path();

  // No data folder can be made where a file stands.
  fs::remove_all(root_);
  fs::create_directories(root_.parent_path());
  // With a plain file at the data root, no folder can be created beneath it. The store itself
  // still opens; the trouble appears in flush(), and only because a field is set, since an empty
  // store writes nothing.
  std::ofstream(root_) << "a file";
  LocalStore& t = LocalStore::open("noFolder");
  t.data().set("v", Value(1));
  EXPECT_THROW(t.flush(), platform::Error);
  fs::remove(root_);
}

// A process killed while it saves leaves the old file or the new one, whole.
TEST_F(Store, KilledWhileSavingLeavesTheOldOrTheNewFileWhole) {
  // The child reports through this pipe that its first save is complete. The parent closes its own
  // copy of the write end, so if the child dies early, read() returns 0 and the test fails instead
  // of hanging.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    LocalStore& s = LocalStore::open("killed");
    Value payload = Value::newList();
    // A large list makes a save take long, so the kill is likely to fall in the middle of one.
    for (int i = 0; i < 100000; ++i) payload.list()->push_back(Value(0));
    s.data().set("version", Value(0));
    s.data().set("payload", payload);
    for (int32_t round = 0;; ++round) {
      s.data().set("version", Value(round));
      // The store shares this list with payload, so the change reaches the saved data without
      // another set(). Giving the elements the round's number marks which save they belong to.
      for (Value& v : *payload.list()) v = Value(round);
      s.flush();
      if (round == 0) {
        const char one = 1;
        if (::write(ready[1], &one, 1) != 1) ::_exit(2);
      }
    }
  }
  ::close(ready[1]);
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);  // the first file is whole; later saves are under way
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  // Confirms that the signal ended the child. An exit of its own, such as _exit(2), would mean
  // that no save was interrupted.
  EXPECT_TRUE(WIFSIGNALED(status));

  std::string reason;
  auto fields = LocalStore::decode(read(file("killed")), &reason);
  ASSERT_TRUE(fields.has_value()) << reason;
  const int32_t version = fields->find("version")->intValue();
  const Value& payload = *fields->find("payload");
  ASSERT_EQ(payload.list()->size(), 100000u);
  // A file mixed from two saves would differ here: if version says 3, the 100000 elements have to
  // be 3 as well.
  for (const Value& v : *payload.list()) ASSERT_EQ(v.intValue(), version);
}

// Opening a store removes the temporary files its killed saves left, and only those.
TEST_F(Store, OpeningRemovesTheTemporaryFilesOfSavesWhoseProcessIsGone) {
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  // Waiting for the child removes it from the process table. Until then its number would still
  // belong to an existing process, and the file would not look abandoned.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  const std::string own = std::to_string(::getpid());
  // The parent process is running while this test does, so its number stands for a save that may
  // still be under way.
  const std::string alive = std::to_string(::getppid());
  fs::create_directories(folder());
  auto put = [this](const std::string& name) { std::ofstream(folder() / name) << "{\"version\":1,\"fie"; };
  const std::vector<std::string> removed = {".tidy.json.tmp-" + dead, ".tidy.json.tmp-" + own};
  // Near misses, in order: a living process, another store, characters after the number, no
  // number, and no leading dot.
  const std::vector<std::string> kept = {".tidy.json.tmp-" + alive, ".other.json.tmp-" + dead,
                                         ".tidy.json.tmp-" + dead + "x", ".tidy.json.tmp-", "tidy.json.tmp-" + dead};
  for (const auto& n : removed) put(n);
  for (const auto& n : kept) put(n);
  // The name has the right form, so what protects this entry is that it is a folder.
  fs::create_directories(folder() / (".tidy.json.tmp-" + std::to_string(gone + 1)));  // not a file: not touched

  LocalStore& s = LocalStore::open("tidy");
  // The leftover text is discarded and not taken as data, so the store starts empty.
  EXPECT_TRUE(s.data().empty());
  for (const auto& n : removed) EXPECT_FALSE(fs::exists(folder() / n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(folder() / n)) << n;
  EXPECT_TRUE(fs::is_directory(folder() / (".tidy.json.tmp-" + std::to_string(gone + 1))));
  EXPECT_TRUE(logged(".tidy.json.tmp-" + dead));
}
