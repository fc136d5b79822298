// The program on a display server of its own that goes away under it: the program must end
// within a few seconds (not hang in its exit handlers on the dead connection).
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process, ended (SIGKILL) and reaped when the test leaves early.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Waits up to `limit` for the process to end; its wait status, or nothing.
  std::optional<int> waitFor(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      if (Clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

// Reads one line from fd, waiting up to `limit`.
std::string readLine(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

// Whether the display shows a mapped window (the program's; no window manager runs there).
bool hasMappedWindow(Display* d) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
  bool mapped = false;
  for (unsigned int i = 0; i < count && !mapped; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) mapped = true;
  }
  if (children) XFree(children);
  return mapped;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(DisplayLossWindowTest, TheProgramEndsWhenItsDisplayServerEnds) {
  const char* tmpBase = std::getenv("BRELLOW_TEST_TMP");
  const fs::path tmp = fs::path(tmpBase ? tmpBase : "/tmp") / ("display-loss-" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp / "data");

  // A display server of its own, which says the display it took.
  int displayPipe[2];
  ASSERT_EQ(::pipe(displayPipe), 0);
  Child xvfb;
  {
    const std::string fd = std::to_string(displayPipe[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x720x24", "+extension", "GLX",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&xvfb.pid, "Xvfb", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ::close(displayPipe[1]);
  const std::string number = readLine(displayPipe[0], std::chrono::seconds(20));
  ::close(displayPipe[0]);
  ASSERT_FALSE(number.empty()) << "the display server did not start";
  const std::string display = ":" + number;

  // The program, on that display, saving into a folder of the test.
  Child program;
  const fs::path errors = tmp / "stderr.txt";
  {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("XDG_DATA_HOME=" + (tmp / "data").string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = BRELLOW_PROGRAM;
    std::vector<char*> argv = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&program.pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Its window shows: it runs its frame loop.
  {
    Display* d = nullptr;
    bool shown = false;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!shown && Clock::now() < end) {
      if (!d) d = XOpenDisplay(display.c_str());
      shown = d && hasMappedWindow(d);
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_FALSE(program.waitFor(std::chrono::milliseconds(0))) << "the program ended early: " << readFile(errors);
    }
    if (d) XCloseDisplay(d);
    ASSERT_TRUE(shown) << "no window after a minute: " << readFile(errors);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // The display server ends.
  ::kill(xvfb.pid, SIGTERM);
  if (!xvfb.waitFor(std::chrono::seconds(10))) ::kill(xvfb.pid, SIGKILL);

  const auto status = program.waitFor(std::chrono::seconds(5));
  ASSERT_TRUE(status.has_value()) << "the program still runs 5 s after its display went away";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
  EXPECT_NE(readFile(errors).find("display"), std::string::npos) << readFile(errors);
  fs::remove_all(tmp);
}
