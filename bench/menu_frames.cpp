// The played frames of the controls menu (scene 40) and the options menu (scene 41), headless,
// with the game's scripts, under random keys: the game starts as it does (its start-up scene
// sets the controls up and loads the save) and reaches the title; then each run enters the
// options, and a random key is pressed every few frames and held a few frames (the menus'
// arrows, Enter and Esc, and keys to bind). A run that leaves the two menus (the title, the
// erase screen) is brought back into the options. The frames come at the game's 65 a second,
// each of the engine steps of its moment and the scripts' drawing, and each is timed by the
// main thread's CPU clock with the key events delivered before it (their handlers run on the
// main thread). The frame that loads a scene is the scene's entry and is not counted; what the
// workers do for later frames (saves, sound streams, pictures) is waited for between frames.
//
// Prints, per run and scene: frames, mean, median, 99th percentile and longest ms, and the
// frames over the budget; then the longest of all. Pin it to one core (taskset -c N).
//
//   bench_menu_frames [--seconds 10] [--runs 5] [--seed 1] [--budget 0.5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ThreadClock.h"
#include "engine/Engine.h"
#include "engine/Key.h"
#include "engine/models/Scene.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/media/Mixer.h"
#include "platform/store/LocalStore.h"
#include "tests/support/scenario/Scenario.h"

using kettrin::Engine;
using kettrin::testing::Scenario;

namespace {

struct Options {
  double seconds = 10;
  int runs = 5;
  unsigned seed = 1;
  double budgetMs = 0.5;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* value = argv[i + 1];
    if (key == "--seconds") {
      o.seconds = std::atof(value);
    } else if (key == "--runs") {
      o.runs = std::atoi(value);
    } else if (key == "--seed") {
      o.seed = static_cast<unsigned>(std::atoi(value));
    } else if (key == "--budget") {
      o.budgetMs = std::atof(value);
    } else {
      std::fprintf(stderr, "menu_frames: unknown option %s\n", key.c_str());
      std::exit(2);
    }
  }
  return o;
}

constexpr int32_t kControls = 40, kOptions = 41, kTitle = 1;
constexpr double kFrameMs = 1000.0 / 65;

int32_t sceneOf(const Engine& e) { return e.scene != nullptr ? e.scene->getID() : -1; }

struct Frames {
  std::vector<double> ms;
  // The frames over the budget: ms, and the frame's place counted from the scene's entry.
  std::vector<std::pair<double, int>> slow;
  void add(double v, int sinceEntry, double budget) {
    ms.push_back(v);
    if (v > budget) slow.emplace_back(v, sinceEntry);
  }
  double at(double q) const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, static_cast<std::size_t>(q * static_cast<double>(s.size())))];
  }
  double mean() const {
    double t = 0;
    for (double v : ms) t += v;
    return ms.empty() ? 0 : t / static_cast<double>(ms.size());
  }
  double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  std::size_t over(double budget) const {
    return static_cast<std::size_t>(std::count_if(ms.begin(), ms.end(), [&](double v) { return v > budget; }));
  }
};

void workersCatchUp() {
  platform::LocalStore::finishWrites();
  platform::Mixer::get().waitForPreparedStreams();
  platform::Mixer::get().waitForDecoder();
  platform::Assets::waitForPreparedPictures();
}

// One run of random keys; the frames of each of the two scenes.
std::map<int32_t, Frames> run(Scenario& s, unsigned seed, const Options& o) {
  // The menus' own keys more often than the keys that are only bound.
  static const char* const kKeys[] = {"UP",    "DOWN",  "LEFT",  "RIGHT",  "UP", "DOWN", "LEFT", "RIGHT",
                                      "ENTER", "ENTER", "ENTER", "ESCAPE", "X",  "C",    "Z",    "A"};
  std::mt19937 random(seed);
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  Engine& engine = s.engine();
  std::map<int32_t, Frames> frames;
  // Asked again until taken: a switch asked while a transition runs does nothing.
  auto enterOptions = [&] {
    for (int i = 0; i < 1000 && sceneOf(engine) != kOptions; ++i) {
      engine.switchScene(kOptions, nullptr, nullptr);
      s.step();
    }
    workersCatchUp();
  };
  enterOptions();
  int32_t held = 0;
  int sinceEntry = 0;
  int untilPress = between(3, 20), untilRelease = 0;
  double due = 0;  // ms of game time not yet stepped
  const int total = static_cast<int>(o.seconds * 65);
  for (int n = 0; n < total; ++n) {
    due += kFrameMs;
    const int steps = static_cast<int>(due / Engine::STEP_SIZE);
    due -= steps * Engine::STEP_SIZE;
    const int32_t scene = sceneOf(engine);
    // Every load makes the scene's tables anew; held weakly, the old table's place is not reused.
    const std::weak_ptr<const void> tables = engine.regions;
    const double start = bench::threadCpuMs();
    if (held != 0 && --untilRelease <= 0) {
      s.releaseKey(held);
      held = 0;
      untilPress = between(3, 20);
    } else if (held == 0 && --untilPress <= 0) {
      held = kettrin::Key::keyFromName(kKeys[between(0, static_cast<int>(std::size(kKeys)) - 1)]);
      s.pressKey(held);
      untilRelease = between(1, 6);
    }
    s.stepsInOneFrame(steps);
    const double ms = bench::threadCpuMs() - start;
    const bool load = tables.expired() || engine.regions.get() != tables.lock().get();
    sinceEntry = load ? 0 : sinceEntry + 1;
    if (!load && (scene == kControls || scene == kOptions)) frames[scene].add(ms, sinceEntry, o.budgetMs);
    workersCatchUp();
    // Back into the options from anywhere else, as a player who left comes back.
    if (load && sceneOf(engine) != kControls && sceneOf(engine) != kOptions) {
      if (held != 0) s.releaseKey(held);
      held = 0;
      enterOptions();
      sinceEntry = 0;
    }
  }
  if (held != 0) s.releaseKey(held);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  platform::Application::setUpAllocator();  // as the program's allocator runs
  // The game's own start: the controls set up, the save loaded, the title reached.
  Scenario s({.scene = 4});
  if (!s.stepUntil([&] { return sceneOf(s.engine()) == kTitle; }, 3000)) {
    std::fprintf(stderr, "menu_frames: the title not reached\n");
    return 1;
  }
  workersCatchUp();
  double longest = 0;
  std::size_t over = 0;
  std::printf("run  seed  scene  frames    mean  median     p99  longest  over %.2f ms\n", options.budgetMs);
  for (int r = 0; r < options.runs; ++r) {
    const unsigned seed = options.seed + static_cast<unsigned>(r);
    for (const auto& [scene, f] : run(s, seed, options)) {
      std::printf("%3d  %4u  %5d  %6zu  %6.3f  %6.3f  %6.3f  %7.3f  %zu\n", r + 1, seed, scene, f.ms.size(), f.mean(),
                  f.at(0.5), f.at(0.99), f.longest(), f.over(options.budgetMs));
      for (const auto& [ms, at] : f.slow) std::printf("       frame %d after the scene's entry: %.3f ms\n", at, ms);
      longest = std::max(longest, f.longest());
      over += f.over(options.budgetMs);
    }
    std::fflush(stdout);
  }
  std::printf("the longest played frame: %.3f ms of CPU; %zu frames over %.2f ms\n", longest, over, options.budgetMs);
  return 0;
}
