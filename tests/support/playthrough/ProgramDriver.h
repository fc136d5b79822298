#pragma once
// The real program as a route's driver: its own start-up under a window, from a fresh data
// folder (no save), then frames stepped by the test on a clock of its own that moves 10 ms a
// frame, so that every frame runs exactly one engine step and a run is the same each time.
// The window is drawn every few frames (and for every picture), as a faster screen would skip.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/playthrough/Route.h"

namespace kettrin::testing {

class ProgramDriver : public RouteDriver {
 public:
  struct Options {
    // Where pictures go; none kept when empty.
    std::filesystem::path pictures;
    // Every how many frames the window is drawn.
    int drawEvery = 8;
    // The data folder the program saves in, emptied first.
    std::filesystem::path dataHome;
    // Values of the save "mySave" on disk when the program starts; none means no save.
    std::vector<std::pair<std::string, platform::Value>> save;
  };
  // Starts the program; throws when it makes no engine.
  explicit ProgramDriver(Options options);
  ~ProgramDriver() override;
  ProgramDriver(const ProgramDriver&) = delete;
  ProgramDriver& operator=(const ProgramDriver&) = delete;

  void step() override;
  int64_t steps() const override { return steps_; }
  void press(const std::string& control) override;
  void release(const std::string& control) override;
  Engine& engine() override;
  platform::Value attribute(const std::string& name) override;
  platform::Value saved(const std::string& name) override;
  void picture(const std::string& name) override;
  std::vector<std::string> takeLog() override { return std::exchange(log_, {}); }

  // A key by its code, as the keyboard delivers it.
  void key(int32_t keyCode, bool down);

 private:
  void control(const std::string& name, bool down);
  Options options_;
  int64_t steps_ = 0;
  int32_t now_ = 1000;
  std::vector<std::string> log_;
};

}  // namespace kettrin::testing
