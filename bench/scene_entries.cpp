// Scene changes in the real program, as the game makes them: every scene of the stand-in world is
// entered from a scene of another atlas (the load unloads that atlas and loads its own) and from
// another scene of its own atlas, with the transitions the game's own ways into it use (see
// enteredBy: the doors fade out and in, the menus and screens have no leave transition and cross-
// fade in, so their load comes in the frame after the change is asked for) and the player queued
// at the entry as the doors queue it. The frames
// run paced at the program's 65 a second, as the program's own loop runs them, so the time each
// frame leaves goes to the program's workers as it does in the game. Each change is timed from
// the switch to half a second after its enter transition ended; then the player (in the scenes
// that have one) stands, walks right and left and jumps for two seconds, and menus stay idle, and
// those frames' allocations are counted (a picture read from its file again inside a frame shows
// there).
//
// One line a change: the scene, the scene it came from, the load's frame (wall and main-thread
// CPU ms; the wall ms of the engine's frame handler in it, and of the rendering of the new
// scene's first frame and the swap after it), the longest frame of the change (wall ms) and where it fell (leave, load, enter,
// after), then the played frames' main-thread allocations (mean, most in one frame, frames that
// allocated) and their longest frame. Run it under Xvfb with Mesa's software renderer on one core
// (bench/scene_entries.sh, which pins every thread of the program to one core).
//
//   bench_scene_entries [--scenes 1,3,27] [--from other|same|both] [--play 2] [--trace 1]
//                       [--perf-control FIFO]
//
// --trace 1 prints the call stack of every main-thread allocation in the played frames.
// --perf-control CTL,ACK names the control and acknowledgement fifos of a
// `perf record --control fifo:CTL,ACK -D -1`: the profile is taken of the load frames of the
// timed changes only.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ApplicationMain.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/InProgram.h"
#include "bench/support/SceneEntries.h"
#include "bench/support/ThreadClock.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/Key.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "platform/app/Application.h"
#include "platform/app/FrameTimer.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"
#include "scripts/GameState.h"

using kettrin::Engine;
using kettrin::behavior::Script;

namespace {

struct Options {
  std::vector<int32_t> scenes;  // empty: all
  bool fromOther = true, fromSame = true;
  double play = 2.0;
  int trace = 0;
  std::string perfControl;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--scenes") {
      std::stringstream list(value);
      for (std::string item; std::getline(list, item, ',');) o.scenes.push_back(std::atoi(item.c_str()));
    } else if (key == "--from") {
      o.fromOther = value != "same";
      o.fromSame = value != "other";
    } else if (key == "--play") {
      o.play = std::atof(value.c_str());
    } else if (key == "--trace") {
      o.trace = std::atoi(value.c_str());
    } else if (key == "--perf-control") {
      o.perfControl = value;
    } else {
      std::fprintf(stderr, "scene_entries: unknown option %s\n", key.c_str());
      std::exit(2);
    }
  }
  return o;
}

constexpr int32_t kArena = 27;
constexpr double kFps = 65;

// How the game brings the player into a scene, which decides its transitions: rooms through
// doors and room exits (a fade out and in of 0.4 s), the first room by a new game (fades of 1 s),
// menus from the title, the pause menu and each other (no leave transition, a crossfade of
// 0.4 s in), the screens that move on by themselves and the credits (a crossfade of 1 s), the
// boss arena by the boss door (a crossfade of 2 s).
enum class Way { Door, NewGame, Menu, Screen, BossDoor };
Way enteredBy(int32_t scene) {
  if (scene == kArena) return Way::BossDoor;
  if (scene == 8) return Way::NewGame;
  if (bench::playerEntry(scene)) return Way::Door;
  if (scene == 3 || scene == 4 || scene == 5 || scene == 28) return Way::Screen;
  return Way::Menu;
}

// One paced frame of the application: its wall time (without the pacing's sleep), its main-thread
// CPU time and allocations.
struct Frame {
  double wallMs = 0, cpuMs = 0;
  double engineMs = 0;  // the frame handlers' part (the engine's frame: steps, a load, drawing lists)
  double renderMs = 0;  // after them: the rendering of the display list and the swap
  int64_t allocations = 0;
};

class Runner {
 public:
  Runner(platform::Application& app, Engine& engine, const Options& o) : app_(app), engine_(engine), o_(o) {
    timer_.setFrameRate(kFps);
    // Around the engine's own frame handler: the first and the last of the frame's handlers.
    first_ = platform::makeListener([this](platform::Event&) { handlersStart_ = platform::FrameTimer::steadyMs(); });
    last_ = platform::makeListener([this](platform::Event&) { handlersEnd_ = platform::FrameTimer::steadyMs(); });
    app_.stage()->addEventListener(platform::Event::ENTER_FRAME, first_, 1 << 20);
    app_.stage()->addEventListener(platform::Event::ENTER_FRAME, last_, -(1 << 20));
  }

  Frame frame(bool traced = false) {
    Frame f;
    timer_.beginFrame();
    const double wall = platform::FrameTimer::steadyMs();
    const double cpu = bench::threadCpuMs();
    const int64_t allocations = bench::threadAllocationCount();
    if (traced) bench::gOnAllocation = bench::printAllocationStack;
    app_.stepFrame();
    bench::gOnAllocation = nullptr;
    f.allocations = bench::threadAllocationCount() - allocations;
    f.cpuMs = bench::threadCpuMs() - cpu;
    f.wallMs = platform::FrameTimer::steadyMs() - wall;
    f.engineMs = handlersEnd_ - handlersStart_;
    f.renderMs = wall + f.wallMs - handlersEnd_;
    timer_.endFrame();
    return f;
  }

  void frames(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * kFps); i < n; ++i) frame();
  }

  bool settled() const { return engine_.leave == nullptr && !engine_.isTransitioning(); }

  int32_t sceneID() const { return engine_.scene != nullptr ? engine_.scene->getID() : -1; }

  // Asks for the change as the game's doors do; false when the engine does not take it.
  bool ask(int32_t to) {
    if (!settled()) return false;
    if (const std::optional<bench::Entry> entry = bench::playerEntry(to))
      Script::createActorInNextScene(Script::getActorType(entry->type), entry->x, entry->y, 1);
    // The transitions the game's own ways into the scene use.
    const int64_t color = scripts::game::FADE_COLOR;
    switch (enteredBy(to)) {
      case Way::Door:
        Script::switchScene(to, Script::createFadeOut(0.4, color), Script::createFadeIn(0.4, color));
        break;
      case Way::NewGame:
        Script::switchScene(to, Script::createFadeOut(1, color), Script::createFadeIn(1, color));
        break;
      case Way::Menu:
        Script::switchScene(to, nullptr, Script::createCrossfadeTransition(0.4));
        break;
      case Way::Screen:
        Script::switchScene(to, nullptr, Script::createCrossfadeTransition(1));
        break;
      case Way::BossDoor:
        Script::switchScene(to, nullptr, Script::createCrossfadeTransition(2));
        break;
    }
    return engine_.leave != nullptr && engine_.sceneToEnter == to;
  }

  // Goes to a scene, untimed, and lets it settle; false when it cannot be reached.
  bool go(int32_t to) {
    for (int tries = 0; tries < 600 && !ask(to); ++tries) frame();
    for (int n = 0; n < 600 && !(sceneID() == to && settled()); ++n) frame();
    frames(0.6);
    return sceneID() == to;
  }

  struct Change {
    int32_t from = 0, to = 0;
    bool reached = false;
    Frame load;
    double longestMs = 0;
    const char* where = "-";
    // The played frames after it.
    int played = 0, allocating = 0;
    int64_t allocations = 0, mostAllocations = 0;
    double playedLongestMs = 0;
  };

  Change change(int32_t from, int32_t to) {
    Change c;
    c.from = from;
    c.to = to;
    if (!go(from)) return c;
    if (!ask(to)) return c;
    const void* before = engine_.scene.get();
    enum { Leave, Enter, After } phase = Leave;
    int afterFrames = 0;
    for (int n = 0; n < 2000 && afterFrames < kFps / 2; ++n) {
      // The frame that finds the leave transition complete makes the change.
      const bool loads = phase == Leave && engine_.leave != nullptr && engine_.leave->isComplete();
      if (loads) perf("enable");
      const Frame f = frame();
      if (loads) perf("disable");
      const char* where = phase == Leave ? "leave" : phase == Enter ? "enter" : "after";
      if (phase == Leave && engine_.scene.get() != before) {
        c.load = f;
        where = "load";
        phase = Enter;
      }
      if (f.wallMs > c.longestMs) {
        c.longestMs = f.wallMs;
        c.where = where;
      }
      if (phase == Enter && settled()) phase = After;
      if (phase == After) ++afterFrames;
    }
    c.reached = sceneID() == to;
    if (c.reached) play(c);
    return c;
  }

 private:
  // Waits for the profiler's acknowledgement, so that the profile starts and ends with the frame.
  void perf(const char* command) {
    if (o_.perfControl.empty()) return;
    const size_t comma = o_.perfControl.find(',');
    if (FILE* fifo = std::fopen(o_.perfControl.substr(0, comma).c_str(), "w")) {
      std::fprintf(fifo, "%s\n", command);
      std::fclose(fifo);
    }
    if (comma == std::string::npos) return;
    if (FILE* ack = std::fopen(o_.perfControl.substr(comma + 1).c_str(), "r")) {
      char line[16];
      if (std::fgets(line, sizeof line, ack) == nullptr) line[0] = 0;
      std::fclose(ack);
    }
  }

  void key(const std::string& control, bool down) {
    for (const auto& [name, keys] : kettrin::Config::keys) {
      if (name == control && !keys.empty()) {
        app_.stage()->handleKey(down, kettrin::Key::keyFromName(keys.front()));
        return;
      }
    }
  }

  void counted(Change& c, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * kFps); i < n; ++i) {
      const Frame f = frame(o_.trace > 0);
      ++c.played;
      c.allocations += f.allocations;
      c.mostAllocations = std::max(c.mostAllocations, f.allocations);
      if (f.allocations > 0) ++c.allocating;
      c.playedLongestMs = std::max(c.playedLongestMs, f.wallMs);
    }
  }

  void play(Change& c) {
    if (o_.play <= 0) return;
    if (!bench::playerEntry(c.to)) {
      counted(c, o_.play);
      return;
    }
    const double part = o_.play / 8;
    counted(c, part);
    for (const char* way : {"Right", "Left"}) {
      key(way, true);
      counted(c, part * 2);
      key(way, false);
      counted(c, part / 2);
    }
    key("Jump", true);
    counted(c, part);
    key("Jump", false);
    counted(c, part);
  }

  platform::Application& app_;
  Engine& engine_;
  const Options& o_;
  platform::FrameTimer timer_;
  platform::ListenerPtr first_, last_;
  double handlersStart_ = 0, handlersEnd_ = 0;
};

// The atlases each scene lists besides those of every scene, read from its file.
std::map<int32_t, std::vector<int32_t>> sceneAtlases(Engine& engine) {
  std::map<int32_t, std::vector<int32_t>> out;
  auto* model = kettrin::models::GameModel::get();
  for (const auto& [id, scene] : *model->scenes) {
    if (scene.get() == engine.scene.get()) {
      out[id] = scene->atlases;
      continue;
    }
    scene->load();
    out[id] = scene->atlases;
    scene->unload();
  }
  return out;
}

// A scene of another atlas to come from (the title, or the first room for the menus' scenes; the
// boss door's room for the arena), and another scene of the same atlases (none when the scene is
// alone in them).
int32_t otherAtlasScene(int32_t to, const std::map<int32_t, std::vector<int32_t>>& atlases) {
  if (to == kArena) return 37;
  for (int32_t from : {1, 8, 27}) {
    if (atlases.count(from) != 0 && atlases.at(from) != atlases.at(to)) return from;
  }
  return -1;
}

std::optional<int32_t> sameAtlasScene(int32_t to, const std::map<int32_t, std::vector<int32_t>>& atlases) {
  // Screens that move on by themselves are not waited in.
  static const std::vector<int32_t> movesOn = {3, 4, 5, 12, 28};
  for (const auto& [from, list] : atlases) {
    if (from == to || list != atlases.at(to)) continue;
    if (std::find(movesOn.begin(), movesOn.end(), from) != movesOn.end()) continue;
    return from;
  }
  return std::nullopt;
}

void print(const Runner::Change& c, const std::string& name) {
  if (!c.reached) {
    std::printf("%5d  %-18s %5d  not reached\n", c.to, name.c_str(), c.from);
    return;
  }
  std::printf("%5d  %-18s %5d %8.2f %8.2f %8.2f %8.2f %8.2f %-6s %7.2f %5lld %4d/%-4d %7.2f\n", c.to,
              name.c_str(), c.from, c.load.wallMs, c.load.cpuMs, c.load.engineMs, c.load.renderMs, c.longestMs, c.where,
              c.played > 0 ? static_cast<double>(c.allocations) / c.played : 0.0,
              static_cast<long long>(c.mostAllocations), c.allocating, c.played, c.playedLongestMs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  bench::gTracedThread = std::this_thread::get_id();
  double worst = 0;
  int changes = 0, over = 0;

  std::printf("scene  %-18s %5s %8s %8s %8s %8s %8s %-6s %7s %5s %9s %7s\n", "name", "from", "load ms", "load cpu",
              "engine", "render", "longest", "in", "allocs", "most", "frames", "played");
  const int status = bench::runInProgram("scene_entries", [&](platform::Application& app, Engine& engine) {
    auto* model = kettrin::models::GameModel::get();
    const auto atlases = sceneAtlases(engine);
    Runner runner(app, engine, options);
    for (const auto& [id, scene] : *model->scenes) {
      if (!options.scenes.empty() &&
          std::find(options.scenes.begin(), options.scenes.end(), id) == options.scenes.end())
        continue;
      std::vector<int32_t> froms;
      if (options.fromOther) {
        if (const int32_t from = otherAtlasScene(id, atlases); from >= 0) froms.push_back(from);
      }
      if (options.fromSame) {
        if (const std::optional<int32_t> from = sameAtlasScene(id, atlases)) froms.push_back(*from);
      }
      for (int32_t from : froms) {
        const Runner::Change c = runner.change(from, id);
        print(c, scene->name);
        if (!c.reached) continue;
        ++changes;
        worst = std::max(worst, c.longestMs);
        if (c.longestMs > 20) ++over;
      }
    }
  });
  std::printf("%d changes, longest frame %.2f ms, %d over 20 ms\n", changes, worst, over);
  return status;
}
