#include "tests/support/playthrough/PlayWatch.h"

#include "engine/Engine.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "tests/support/playthrough/Route.h"

namespace kettrin::testing {
namespace {

// The forms of the player that play: walking, hurt, scripted (not the dying ones).
constexpr int32_t kPlayingForms[] = {480, 506, 737};
// Below this top-left y the player has fallen out of the room and asks for a respawn.
constexpr double kBelowLevel = 400;

bool playerInPlay() {
  for (int32_t type : kPlayingForms)
    for (models::Actor* a : RoutePlayer::live(type))
      if (a->getY(true) <= kBelowLevel) return true;
  return false;
}

}  // namespace

void PlayWatch::observe(int64_t step) {
  if (!fault_.empty() || Engine::engine == nullptr) return;
  Engine& e = *Engine::engine;
  if (e.allActors != nullptr && e.allActors != instance_) {
    instance_ = e.allActors;
    const int32_t scene = e.scene != nullptr ? e.scene->ID : -1;
    entered(scene, e.behaviors != nullptr && e.behaviors->hasBehavior("Respawn Point"), step);
    if (!fault_.empty()) return;
  }
  if (quietSince_ >= 0 && step - quietSince_ > limits_.quiet) {
    quietSince_ = -1;
    run_ = 0;
  }
  if (!play_ || playerInPlay()) {
    lastInPlay_ = step;
  } else if (step - lastInPlay_ > limits_.playerBack) {
    fault_ = "scene " + std::to_string(scene_) + ": no player in play since step " + std::to_string(lastInPlay_) +
             " (at step " + std::to_string(step) + ")";
  }
}

void PlayWatch::entered(int32_t scene, bool play, int64_t step) {
  const bool again = play && play_ && scene == scene_;
  if (play) ++entries_[scene];
  if (quietSince_ >= 0) {
    if (again && ++quietEntries_ >= limits_.quietEntries) {
      fault_ = "scene " + std::to_string(scene) + " entered " + std::to_string(run_ + quietEntries_) +
               " times in a row, " + std::to_string(quietEntries_) + " of them without input (at step " +
               std::to_string(step) + ")";
      return;
    }
    if (!again) quietSince_ = -1;
  }
  if (!again) {
    // A new scene: the clock of the missing player starts again with it.
    run_ = 0;
    lastInPlay_ = step;
  }
  if (play && quietSince_ < 0) {
    run_ = again && step - lastEntry_ <= limits_.quick ? run_ + 1 : 1;
    if (run_ >= limits_.suspect) {
      quietSince_ = step;
      quietEntries_ = 0;
    }
  }
  scene_ = scene;
  play_ = play;
  lastEntry_ = step;
}

}  // namespace kettrin::testing
