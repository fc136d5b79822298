#include "engine/utils/motion/TweenManager.h"

#include <algorithm>

namespace kettrin::utils::motion {

std::vector<TweenObject*> TweenManager::activeObjects;
std::vector<TweenObject*> TweenManager::finishedObjects;
uint64_t TweenManager::step_ = 0;
std::vector<std::shared_ptr<TweenTimer>> TweenManager::timers_;

void TweenManager::update(int32_t elapsed) {
  while (!finishedObjects.empty()) {
    TweenObject* tween = finishedObjects.back();
    finishedObjects.pop_back();
    tween->updated = false;
  }
  releaseTimers();

  const uint64_t step = ++step_;
  for (std::size_t i = activeObjects.size(); i-- > 0;) {
    if (i >= activeObjects.size()) continue;
    TweenObject* tween = activeObjects[i];
    // A removal made by a callback can move a tween the walk has already advanced into a
    // place it has still to visit: it is advanced once per step all the same.
    if (tween->walkedStep_ == step) continue;
    tween->walkedStep_ = step;
    tween->update(elapsed);
    if (tween->finished && tween->listed_) {
      removeActive(tween);
      finishedObjects.push_back(tween);
    }
  }
}

void TweenManager::markActive(TweenObject* tween) {
  activeObjects.push_back(tween);
  tween->listed_ = true;
}

bool TweenManager::removeActive(TweenObject* tween) {
  auto it = std::find(activeObjects.begin(), activeObjects.end(), tween);
  if (it == activeObjects.end()) return false;
  *it = activeObjects.back();
  activeObjects.pop_back();
  tween->listed_ = false;
  return true;
}

void TweenManager::cancel(TweenObject* tween) {
  if (tween == nullptr || !removeActive(tween)) return;
  tween->active = false;
  tween->paused = false;
  tween->updated = false;
  tween->finished = false;
}

void TweenManager::finish(TweenObject* tween) {
  if (tween == nullptr || !tween->listed_) return;
  // Inside its own completing callbacks the tween is already at its end: completing it again
  // would run those callbacks again, without end.
  if (tween->completing_) return;
  tween->update(tween->duration - tween->time);
  if (tween->finished && tween->listed_) {
    removeActive(tween);
    finishedObjects.push_back(tween);
  }
}

std::shared_ptr<TweenTimer> TweenManager::timer(int32_t duration) {
  auto t = std::make_shared<TweenTimer>();
  timers_.push_back(t);
  t->tween(duration);
  return t;
}

void TweenManager::releaseTimers() {
  // Only timers no longer listed (and not awaiting retirement) are let go.
  std::erase_if(timers_, [](const std::shared_ptr<TweenTimer>& t) {
    return !t->listed_ && std::find(finishedObjects.begin(), finishedObjects.end(), t.get()) == finishedObjects.end();
  });
}

void TweenManager::forget(TweenObject* tween) {
  if (tween->listed_) removeActive(tween);
  std::erase(finishedObjects, tween);
}

void TweenManager::resetStatics() {
  for (TweenObject* t : activeObjects) t->listed_ = false;
  activeObjects = {};
  finishedObjects = {};
  std::vector<std::shared_ptr<TweenTimer>> dropped;
  dropped.swap(timers_);
}

KETTRIN_REGISTER(TweenManager, "com.kettrin.utils.motion.TweenManager", ::platform::NoBase) {
  c.staticMethod("update", &TweenManager::update);
  c.staticMethod("markActive", +[](platform::Value t) {
    if (auto* tween = t.as<TweenObject>(); tween && !tween->listed_) markActive(tween);
  });
  c.staticMethod("cancel", +[](platform::Value t) { cancel(t.as<TweenObject>()); });
  c.staticMethod("finish", +[](platform::Value t) { finish(t.as<TweenObject>()); });
  c.staticMethod("timer", +[](int32_t duration) { return platform::Value(timer(duration).get()); });
  c.staticMethod("resetStatics", &TweenManager::resetStatics);
}

}  // namespace kettrin::utils::motion
