// The engine's steps in every scene of the stand-in world, headless, with the game's scripts:
//
// 1. Heap allocations of the main thread per steady step: each scene is entered as the game brings the player
//    into it (menus and screens as they are), left to settle, and its fixed steps are counted
//    with the player standing, walking right and left, and jumping (a jump is made once before
//    the counted one, so that what a first jump prepares is not counted); menus idle. A step
//    is one engine update and the input's advance, as the frame loop runs them; "frame" counts
//    whole headless frames (the step, the removal of dead actors and the scripts' drawing).
//    Each scene's steps (from its entry on, the settling ones too) are also timed: the longest
//    by the main thread's CPU clock and by the wall clock, so that scenes off the route are
//    held to the budget as well.
// 2. The longest step of every scene over the playthrough's route, replayed headless from a
//    fresh start to the credits: the main thread's CPU time and the wall time of each headless
//    frame (one step and the frame's script drawing), naming the section and the step number,
//    and the frame's allocations; a frame that enters a scene is counted apart as the scene's
//    load (and the pictures the asset library decodes ahead on its worker are waited for after
//    it, as a running game's frames leave it the time; so are the saves the save writer has
//    under way after any frame). Every step over the budget by either clock is listed, with the
//    sounds it started and the resources it built. The wall clock tells the file work a step
//    waits for, which the CPU clock does not see: run it pinned to a core of its own
//    (taskset -c N) with the saves on a real disk (the folder's file system is printed).
//
// 3. The player's hurt, recover and flicker, made again and again in one room (scene 37): the
//    allocations of the main thread in the steps of each, for the first round (what a first use
//    reads or sizes) and the rounds after it, which are to allocate nothing.
//
// The workers run below the main thread's priority, on the time a running game's frames leave
// them; here frames follow each other at once, so what they do for a later frame is waited for
// outside the timed steps: the saves under way, the pictures queued for decoding and
// the music streams opened ahead again. A step over the budget names the program's other
// threads that ran during it (ms of CPU); wall time that neither they nor the main thread
// account for went to other programs on the core.
//
//   bench_engine_steps [--budget 1.0] [--no-route] [--no-steady] [--no-hurt] [--scenes 8,9,27] [--trace]
//                      [--profile-step N] [--trace-step N] [--profile-scene-step N] [--trace-scene-step N]
//
// --trace prints the call stack of every allocation in a counted step (with the scenes chosen);
// --trace-step N those of route step N.
// --profile-step N collects only route step N under callgrind
// (valgrind --tool=callgrind --collect-atstart=no bench_engine_steps --no-steady --profile-step N);
// --profile-scene-step N step N of each scene chosen, counted from its entry (with --no-route);
// --trace-scene-step N prints the call stack of every allocation of that step.
#include <sys/resource.h>
#include <sys/vfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <valgrind/callgrind.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/SceneEntries.h"
#include "bench/support/ThreadClock.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/Resource.h"
#include "engine/models/Scene.h"
#include "platform/store/LocalStore.h"
#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/media/Mixer.h"
#include "tests/support/playthrough/Route.h"
#include "tests/support/playthrough/ScenarioDriver.h"
#include "tests/support/scenario/Scenario.h"

using kettrin::Engine;
using kettrin::testing::Route;
using kettrin::testing::RoutePlayer;
using kettrin::testing::RouteResult;
using kettrin::testing::RouteSection;
using kettrin::testing::Scenario;
using kettrin::testing::ScenarioDriver;

namespace {

struct Options {
  double budgetMs = 1.0;
  bool route = true;
  bool steady = true;
  bool hurt = true;
  bool trace = false;
  int64_t profileStep = -1;
  int64_t traceStep = -1;
  int64_t profileSceneStep = -1;
  int64_t traceSceneStep = -1;
  std::vector<int32_t> scenes;  // empty: all
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key == "--trace") {
      o.trace = true;
    } else if (key == "--no-route") {
      o.route = false;
    } else if (key == "--no-steady") {
      o.steady = false;
    } else if (key == "--no-hurt") {
      o.hurt = false;
    } else if (key == "--trace-step" && i + 1 < argc) {
      o.traceStep = std::atoll(argv[++i]);
    } else if (key == "--profile-scene-step" && i + 1 < argc) {
      o.profileSceneStep = std::atoll(argv[++i]);
    } else if (key == "--trace-scene-step" && i + 1 < argc) {
      o.traceSceneStep = std::atoll(argv[++i]);
    } else if (key == "--profile-step" && i + 1 < argc) {
      o.profileStep = std::atoll(argv[++i]);
    } else if (key == "--budget" && i + 1 < argc) {
      o.budgetMs = std::atof(argv[++i]);
    } else if (key == "--scenes" && i + 1 < argc) {
      std::stringstream list(argv[++i]);
      for (std::string item; std::getline(list, item, ',');) o.scenes.push_back(std::atoi(item.c_str()));
    } else {
      std::fprintf(stderr, "engine_steps: unknown option %s\n", key.c_str());
      std::exit(2);
    }
  }
  return o;
}

using bench::threadCpuMs;

// What the workers do for later frames, waited for after a frame: the saves under way, the
// music streams being opened ahead again and decoded ahead of their play, and the pictures
// queued for decoding (after a load, or when a step first reads an actor type), which a
// running game's frames leave the workers the time to do. (Back to back, the frames use up a
// second of music in a fraction of one, and the decoder, keeping up, would run in the steps.)
void workersCatchUp() {
  platform::LocalStore::finishWrites();
  platform::Mixer::get().waitForPreparedStreams();
  platform::Mixer::get().waitForDecoder();
  platform::Assets::waitForPreparedPictures();
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The file system of the folder the saves go to ("tmpfs" saves see no disk).
std::string saveFileSystem() {
  struct statfs fs {};
  const std::filesystem::path folder = platform::LocalStore::folder();
  std::filesystem::path at = folder;
  while (!at.empty() && !std::filesystem::exists(at)) at = at.parent_path();
  if (::statfs(at.c_str(), &fs) != 0) return folder.string() + " (file system unknown)";
  const char* kind = fs.f_type == 0x01021994 ? "tmpfs" : fs.f_type == 0xEF53 ? "ext2/3/4" : fs.f_type == 0x58465342 ? "xfs" : fs.f_type == 0x9123683E ? "btrfs" : "other";
  char text[32];
  std::snprintf(text, sizeof text, "%s, 0x%lx", kind, static_cast<unsigned long>(fs.f_type));
  return folder.string() + " (" + text + ")";
}

// The longest step by each clock.
struct Longest {
  double cpuMs = 0, wallMs = 0;
  int64_t cpuStep = -1, wallStep = -1;
  void add(double cpu, double wall, int64_t step) {
    if (cpu > cpuMs) cpuMs = cpu, cpuStep = step;
    if (wall > wallMs) wallMs = wall, wallStep = step;
  }
};

int32_t sceneOf(Engine& e) { return e.scene != nullptr ? e.scene->getID() : -1; }

// ---- 1. allocations per steady step ----

struct Count {
  int64_t max = -1;  // -1: not measured
  std::vector<int64_t> perStep;
  void add(int64_t n) {
    max = std::max(max, n);
    perStep.push_back(n);
  }
  int64_t median() const {
    std::vector<int64_t> sorted = perStep;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
  }
  int withAllocations() const {
    return static_cast<int>(std::count_if(perStep.begin(), perStep.end(), [](int64_t n) { return n > 0; }));
  }
};

bool gTrace = false;
int64_t gProfileSceneStep = -1;
int64_t gTraceSceneStep = -1;
// The allocations of the main thread in the last frame that timedFrames ran.
int64_t gLastFrameAllocations = 0;

// The steps of the scenes (part 1) over the budget by either clock, with the program's other
// threads that ran during each.
struct OverBudget {
  int32_t scene = -1;
  int64_t step = -1;  // -1: a counted step, which the harness does not number
  double cpuMs = 0, wallMs = 0;
  long faults = 0;  // page faults of the main thread (first touches of memory)
  std::string beside;
};
std::vector<OverBudget> gSteadyOver;
double gBudgetMs = 1.0;
int32_t gScene = -1;
bench::OtherThreads gOthers;

long threadFaults() {
  rusage u {};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

// One step run and timed by both clocks, added to `times`; one over the budget is noted.
template <typename Run>
void timedStep(Longest& times, Run run, const std::function<int64_t()>& step) {
  gOthers.take();
  const long f0 = threadFaults();
  const double c0 = threadCpuMs(), w0 = wallMs();
  const bool counted = run();
  const double cpu = threadCpuMs() - c0, wall = wallMs() - w0;
  const long faults = threadFaults() - f0;
  if (!counted) return;
  times.add(cpu, wall, step());
  if (cpu > gBudgetMs || wall > gBudgetMs)
    gSteadyOver.push_back({gScene, step(), cpu, wall, faults, gOthers.ranBeside()});
}
// The allocations `work` makes on this thread (each one's stack printed with --trace).
template <class F>
int64_t allocationsOf(F&& work) {
  const int64_t before = bench::threadAllocationCount();
  if (gTrace) bench::gOnAllocation = bench::printAllocationStack;
  work();
  bench::gOnAllocation = nullptr;
  return bench::threadAllocationCount() - before;
}

// `n` fixed steps as the frame loop runs them, each counted.
void countSteps(Engine& e, int n, Count& c, Longest& times) {
  for (int i = 0; i < n; ++i) {
    int64_t allocations = 0;
    timedStep(
        times,
        [&] {
          allocations = allocationsOf([&] {
            e.update(Engine::STEP_SIZE);
            kettrin::Input::update();
          });
          return true;
        },
        [] { return int64_t{-1}; });
    c.add(allocations);
    workersCatchUp();
  }
}

void countFrames(Scenario& s, int n, Count& c, Longest& times) {
  for (int i = 0; i < n; ++i) {
    const std::weak_ptr<const void> tables = s.engine().regions;
    bool load = false;
    int64_t allocations = 0;
    timedStep(
        times,
        [&] {
          allocations = allocationsOf([&] { s.step(); });
          load = tables.expired() || s.engine().regions.get() != tables.lock().get();
          return !load;
        },
        [&] { return int64_t{s.steps()}; });
    if (load) platform::Assets::waitForPreparedPictures();  // a scene change: its load is not a step
    c.add(allocations);
    workersCatchUp();
  }
}

// Steps not counted for allocations, timed; the frame that enters a scene is the load, apart.
void timedFrames(Scenario& s, int n, Longest& times) {
  for (int i = 0; i < n; ++i) {
    Engine& e = s.engine();
    // Every load makes the scene's tables anew; held weakly, the old table's place is not reused.
    const std::weak_ptr<const void> tables = e.regions;
    const bool profiled = s.steps() + 1 == gProfileSceneStep;
    const bool traced = s.steps() + 1 == gTraceSceneStep;
    bool load = false;
    timedStep(
        times,
        [&] {
          if (profiled) CALLGRIND_TOGGLE_COLLECT;
          if (traced) bench::gOnAllocation = bench::printAllocationStack;
          const int64_t allocations = bench::threadAllocationCount();
          s.step();
          gLastFrameAllocations = bench::threadAllocationCount() - allocations;
          bench::gOnAllocation = nullptr;
          if (profiled) CALLGRIND_TOGGLE_COLLECT;
          load = tables.expired() || e.regions.get() != tables.lock().get();
          return !load;
        },
        [&] { return int64_t{s.steps()}; });
    if (load) platform::Assets::waitForPreparedPictures();
    workersCatchUp();
  }
}

struct Steady {
  int32_t scene;
  std::string name;
  Count stand, walk, jump, frame;
  Longest times;
  // The frames from the first Esc of the scene until the pause overlay has been up a while: the
  // first pause builds the overlay's actors.
  Longest pause;
  int64_t pauseAllocations = -1;  // of the frame that takes the Esc
  bool paused = false;
  int32_t endScene = -1;
};

Steady steadyOf(int32_t id, const std::string& name) {
  const std::optional<bench::Entry> entry = bench::playerEntry(id);
  Scenario::Start start;
  start.scene = id;
  if (entry) {
    start.player = {{entry->x, entry->y}};
    start.playerType = entry->type;
  }
  gScene = id;
  Scenario s(start);
  Steady r{id, name, {}, {}, {}, {}, {}, {}, -1, false, -1};
  Engine& e = s.engine();
  platform::Assets::waitForPreparedPictures();
  timedFrames(s, 150, r.times);  // falls to the floor, the scene's opening fades and tweens end
  countSteps(e, 100, r.stand, r.times);
  countFrames(s, 50, r.frame, r.times);
  if (entry) {
    for (const char* way : {"Right", "Left"}) {
      s.press(way);
      timedFrames(s, 30, r.times);
      countSteps(e, 50, r.walk, r.times);
      s.release(way);
      timedFrames(s, 20, r.times);
    }
    for (int round = 0; round < 2; ++round) {
      s.press("Jump");
      if (round == 1) countSteps(e, 25, r.jump, r.times); else timedFrames(s, 25, r.times);
      s.release("Jump");
      if (round == 1) countSteps(e, 75, r.jump, r.times); else timedFrames(s, 75, r.times);
    }
    timedFrames(s, 60, r.times);
    s.press("Esc");
    timedFrames(s, 1, r.pause);
    r.pauseAllocations = gLastFrameAllocations;
    timedFrames(s, 4, r.pause);
    r.paused = e.isPaused();
    s.release("Esc");
    timedFrames(s, 60, r.pause);
  }
  r.endScene = sceneOf(e);
  return r;
}

// "median max k/n": allocations in the median step, the most in one step, and how many of the
// counted steps allocated at all (a step with an event: a sound started, an actor made, a new
// contact, an animation switched).
std::string cell(const Count& c) {
  if (c.max < 0) return "-";
  char text[48];
  std::snprintf(text, sizeof text, "%lld %lld %d/%zu", static_cast<long long>(c.median()),
                static_cast<long long>(c.max), c.withAllocations(), c.perStep.size());
  return text;
}

// ---- 3. the player's hurt, recover and flicker, again and again ----

// One round: a hazard put on the player (the hurt player made, the player recycled), the steps
// to the player made again (the recover), and those to the end of its flicker (vulnerable again).
// A boss-style "Flicker" behaviour is told to flicker at the round's start and ends within it.
struct HurtRound {
  int64_t hurt = 0, recover = 0, flicker = 0;
  int32_t steps = 0;
};

constexpr int32_t kPlayerType = 480, kHurtType = 506, kSpikesType = 685, kPlainType = 625;

// Steps until `done` holds (checked between steps), their allocations added to `count`.
template <typename Done>
int32_t stepsUntil(Engine& e, Done done, int64_t& count, int32_t limit) {
  int32_t n = 0;
  while (!done() && n < limit) {
    const int64_t before = bench::threadAllocationCount();
    if (gTrace) bench::gOnAllocation = bench::printAllocationStack;
    e.update(Engine::STEP_SIZE);
    kettrin::Input::update();
    bench::gOnAllocation = nullptr;
    count += bench::threadAllocationCount() - before;
    platform::LocalStore::finishWrites();
    ++n;
  }
  return n;
}

kettrin::models::Actor* livePlayer(Scenario& s, int32_t type) {
  for (kettrin::models::Actor* a : s.actors(type))
    if (a->isAlive()) return a;
  return nullptr;
}

std::vector<HurtRound> hurtRounds(int rounds) {
  Scenario s({.scene = 37,
              .attributes = {{"Player Health", platform::Value(3)}},
              .save = {},
              .player = {{100, 200}},
              .assets = {}});
  Engine& e = s.engine();
  platform::Assets::waitForPreparedPictures();
  s.step(150);
  kettrin::models::Actor* spikes = s.create(kSpikesType, 600, -600, 0);
  kettrin::models::Actor* plain = s.create(kPlainType, 500, -500, 0);
  kettrin::behavior::Script* flicker = s.attach(plain, "Flicker On Collision", "scripts.Design_389_389_FlickerOnCollision",
                                                {{"_FlickerTime", platform::Value(1)}, {"_NumberofFlickers", platform::Value(3)}});
  s.step(5);
  const std::string flickerMessage = "_customEvent_Flicker";  // made once, not counted
  std::vector<HurtRound> out;
  for (int r = 0; r < rounds; ++r) {
    HurtRound round;
    if (gTrace) std::fprintf(stderr, "=== round %d\n", r + 1);
    kettrin::models::Actor* player = livePlayer(s, kPlayerType);
    if (player == nullptr || spikes == nullptr || flicker == nullptr) {
      std::printf("round %d: no player %d\n", r, player == nullptr);
      break;
    }
    // Back to its place (a knock-back each round would carry it off the room), settled, its
    // hearts kept (a third hurt would bring the dying player).
    // The engine's own steps: the harness's frames look at the sound channels, and the weak
    // reference it keeps to the last sound seen holds one block of the pool that the next
    // sound's would come from, which the game's run does not.
    player->setXY(100, 200);
    s.setAttribute("Player Health", platform::Value(3));
    int64_t settling = 0;
    stepsUntil(e, [] { return false; }, settling, 30);
    const int64_t before = bench::threadAllocationCount();
    if (gTrace) bench::gOnAllocation = bench::printAllocationStack;
    spikes->setXY(player->getX(), player->getY());
    plain->shout(flickerMessage);
    bench::gOnAllocation = nullptr;
    round.flicker += bench::threadAllocationCount() - before;
    round.steps += stepsUntil(e, [&] { return !player->isAlive(); }, round.hurt, 50);
    spikes->setXY(600, -600);
    round.steps += stepsUntil(e, [&] { return livePlayer(s, kHurtType) == nullptr; }, round.recover, 200);
    kettrin::models::Actor* back = livePlayer(s, kPlayerType);
    if (back == nullptr) {
      std::printf("round %d: the player not back\n", r);
      break;
    }
    round.steps += stepsUntil(e, [&] {
      return !platform::asBoolean(back->getActorValue("Invincible")) &&
             !platform::asBoolean(flicker->getField("_Flickering"));
    }, round.flicker, 400);
    round.steps += stepsUntil(e, [] { return false; }, round.flicker, 20);
    out.push_back(round);
  }
  return out;
}

// ---- 2. the longest step over the route ----

struct StepTime {
  double cpuMs = 0;
  double wallMs = 0;
  int64_t allocations = 0;
  int64_t step = -1;
  std::string what;  // what the step first used or started, for the steps over the budget
};

struct SceneTimes {
  StepTime longest;      // by the CPU clock
  StepTime longestWall;  // by the wall clock
  StepTime load;
  int steps = 0;
  double totalMs = 0;
  Count allocations;
};

// The harness's driver, timing each step (one headless frame).
class TimedDriver : public ScenarioDriver {
 public:
  using ScenarioDriver::ScenarioDriver;
  void step() override {
    Engine& e = engine();
    // Every load makes the scene's tables anew, a reload of the same scene too; held weakly,
    // the old table's place is not taken by the new one.
    const std::weak_ptr<const void> before = e.regions;
    const std::size_t sounds = scenario().sounds().size();
    const std::size_t built = resourcesBuilt();
    const bool profiled = steps() + 1 == profileStep;
    if (profiled) CALLGRIND_TOGGLE_COLLECT;
    if (steps() + 1 == traceStep) bench::gOnAllocation = bench::printAllocationStack;
    others_.take();
    const int64_t a0 = bench::threadAllocationCount();
    const double t0 = threadCpuMs(), w0 = wallMs();
    ScenarioDriver::step();
    const double ms = threadCpuMs() - t0, wall = wallMs() - w0;
    const int64_t allocations = bench::threadAllocationCount() - a0;
    bench::gOnAllocation = nullptr;
    if (profiled) CALLGRIND_TOGGLE_COLLECT;
    const int32_t id = sceneOf(e);
    SceneTimes& t = scenes[id];
    StepTime now{ms, wall, allocations, steps(), {}};
    const bool slow = ms > budgetMs || wall > budgetMs;
    if (slow) now.what = happened(sounds, built) + others_.ranBeside();
    // The frames of a running game leave the workers their time; here frames follow each
    // other at once, so the saves under way and the streams opened ahead are waited for after
    // each frame, and the pictures the asset library prepares after a load.
    workersCatchUp();
    if (before.expired() || e.regions.get() != before.lock().get()) {
      if (ms > t.load.cpuMs) t.load = now;
      platform::Assets::waitForPreparedPictures();
      return;
    }
    ++t.steps;
    t.totalMs += ms;
    t.allocations.add(allocations);
    if (ms > t.longest.cpuMs) t.longest = now;
    if (wall > t.longestWall.wallMs) t.longestWall = now;
    if (slow) over.emplace_back(id, now);
  }
  double budgetMs = 1.0;
  int64_t profileStep = -1;
  int64_t traceStep = -1;
  std::map<int32_t, SceneTimes> scenes;

 private:
  static std::size_t resourcesBuilt() {
    kettrin::Data* data = kettrin::Data::get();
    return data != nullptr && data->resources ? data->resources->map.size() : 0;
  }
  // The resources built and the sounds started since the counts given.
  std::string happened(std::size_t sounds, std::size_t built) {
    std::string what;
    const auto& played = scenario().sounds();
    for (std::size_t i = sounds; i < played.size(); ++i) what += " sound " + std::to_string(played[i].soundID);
    if (resourcesBuilt() != built) {
      for (const auto& [key, resource] : kettrin::Data::get()->resources->map) {
        if (known_.count(key) || resource == nullptr) continue;
        what += " built " + resource->sID;
      }
    }
    for (const auto& [key, resource] : kettrin::Data::get()->resources->map) known_.insert(key);
    return what;
  }
  std::set<int32_t> known_;
  bench::OtherThreads others_;

 public:
  std::vector<std::pair<int32_t, StepTime>> over;
};

std::string sectionAt(const RouteResult& r, int64_t step) {
  for (const auto& [section, end] : r.sectionEnds)
    if (step <= end) return section;
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  platform::Application::setUpAllocator();  // as the program's allocator runs
  gTrace = o.trace;
  gProfileSceneStep = o.profileSceneStep;
  gTraceSceneStep = o.traceSceneStep;
  gBudgetMs = o.budgetMs;
  bench::gTracedThread = std::this_thread::get_id();
  std::vector<std::pair<int32_t, std::string>> scenes;
  {
    Scenario s({});
    for (const auto& [id, scene] : *kettrin::models::GameModel::get()->scenes)
      if (o.scenes.empty() || std::find(o.scenes.begin(), o.scenes.end(), id) != o.scenes.end())
        scenes.emplace_back(id, scene->name);
  }
  std::map<int32_t, std::string> names(scenes.begin(), scenes.end());

  std::printf("saves written to %s\n\n", saveFileSystem().c_str());
  if (o.steady) {
    std::printf("Heap allocations of the main thread per step: median, most, steps that allocated / steps counted\n");
    std::printf("(frame: whole headless frames of the player standing)\n");
    std::printf("and the longest step after the scene's load, ms by the CPU clock and by the wall clock\n");
    std::printf("and the longest frame of the first pause (the player's Esc), ms by the CPU clock and by the wall\n");
    std::printf("clock, and the allocations of the frame that takes the Esc\n");
    std::printf("(at: the step of the longest by the CPU clock, counted from the scene's entry; - a counted step)\n");
    std::printf("scene  %-24s %-16s %-16s %-16s %-16s %7s %5s %7s %7s %7s %6s\n", "name", "stand", "walk", "jump", "frame",
                "cpu", "at", "wall", "pause", "wall", "allocs");
    int64_t worst = 0;
    Longest all;
    for (const auto& [id, name] : scenes) {
      const Steady r = steadyOf(id, name);
      worst = std::max({worst, r.stand.median(), r.walk.median(), r.jump.median()});
      all.add(r.times.cpuMs, r.times.wallMs, id);
      std::string note;
      if (r.endScene != id) note = "  (ended in " + std::to_string(r.endScene) + ")";
      if (bench::playerEntry(id) && !r.paused) note += "  (no pause)";
      const std::string at = r.times.cpuStep < 0 ? "-" : std::to_string(r.times.cpuStep);
      const std::string pauseAllocations = r.pauseAllocations < 0 ? "-" : std::to_string(r.pauseAllocations);
      std::printf("%5d  %-24s %-16s %-16s %-16s %-16s %7.3f %5s %7.3f %7.3f %7.3f %6s%s\n", id, name.c_str(),
                  cell(r.stand).c_str(), cell(r.walk).c_str(), cell(r.jump).c_str(), cell(r.frame).c_str(),
                  r.times.cpuMs, at.c_str(), r.times.wallMs, r.pause.cpuMs, r.pause.wallMs, pauseAllocations.c_str(),
                  note.c_str());
      std::fflush(stdout);
    }
    std::printf("the most allocations in a median step: %lld\n", static_cast<long long>(worst));
    std::printf("the longest step: %.3f ms by the CPU clock (scene %lld), %.3f ms by the wall clock (scene %lld)\n",
                all.cpuMs, static_cast<long long>(all.cpuStep), all.wallMs, static_cast<long long>(all.wallStep));
    std::printf("%zu steps over %.1f ms by either clock\n", gSteadyOver.size(), o.budgetMs);
    for (const OverBudget& over : gSteadyOver) {
      const std::string at = over.step < 0 ? "a counted step" : "step " + std::to_string(over.step);
      std::printf("  scene %d %s: %.3f ms cpu, %.3f ms wall, %ld page faults%s\n", over.scene, at.c_str(), over.cpuMs,
                  over.wallMs, over.faults, over.beside.c_str());
    }
    std::printf("\n");
  }

  if (o.hurt) {
    std::printf("Heap allocations of the main thread in the player's hurt, recover and flicker (scene 37), per round\n");
    std::printf("round  %6s %8s %8s %6s\n", "hurt", "recover", "flicker", "steps");
    const std::vector<HurtRound> rounds = hurtRounds(6);
    int64_t steady = 0;
    for (size_t i = 0; i < rounds.size(); ++i) {
      const HurtRound& r = rounds[i];
      std::printf("%5zu  %6lld %8lld %8lld %6d\n", i + 1, static_cast<long long>(r.hurt),
                  static_cast<long long>(r.recover), static_cast<long long>(r.flicker), r.steps);
      if (i > 0) steady = std::max({steady, r.hurt, r.recover, r.flicker});
    }
    if (rounds.size() < 6) std::printf("the rounds stopped early (%zu of 6)\n", rounds.size());
    std::printf("the most allocations of the hurt, recover or flicker after the first round: %lld\n\n",
                static_cast<long long>(steady));
    std::fflush(stdout);
  }

  if (o.route) {
    const Route route = Route::load(BRELLOW_ROUTE_DIR);
    TimedDriver driver(route.sections.front(), true);
    driver.budgetMs = o.budgetMs;
    driver.profileStep = o.profileStep;
    driver.traceStep = o.traceStep;
    platform::Assets::waitForPreparedPictures();  // the first scene's load
    RoutePlayer player(driver);
    const RouteResult result = player.play(route, 0, route.sections.size());
    if (!result.ok) std::printf("the route failed: %s\n", result.failure.c_str());
    std::printf("Steps over the route, ms of one headless frame (step and script drawing): the mean and the longest\n");
    std::printf("by the CPU clock, the longest by the wall clock, and heap allocations per step (median, most)\n");
    std::printf("scene  %-24s %6s %7s %8s %7s %8s %8s %7s %11s %8s\n", "name", "steps", "mean", "cpu", "at step",
                "section", "wall", "at step", "allocs", "load ms");
    double longest = 0, longestWall = 0;
    for (const auto& [id, t] : driver.scenes) {
      const std::string name = names.count(id) ? names[id] : "";
      char allocs[32];
      std::snprintf(allocs, sizeof allocs, "%lld %lld", static_cast<long long>(t.allocations.median()),
                    static_cast<long long>(std::max<int64_t>(t.allocations.max, 0)));
      std::printf("%5d  %-24s %6d %7.3f %8.3f %7lld %8s %8.3f %7lld %11s %8.2f\n", id, name.c_str(), t.steps,
                  t.steps > 0 ? t.totalMs / t.steps : 0.0, t.longest.cpuMs, static_cast<long long>(t.longest.step),
                  sectionAt(result, t.longest.step).c_str(), t.longestWall.wallMs,
                  static_cast<long long>(t.longestWall.step), allocs, t.load.cpuMs);
      longest = std::max(longest, t.longest.cpuMs);
      longestWall = std::max(longestWall, t.longestWall.wallMs);
    }
    std::printf("%zu steps over %.1f ms by either clock; the longest step %.3f ms by the CPU clock, %.3f ms by the wall clock\n",
                driver.over.size(), o.budgetMs, longest, longestWall);
    for (const auto& [id, t] : driver.over)
      std::printf("  scene %d step %lld (section %s): %.3f ms cpu, %.3f ms wall, %lld allocations%s\n", id,
                  static_cast<long long>(t.step), sectionAt(result, t.step).c_str(), t.cpuMs, t.wallMs,
                  static_cast<long long>(t.allocations), t.what.c_str());
  }
  return 0;
}
