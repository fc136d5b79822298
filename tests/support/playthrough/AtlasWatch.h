#pragma once
// Watches a run of the game for its resource atlases, step by step. At every scene entry the
// atlases loaded (the engine's `loadedAtlases`, and each atlas's `active` flag) are those the
// scene-loading rule holds: the atlases for all scenes and those the scene lists, nothing else.
// At the entry and every `every` steps after it, what the scene shows is there: every live
// actor's sprite is of a loaded atlas with all its animations loaded, every image background
// layer shows a background of a loaded atlas, and a sound the scene plays is of a loaded atlas
// (told by the log lines it is given); and what an unloaded atlas held is released: no built
// sprite, sound, tileset, font or background of an inactive atlas holds its graphics.
// The level music (on the music channel) plays on through a door between two play rooms.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace kettrin::testing {

class AtlasWatch {
 public:
  explicit AtlasWatch(int64_t every = 100) : every_(every) {}

  // After each engine step, `step` counting the steps of the run.
  void observe(int64_t step);
  // A log line of the game (a sound played while its atlas is not loaded is logged).
  void logged(const std::string& line);
  // What went wrong, naming the scene and the step; empty while everything held.
  const std::string& fault() const { return fault_; }
  // The scene entries at which the loaded atlases changed, and every atlas loaded at one.
  int crossings() const { return crossings_; }
  const std::set<int32_t>& atlasesSeen() const { return seen_; }
  // Door crossings between play rooms with the level music playing on.
  int musicCrossings() const { return musicCrossings_; }

 private:
  void entered(int64_t step);
  void checkShown(int64_t step);
  void checkReleased(int64_t step);
  std::string where(int64_t step) const;

  int64_t every_;
  std::string fault_;
  std::shared_ptr<const void> instance_;
  int32_t scene_ = -1;
  bool play_ = false;
  int64_t enteredAt_ = 0;
  std::set<int32_t> loaded_;
  std::set<int32_t> seen_;
  int crossings_ = 0;
  int musicCrossings_ = 0;
  // The music channel after the last step: its sound's ID (-1 for none) and whether it plays.
  int32_t music_ = -1;
  bool musicPlaying_ = false;
};

}  // namespace kettrin::testing
