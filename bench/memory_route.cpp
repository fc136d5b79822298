// The memory of the real program over a long play: the playthrough's route (the title, every
// room of the playable path, the boss, the credits and the title again) played again and
// again in one run of the program, from a fresh start with no save, each later pass after
// erasing the progress in the options, on the program's clock of 10 ms a frame (game time: it
// runs faster than real time). At every mark of game time it
// prints the heap in use (malloc's own count) and the resident set of the process; after
// every pass, the same at the end of that pass. Run it under Xvfb with Mesa's software
// renderer (bench/memory.sh).
//
//   bench_memory_route [--minutes 60] [--every 30] [--draw-every 8] [--exit-at-end 1]
//
// --exit-at-end 1 leaves the program at the last mark without tearing anything down, so that a
// heap profiler's count of what was never freed is the heap in use at that mark.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/support/playthrough/ProgramDriver.h"
#include "tests/support/playthrough/Route.h"

namespace fs = std::filesystem;
using kettrin::testing::ProgramDriver;
using kettrin::testing::Route;
using kettrin::testing::RoutePlayer;
using kettrin::testing::RouteResult;

namespace {

struct Options {
  double minutes = 60;
  double every = 30;
  int drawEvery = 8;
  bool exitAtEnd = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const double value = std::atof(argv[i + 1]);
    if (key == "--minutes") {
      o.minutes = value;
    } else if (key == "--every") {
      o.every = value;
    } else if (key == "--exit-at-end") {
      o.exitAtEnd = value != 0;
    } else if (key == "--draw-every") {
      o.drawEvery = static_cast<int>(value);
    } else {
      std::fprintf(stderr, "memory_route: unknown option %s\n", key.c_str());
      std::exit(2);
    }
  }
  return o;
}

double heapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double rssMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// From the title the route ends at, through the options' erase row (row 4) back to the title
// with no saved statue, where the route's new game starts again.
constexpr const char* kErase = R"(
section E "Title: the options, erase the progress, back to the title"
start scene 1
tap Down
wait 20
tap Down
wait 20
tap Enter
until scene 41 within 300
wait 80
repeat 4
  tap Down
  wait 20
end
tap Enter
until scene 42 within 300
wait 80
tap Right
wait 20
tap Enter
until scene 1 within 600
wait 100
expect scene 1
expect attr "Saving Statue Number" 0
)";

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const Route route = Route::load(BRELLOW_ROUTE_DIR);
  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  const fs::path dataHome = fs::path(tmp != nullptr ? tmp : "/tmp") / ("memory-route-" + std::to_string(::getpid()));
  const int64_t total = static_cast<int64_t>(o.minutes * 60 * 100);
  const int64_t every = static_cast<int64_t>(o.every * 60 * 100);
  int64_t nextMark = every;

  std::printf("%-28s %10s %9s %9s\n", "when", "game min", "heap MB", "RSS MB");
  ProgramDriver driver({.pictures = {}, .drawEvery = o.drawEvery, .dataHome = dataHome, .save = {}});
  RoutePlayer player(driver);
  player.onStep = [&] {
    const int64_t now = driver.steps();
    if (now < nextMark || nextMark > total) return;
    char when[64];
    std::snprintf(when, sizeof when, "after %.0f minutes", now / 6000.0);
    std::printf("%-28s %10.1f %9.1f %9.1f\n", when, now / 6000.0, heapMb(), rssMb());
    std::fflush(stdout);
    nextMark += every;
    if (o.exitAtEnd && nextMark > total) std::_Exit(0);
  };
  const Route erase = Route::parse(kErase, "erase");
  for (int pass = 1; driver.steps() < total; ++pass) {
    // The first pass starts with the program; the next ones erase the progress and start a
    // new game from the title.
    RouteResult result = pass == 1 ? player.play(route, 0, route.sections.size()) : player.play(erase, 0, 1);
    if (result.ok && pass > 1) result = player.play(route, 1, route.sections.size());
    char when[64];
    std::snprintf(when, sizeof when, "end of pass %d", pass);
    std::printf("%-28s %10.1f %9.1f %9.1f\n", when, driver.steps() / 6000.0, heapMb(), rssMb());
    std::fflush(stdout);
    if (!result.ok) {
      std::printf("the route failed: %s\n", result.failure.c_str());
      fs::remove_all(dataHome);
      return 1;
    }
  }
  fs::remove_all(dataHome);
  return 0;
}
