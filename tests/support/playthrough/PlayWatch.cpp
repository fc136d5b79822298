#include "tests/support/playthrough/PlayWatch.h"

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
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

// The pause controller, which builds the overlay and takes it down again.
constexpr int32_t kPauseController = 687;
// The key that closes the overlay.
constexpr const char* kCloseKey = "Esc";
const platform::ObjectHandle kNone;

// The script of the live pause controller, by its handle: a new one for every overlay built,
// even when the actor is taken again from the recycled ones and the new script is made where the
// old one was. None while no overlay is open.
platform::ObjectHandle pauseOverlay() {
  for (models::Actor* a : RoutePlayer::live(kPauseController)) {
    if (a->behaviors == nullptr) return a->handle();
    for (const auto& b : a->behaviors->behaviors)
      if (b && b->script) return b->script->handle();
    return a->handle();
  }
  return {};
}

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
  watchOverlay(step);
  if (!fault_.empty()) return;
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

void PlayWatch::pressed(const std::string& control, int64_t step) {
  if (control != kCloseKey || overlay_ == kNone || closeKeyAt_ >= 0) return;
  // A press before the overlay takes keys is dropped by it, as it should be.
  if (step - overlaySince_ < limits_.overlayArmed) return;
  closeKeyAt_ = step;
  closeKeyOverlay_ = overlay_;
}

void PlayWatch::watchOverlay(int64_t step) {
  const platform::ObjectHandle now = pauseOverlay();
  const std::string where = "scene " + std::to_string(scene_) + ": ";
  if (now != kNone && overlay_ == kNone) {
    if (overlayClosedAt_ >= 0 && step - overlayClosedAt_ <= limits_.overlayCooldown) {
      fault_ = where + "the pause overlay opened again " + std::to_string(step - overlayClosedAt_) +
               " steps after it closed, within its cool-down (at step " + std::to_string(step) + ")";
      return;
    }
    overlaySince_ = step;
  }
  if (closeKeyAt_ >= 0) {
    if (now != kNone && now != closeKeyOverlay_) {
      fault_ = where + "the pause overlay was built again after " + kCloseKey + " was pressed on it at step " +
               std::to_string(closeKeyAt_) + " (at step " + std::to_string(step) + ")";
      return;
    }
    if (now == kNone) {
      closeKeyAt_ = -1;
    } else if (step - closeKeyAt_ > limits_.overlayClose) {
      fault_ = where + "the pause overlay is still open " + std::to_string(step - closeKeyAt_) + " steps after " +
               kCloseKey + " was pressed on it at step " + std::to_string(closeKeyAt_) + " (open since step " +
               std::to_string(overlaySince_) + ")";
      return;
    }
  }
  if (now == kNone && overlay_ != kNone) overlayClosedAt_ = step;
  overlay_ = now;
  const bool pausedAlone = now == kNone && Engine::engine->isPaused();
  if (!pausedAlone) {
    pausedAloneSince_ = -1;
  } else if (pausedAloneSince_ < 0) {
    pausedAloneSince_ = step;
  } else if (step - pausedAloneSince_ > limits_.pausedAlone) {
    fault_ = where + "the engine has been paused with no pause overlay since step " + std::to_string(pausedAloneSince_) +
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
