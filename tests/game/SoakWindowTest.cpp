// The program under random input for a long run: a player who walks, jumps, throws, holds
// Down in doors and at statues, pauses (also while walking on, a direction held) and resumes
// (also with a direction held), quits and picks menu rows at random, so that the run goes from
// scene to scene through the game's own doors and menus. The program must stay alive, every
// play scene must have its player back in play soon after a respawn, a game over or any entry
// and must not be entered again and again by itself (the player holds still when the watch
// asks for quiet), the pause overlay must be gone soon after its close key and must not come
// back within its cool-down, and the memory in use after the first 10,000 steps must not grow
// by more than a small bound. SOAK_STEPS sets the length (tools/soak.sh runs the long form), SOAK_SEED the input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(KETTRIN_ASAN)
// The sanitizer runtime's count of the bytes its allocator has handed out and not taken back
// (g++ ships the runtime without this header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "platform/store/LocalStore.h"
#include "app/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/models/Scene.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/app/Application.h"
#include "platform/net/Links.h"
#include "tests/support/playthrough/PlayWatch.h"
#include "tests/support/playthrough/ProgramDriver.h"
#include "tests/support/playthrough/Route.h"

namespace fs = std::filesystem;
using kettrin::Engine;
using kettrin::testing::PlayWatch;
using kettrin::testing::ProgramDriver;
using kettrin::testing::RoutePlayer;

namespace {

// Bytes of the heap in use.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(KETTRIN_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

int64_t envNumber(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

// The random player: one intent at a time, each for a random number of steps. In play it
// walks a way for a while (more often right, the way the rooms lead), jumps at random and where
// it is stuck, often holds Down when it stands in a door or at a statue, throws, pauses, and now
// and then stands. In a menu or the pause overlay it moves the finger, confirms, goes back.
class RandomPlayer {
 public:
  // `onPress` hears every control the player presses, before the step it is pressed for.
  RandomPlayer(ProgramDriver& driver, uint64_t seed, std::function<void(const std::string&)> onPress)
      : driver_(driver), random_(seed), onPress_(std::move(onPress)) {}

  // One step; while `quiet`, with every control let go and no new input.
  void step(bool quiet) {
    if (quiet) {
      if (!quiet_) letGo();
      quiet_ = true;
      left_ = 0;
      driver_.step();
      return;
    }
    quiet_ = false;
    if (left_ <= 0) next();
    if (walking_) walk();
    tapOnTop();
    driver_.step();
    --left_;
  }

 private:
  using Actor = kettrin::models::Actor;

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  void press(const std::string& control) {
    driver_.press(control);
    if (onPress_) onPress_(control);
  }

  static std::vector<Actor*> live(int32_t typeID) { return RoutePlayer::live(typeID); }
  static bool overlaps(Actor* a, Actor* b) {
    return a->getX() < b->getX() + b->getWidth() && b->getX() < a->getX() + a->getWidth() &&
           a->getY() < b->getY() + b->getHeight() && b->getY() < a->getY() + a->getHeight();
  }
  // The player stands in a door or at a statue.
  static bool atDoorOrStatue() {
    Actor* p = RoutePlayer::player(*Engine::engine);
    if (p == nullptr) return false;
    for (int32_t type : kDoorsAndStatues)
      for (Actor* a : live(type))
        if (overlaps(p, a)) return true;
    return false;
  }
  static bool inMenu() {
    return RoutePlayer::player(*Engine::engine) == nullptr || !live(kPauseController).empty();
  }
  // The title's selected row is its last, Quit, where a confirm or Esc ends the program.
  static bool onTitleQuitRow() {
    Engine& e = *Engine::engine;
    if (e.scene == nullptr || e.scene->ID != kTitleScene) return false;
    const platform::Value row = kettrin::behavior::Script::getValueForScene("SceneEvents_1", "_Position");
    return row.isNumber() && (row.isInt() ? row.intValue() : row.floatValue()) >= kQuitRow;
  }

  // While walking: jumps at random, and where the player has not moved for a while.
  void walk() {
    Actor* p = RoutePlayer::player(*Engine::engine);
    if (jumping_ > 0) {
      if (--jumping_ == 0) driver_.release("Jump");
      return;
    }
    const double x = p != nullptr ? p->getX() : 0;
    stuck_ = std::abs(x - lastX_) < 0.5 ? stuck_ + 1 : 0;
    lastX_ = x;
    if (stuck_ > 20 || chance(0.015)) {
      press("Jump");
      jumping_ = pick(10, 55);
      stuck_ = 0;
    }
    // A door or statue on the way: often stop and hold Down there.
    if (atDoorOrStatue() && chance(0.02)) left_ = 0;
    // Now and then a pause on the way, the direction still held.
    if (tapLeft_ < 0 && chance(0.01)) tapSoon("Esc", 0);
  }

  // A key tapped over the keys held: pressed `after` steps from now, let go a few steps later.
  void tapSoon(const char* control, int after) {
    tap_ = control;
    tapAfter_ = after;
    tapLeft_ = -1;
  }
  void tapOnTop() {
    if (tap_.empty()) return;
    if (tapAfter_ > 0) {
      --tapAfter_;
      return;
    }
    if (tapLeft_ < 0) {
      press(tap_);
      tapLeft_ = pick(2, 8);
    } else if (--tapLeft_ <= 0) {
      driver_.release(tap_);
      tapLeft_ = -1;
      // Once more soon after, as a player who is not sure the first press was taken.
      if (again_ > 0) {
        --again_;
        tapAfter_ = pick(2, 12);
      } else {
        tap_.clear();
      }
    }
  }

  void letGo() {
    for (const std::string& c : held_) driver_.release(c);
    held_.clear();
    if (!tap_.empty() && tapLeft_ >= 0) driver_.release(tap_);
    tap_.clear();
    tapLeft_ = -1;
    again_ = 0;
    if (jumping_ > 0) driver_.release("Jump");
    jumping_ = 0;
    walking_ = false;
  }
  void hold(const std::string& control, int lo, int hi) {
    press(control);
    held_.push_back(control);
    left_ = pick(lo, hi);
  }

  void next() {
    letGo();
    if (!live(kPauseController).empty() && chance(0.25)) {
      // The pause left with a direction held, as a player who walks on at once.
      hold(chance(0.7) ? "Right" : "Left", 40, 200);
      tapSoon("Esc", pick(0, 30));
      again_ = chance(0.5) ? 1 : 0;
      return;
    }
    if (inMenu()) {
      static const char* const kMenu[] = {"Up", "Down", "Left", "Right", "Up", "Down", "Enter", "Jump", "Esc"};
      if (chance(0.85)) {
        std::string control = kMenu[pick(0, 8)];
        // This player never quits the program from the title's last row.
        if ((control == "Enter" || control == "Jump" || control == "Esc") && onTitleQuitRow()) control = "Up";
        hold(control, 2, 12);
        left_ += pick(10, 60);
      } else {
        left_ = pick(30, 200);
      }
      return;
    }
    if (atDoorOrStatue() && chance(0.6)) {
      hold("Down", 120, 300);
      return;
    }
    const double r = std::uniform_real_distribution<double>(0, 1)(random_);
    if (r < 0.50) {
      hold("Right", 100, 1500);
      walking_ = true;
    } else if (r < 0.78) {
      hold("Left", 100, 1000);
      walking_ = true;
    } else if (r < 0.84) {
      hold("Down", 20, 200);
    } else if (r < 0.90) {
      hold("Shoot", 2, 30);
    } else if (r < 0.92) {
      hold("Esc", 2, 30);
    } else {
      left_ = pick(20, 150);
    }
  }

  static constexpr int32_t kPauseController = 687;
  static constexpr int32_t kTitleScene = 1;
  static constexpr int kQuitRow = 4;
  // Doors (open, locked, the boss door) and the six statues.
  static constexpr int32_t kDoorsAndStatues[] = {571, 581, 733, 627, 709, 725, 778, 880, 965};
  ProgramDriver& driver_;
  std::mt19937_64 random_;
  std::vector<std::string> held_;
  int left_ = 0;
  int jumping_ = 0;
  int stuck_ = 0;
  double lastX_ = 0;
  bool walking_ = false;
  bool quiet_ = false;
  std::string tap_;
  int tapAfter_ = 0;
  int tapLeft_ = -1;
  int again_ = 0;
  std::function<void(const std::string&)> onPress_;
};

// A save as a player leaves it who has come to a statue with the items of the path so far
// (and none of the keys, which no room after statue 4 asks for).
std::vector<std::pair<std::string, platform::Value>> saveAtStatue(int statue) {
  platform::Value items = platform::Value::newList();
  const std::vector<std::vector<const char*>> byStatue = {
      {"Key1"}, {"Key1", "Glove", "Knives", "Fruit2"}, {"Key1", "Glove", "Knives", "Fruit2", "Key2"},
      {"Glove", "Knives", "Fruit2", "Map", "Fruit1", "Fruit3"},
      {"Glove", "Knives", "Fruit2", "Map", "Fruit1", "Fruit3", "Fruit4", "Bosskey"},
      {"Glove", "Knives", "Fruit2", "Map", "Fruit1", "Fruit3", "Fruit4", "Bosskey", "Soles"}};
  for (const char* item : byStatue[static_cast<std::size_t>(statue - 1)]) items.list()->push_back(platform::Value(item));
  return {{"Saving Statue Number", platform::Value(statue)}, {"Items List", items}};
}

}  // namespace

TEST(Soak, RandomInputOverTheWorldKeepsTheProgramAliveAndItsMemorySteady) {
  const char* assets = std::getenv("BRELLOW_ASSET_ROOT");
  ASSERT_TRUE(assets && fs::exists(fs::path(assets) / "data" / "scenes.mbs")) << "the data set is built by the data target";
  const int64_t steps = envNumber("SOAK_STEPS", 20000);
  const uint64_t seed = static_cast<uint64_t>(envNumber("SOAK_SEED", 7));
  // SOAK_TRACE=1 prints each scene change with the heap in use.
  const bool trace = envNumber("SOAK_TRACE", 0) != 0;
  constexpr int64_t kSettle = 10000;
  // Memory the run may gain after it settled: the pictures and sounds of rooms first entered
  // late, and the allocators' own slack.
  constexpr std::size_t kGrowthBound = 24u << 20;

  const char* tmp = std::getenv("BRELLOW_TEST_TMP");
  const fs::path root = fs::path(tmp != nullptr ? tmp : "/tmp") / ("soak-" + std::to_string(::getpid()));
  // The links menu's links are noted, not opened in a browser.
  int linksOpened = 0;
  platform::setUrlOpener([&linksOpened](const std::string&) { return ++linksOpened, true; });

  std::map<int32_t, int> entered;
  std::size_t settled = 0, peak = 0;
  int switches = 0;
  int pauses = 0;
  {
    // The player comes back to a game saved at a statue of the seed's choice.
    const int statue = static_cast<int>(seed % 6) + 1;
    // SOAK_DRAW_EVERY=<n> draws every n-th frame (a large n soaks the game without drawing it).
    const int drawEvery = static_cast<int>(envNumber("SOAK_DRAW_EVERY", 8));
    ProgramDriver driver({.pictures = {}, .drawEvery = drawEvery, .dataHome = root / "data", .save = saveAtStatue(statue)});
    PlayWatch watch;
    int64_t i = 0;
    RandomPlayer player(driver, seed, [&watch, &i](const std::string& control) { watch.pressed(control, i); });
    int32_t scene = -1;
    bool wasPaused = false;
    for (; i < steps; ++i) {
      player.step(watch.wantsQuiet());
      ASSERT_NE(Engine::engine, nullptr) << "the engine is gone at step " << i;
      ASSERT_FALSE(ApplicationMain::app->exiting()) << "the program ended at step " << i;
      watch.observe(i);
      ASSERT_EQ(watch.fault(), "") << "seed " << seed;
      const bool paused = !RoutePlayer::live(687).empty();
      if (paused && !wasPaused) ++pauses;
      wasPaused = paused;
      const int32_t now = Engine::engine->scene != nullptr ? Engine::engine->scene->ID : -1;
      if (now != scene) {
        if (trace) std::printf("step %lld: scene %d, heap %.2f MB\n", static_cast<long long>(i), now, heapInUse() / 1048576.0);
        ++entered[now];
        ++switches;
        scene = now;
      }
      if (i + 1 == std::min(kSettle, steps / 2)) settled = heapInUse();
      if (i + 1 > kSettle) peak = std::max(peak, heapInUse());
    }
  }
  platform::setUrlOpener(nullptr);

  std::string visited;
  for (const auto& [id, times] : entered) visited += " " + std::to_string(id) + "x" + std::to_string(times);
  std::printf("soak: %lld steps, seed %llu, %d scene changes, scenes entered:%s\n", static_cast<long long>(steps),
              static_cast<unsigned long long>(seed), switches, visited.c_str());
  std::printf("soak: %d links opened (noted, not opened), %d pauses\n", linksOpened, pauses);
  std::printf("soak: heap in use after the first %lld steps %.1f MB, highest later %.1f MB\n",
              static_cast<long long>(std::min(kSettle, steps / 2)), settled / 1048576.0, peak / 1048576.0);
  // The run went through the start-up, the title and play: more than the start-up's scenes.
  EXPECT_GE(entered.size(), 5u) << "scenes entered:" << visited;
  if (steps > kSettle) {
    EXPECT_LE(peak, settled + kGrowthBound) << "the heap grew after the run settled";
  }
  std::error_code ec;
  platform::LocalStore::finishWrites();
  fs::remove_all(root, ec);
}
