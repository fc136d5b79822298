#pragma once
// Watches a run of the game, step by step, for a play scene (one that keeps a respawn point)
// that has lost its player for good: after a respawn, a game over or any other entry, a
// player must be in play again (alive and not fallen below the level) within a bounded time,
// and the same play scene must not be entered again and again by itself. When the same play
// scene has been entered a few times in quick succession, the watch asks for quiet; the
// caller then gives no input, and further entries of that scene during the quiet are a fault.
// It also watches the pause overlay: told of the presses of its close key, it finds an
// overlay that is still open (or was built anew) a bounded number of steps after that key was
// pressed on it, one that opens again within the cool-down after it closed, and an engine
// left paused with no overlay.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Object.h"

namespace kettrin::models {
class Actor;
}

namespace kettrin::testing {

class PlayWatch {
 public:
  struct Limits {
    // Steps a play scene may go without a player in play.
    int64_t playerBack = 2000;
    // Entries of one play scene in a row, each within `quick` steps of the one before, that
    // make the watch ask for quiet.
    int suspect = 3;
    int64_t quick = 400;
    // How long the quiet lasts, and the entries of the scene during it that make a fault.
    int64_t quiet = 600;
    int quietEntries = 3;
    // Steps after the overlay opened from which it takes its close key, and the steps it may
    // then take to be gone after the key.
    int64_t overlayArmed = 25;
    int64_t overlayClose = 40;
    // Steps after the overlay closed in which it must not open again (its cool-down).
    int64_t overlayCooldown = 15;
    // Steps the engine may stay paused with no overlay (the Quit's scene change).
    int64_t pausedAlone = 150;
  };

  PlayWatch() : PlayWatch(Limits{}) {}
  explicit PlayWatch(Limits limits) : limits_(limits) {}

  // After each engine step, `step` counting the steps of the run.
  void observe(int64_t step);
  // The caller pressed a control before the step `step` ran.
  void pressed(const std::string& control, int64_t step);
  // The caller is asked to give no input now.
  bool wantsQuiet() const { return quietSince_ >= 0; }
  // What went wrong, naming the scene and the step; empty while everything held.
  const std::string& fault() const { return fault_; }
  // Entries of play scenes seen, by scene ID (reloads of a scene count).
  const std::map<int32_t, int>& playEntries() const { return entries_; }

 private:
  void entered(int32_t scene, bool play, int64_t step);
  void watchOverlay(int64_t step);

  Limits limits_;
  std::string fault_;
  // The actor table of the scene instance last seen: a new one is made at every load, and
  // holding the old one keeps its address from being reused.
  std::shared_ptr<const void> instance_;
  int32_t scene_ = -1;
  bool play_ = false;
  int64_t lastInPlay_ = 0;
  int64_t lastEntry_ = -1;
  int run_ = 0;
  int64_t quietSince_ = -1;
  int quietEntries_ = 0;
  std::map<int32_t, int> entries_;
  // The pause overlay: the controller's script while open (a new one for every overlay
  // built), since when, the press of the close key it has to answer, and when it closed.
  platform::ObjectHandle overlay_;
  int64_t overlaySince_ = -1;
  int64_t closeKeyAt_ = -1;
  platform::ObjectHandle closeKeyOverlay_;
  int64_t overlayClosedAt_ = -1;
  int64_t pausedAloneSince_ = -1;
};

}  // namespace kettrin::testing
