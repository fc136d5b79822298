// The program itself on damaged copies of the data set: a game-wide data file or the first
// scene's file cut short or missing is reported on standard error, naming the file and the
// fault, and the program ends with a failure status instead of sitting on a black window. The shipped configuration runs
// in release mode, so nothing here depends on the log being on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Config.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct ProgramResult {
  bool ended = false;
  int status = -1;  // the exit status when the program ended by itself
  std::string err;
};

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program on `assets`, its output in `dir`; a program still running after `seconds`
// is killed and counts as not ended.
ProgramResult runProgram(const fs::path& assets, const fs::path& dir, int seconds) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("BRELLOW_ASSET_ROOT=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back("BRELLOW_ASSET_ROOT=" + assets.string());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = BRELLOW_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ProgramResult r;
  if (spawned != 0) {
    r.err = "cannot start " + program;
    return r;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int wstatus = 0;
  while (true) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) {
      r.ended = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (r.ended) r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.err = readText(err);
  return r;
}

}  // namespace

TEST(DamagedDataWindowTest, EveryDamagedDataFileIsReportedAndEndsTheProgram) {
  const char* shipped = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(shipped && fs::exists(fs::path(shipped) / "data" / "game.mbs")) << "the data set is built by the data target";
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  const fs::path work = fs::path(tmp ? tmp : "/tmp") / ("damaged-data-" + std::to_string(::getpid()));
  const fs::path assets = work / "assets";
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy(shipped, assets, fs::copy_options::recursive);

  // The scene the game starts in.
  kettrin::Config::load();
  const std::string scene = "data/scene-" + std::to_string(kettrin::Config::initSceneID);
  kettrin::Config::clear();

  struct Case {
    std::string file;  // below assets/
    long keep;         // bytes kept; -1: the file is removed
    std::string fault;  // a piece of the report saying what is wrong
  };
  const std::vector<Case> cases = {
      {"data/game.mbs", 40, "cut short"},
      {"data/game.mbs", 6, "Wrong typedef info"},
      {"data/game.mbs", -1, "Could not read"},
      {"data/scenes.mbs", 40, "cut short"},
      {"data/scenes.mbs", -1, "Could not read"},
      {"data/resources.mbs", 40, "cut short"},
      {"data/behaviors.mbs", 40, "cut short"},
      {scene + ".mbs", 40, "cut short"},
      {scene + ".mbs", -1, "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.keep < 0 ? " removed" : " cut to " + std::to_string(c.keep) + " bytes"));
    const fs::path target = assets / c.file;
    ASSERT_TRUE(fs::exists(fs::path(shipped) / c.file));
    if (c.keep < 0) {
      fs::remove(target);
    } else {
      fs::resize_file(target, static_cast<std::uintmax_t>(c.keep));
    }
    const ProgramResult r = runProgram(assets, work, 60);
    EXPECT_TRUE(r.ended) << "still running (a black window) after a minute; stderr:\n" << r.err;
    if (r.ended) { EXPECT_NE(r.status, 0) << r.err; }
    EXPECT_NE(r.err.find("assets/" + c.file), std::string::npos) << "the report names the file:\n" << r.err;
    EXPECT_NE(r.err.find(c.fault), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The game cannot start"), std::string::npos) << r.err;
    fs::copy_file(fs::path(shipped) / c.file, target, fs::copy_options::overwrite_existing);
  }
  fs::remove_all(work);
}
