// Frame rates of every scene of the game in the real program: its own start-up up to the engine
// (vsync off), then each scene is entered, the player queued at its entry point as the game's
// doors and new games bring it (menus and screens as they are), warmed up, and a run of whole
// frames of the application is timed (events, services, engine steps at 10 ms fixed, drawing,
// swap). Prints one line a scene: its ID, name, live actors, mean frames per second, the
// longest frame, the main thread's CPU time per frame and the heap allocations per frame (of
// every thread: the audio thread's and the graphics driver's too; and of the main thread
// alone). Run it under Xvfb with Mesa's software renderer (bench/scenes.sh).
//
//   bench_render_scenes [--seconds 2] [--warmup 0.5] [--scenes 8,9,27] [--fps 65] [--trace 1]
//
// --trace 1 prints the call stack of every allocation of the main thread in one more frame
// after the timed ones of each scene; --trace 2 in every timed frame too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ApplicationMain.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/InProgram.h"
#include "bench/support/SceneEntries.h"
#include "bench/support/ThreadClock.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "platform/app/Application.h"
#include "platform/runtime/Log.h"

using kettrin::Engine;

namespace {

struct Options {
  double seconds = 2.0;
  double warmup = 0.5;
  double target = 65;
  int trace = 0;
  std::vector<int32_t> scenes;  // empty: all
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const char* value = argv[i + 1];
    if (key == "--seconds") {
      o.seconds = std::atof(value);
    } else if (key == "--warmup") {
      o.warmup = std::atof(value);
    } else if (key == "--fps") {
      o.target = std::atof(value);
    } else if (key == "--trace") {
      o.trace = std::atoi(value);
    } else if (key == "--scenes") {
      std::stringstream list(value);
      for (std::string item; std::getline(list, item, ',');) o.scenes.push_back(std::atoi(item.c_str()));
    } else {
      std::fprintf(stderr, "render_scenes: unknown option %s\n", key.c_str());
      std::exit(2);
    }
  }
  return o;
}

using bench::Entry;
using bench::playerEntry;

using bench::threadCpuMs;

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
  int32_t scene = 0;
  std::string name;
  size_t actors = 0;
  int frames = 0;
  double fps = 0;
  double worstMs = 0;
  double cpuMs = 0;  // main-thread CPU time per frame
  double allocations = 0;  // heap allocations per frame, every thread
  double mainAllocations = 0;  // of the main thread
  int32_t endScene = 0;  // a screen that moves on by itself ends elsewhere
  bool playerLost = false;  // a player was queued but none is live at the end
};

size_t liveActors(const Engine& e) {
  size_t n = 0;
  if (e.allActors)
    for (const auto& [id, a] : *e.allActors)
      if (a != nullptr && a->isAlive()) ++n;
  return n;
}

Figures measure(platform::Application& app, Engine& engine, int32_t id, const std::string& name, const Options& o) {
  engine.cleanup();
  if (const std::optional<Entry> entry = playerEntry(id))
    kettrin::behavior::Script::createActorInNextScene(kettrin::behavior::Script::getActorType(entry->type), entry->x,
                                                      entry->y, 1);
  engine.loadScene(id);
  const std::optional<Entry> entry = playerEntry(id);

  Figures f;
  f.scene = id;
  f.name = name;
  for (double start = nowMs(); nowMs() - start < o.warmup * 1000;) app.stepFrame();
  const double start = nowMs();
  const double cpuStart = threadCpuMs();
  const int64_t allocationsStart = bench::allocationCount();
  const int64_t mainStart = bench::threadAllocationCount();
  double last = start;
  if (o.trace == 2) bench::gOnAllocation = bench::printAllocationStack;
  while (last - start < o.seconds * 1000) {
    app.stepFrame();
    const double t = nowMs();
    f.worstMs = std::max(f.worstMs, t - last);
    last = t;
    ++f.frames;
  }
  bench::gOnAllocation = nullptr;
  f.mainAllocations = static_cast<double>(bench::threadAllocationCount() - mainStart) / f.frames;
  if (o.trace > 0) {
    std::fprintf(stderr, "=== scene %d: one frame\n", id);
    bench::gOnAllocation = bench::printAllocationStack;
    app.stepFrame();
    bench::gOnAllocation = nullptr;
  }
  f.fps = f.frames * 1000.0 / (last - start);
  f.cpuMs = (threadCpuMs() - cpuStart) / f.frames;
  f.allocations = static_cast<double>(bench::allocationCount() - allocationsStart) / f.frames;
  f.actors = liveActors(engine);
  f.endScene = engine.scene != nullptr ? engine.scene->getID() : -1;
  if (entry) {
    auto players = kettrin::behavior::Script::getActorsOfType(kettrin::behavior::Script::getActorType(entry->type));
    f.playerLost = std::none_of(players->begin(), players->end(), [](auto* a) { return a != nullptr && a->isAlive(); });
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  bench::gTracedThread = std::this_thread::get_id();
  std::vector<Figures> table;

  std::printf("scene  %-24s %6s %8s %9s %7s %8s %8s\n", "name", "actors", "fps", "worst ms", "cpu ms", "allocs",
              "main");
  const int status = bench::runInProgram("render_scenes", [&](platform::Application& app, Engine& engine) {
    for (const auto& [id, scene] : *kettrin::models::GameModel::get()->scenes) {
      if (!options.scenes.empty() &&
          std::find(options.scenes.begin(), options.scenes.end(), id) == options.scenes.end())
        continue;
      table.push_back(measure(app, engine, id, scene->name, options));
      const Figures& f = table.back();
      std::string note;
      if (f.endScene != f.scene) note += "  (ended in " + std::to_string(f.endScene) + ")";
      if (f.playerLost) note += "  (no live player)";
      std::printf("%5d  %-24s %6zu %8.1f %9.1f %7.2f %8.1f %8.1f%s\n", f.scene, f.name.c_str(), f.actors, f.fps,
                  f.worstMs, f.cpuMs, f.allocations, f.mainAllocations, note.c_str());
      std::fflush(stdout);
    }
  });

  int below = 0;
  for (const Figures& f : table)
    if (f.fps < options.target) ++below;
  std::printf("%zu scenes, %d below %.0f fps\n", table.size(), below, options.target);
  // The program ends as the game does: its engines go before the application and its stage.
  return status;
}
