// A program told to end by SIGTERM or SIGINT while a save is being written ends through its
// frame loop, as a closed window does, and the save is whole on disk when it has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/store/LocalStore.h"
#include "platform/app/Application.h"
#include "support/TestWindow.h"

using platform::LocalStore;
using platform::Value;
namespace fs = std::filesystem;

namespace {

std::string savedText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(QuitWhileSaving, SigtermAndSigintEndTheLoopAfterTheSaveIsOnDisk) {
  // The dying runs start afresh: the save writer and the display are threads of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The folder is the parent's, handed to the runs made afresh through the environment.
  if (std::getenv("QUIT_WHILE_SAVING_ROOT") == nullptr) {
    const char* tmp = std::getenv("BRELLOW_TEST_TMP");
    const fs::path root = fs::path(tmp ? tmp : "/tmp") / ("quit-while-saving-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    ::setenv("QUIT_WHILE_SAVING_ROOT", root.c_str(), 1);
  }
  const fs::path root = std::getenv("QUIT_WHILE_SAVING_ROOT");
  ::setenv("XDG_DATA_HOME", root.c_str(), 1);

  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const std::string name = "quit-" + std::to_string(signal);
    EXPECT_EXIT(
        {
          platform::Application app;
          app.createWindow(kettrin::testing::testWindow(64, 64, "quit while saving"));
          app.addFrameService([&name, signal] {
            static bool saved = false;
            if (saved) return;
            saved = true;
            // Large enough to be still under way when the signal comes.
            LocalStore& s = LocalStore::open(name);
            s.data().set("version", Value(signal));
            s.data().set("payload", Value(std::string(32u << 20, 'q')));
            s.flushLater(nullptr);
            ::raise(signal);
          });
          const int code = app.exec();
          ::_exit(code);  // no exit handlers: what is on disk is the loop's doing
        },
        ::testing::ExitedWithCode(0), "");
    auto fields = LocalStore::decode(savedText(root / "brellow" / (name + ".json")));
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->find("version")->intValue(), signal);
    EXPECT_EQ(fields->find("payload")->text().size(), 32u << 20);
  }
  fs::remove_all(root);
}

}  // namespace
