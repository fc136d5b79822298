#pragma once
// The base of scene transitions. The base class does nothing by itself: a transition of
// duration 0 is active and complete from the start, any other stays inactive and incomplete
// until a subclass starts it. Subclasses build their display objects in start(), advance in
// update(), draw into their own display objects and remove them in cleanup(), and set
// `complete` when their run is over.
#include <optional>
#include <string>
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class Graphics;
}

namespace kettrin::graphics::transitions {

// A script value: a transition that a call made is kept alive by the values that hold it.
class Transition : public platform::Reflected {
  KETTRIN_REFLECTED(Transition)
  std::string toText() const override { return "[object Transition]"; }
  static constexpr const char* IN = "in";
  static constexpr const char* OUT = "out";
  static constexpr const char* THROUGH = "through";

  explicit Transition(double duration) : duration(duration) {
    if (duration == 0) {
      active = true;
      complete = true;
    }
  }
  ~Transition() override = default;

  virtual void start() {}
  virtual void cleanup() {}
  virtual void update(double elapsed) { (void)elapsed; }
  virtual void draw(platform::Graphics* graphics) { (void)graphics; }

  bool isActive() const { return active; }
  bool isComplete() const { return complete; }
  // A transition rejected by its constructor stays complete, so a scene switch treats it as
  // missing instead of running it with unset geometry.
  void reset() {
    if (!invalid) complete = false;
  }
  void stop() { complete = true; }
  void deactivate() { active = false; }
  double getDuration() const { return duration; }
  bool isInvalid() const { return invalid; }

  // Seconds.
  double duration;
  // Null unless the effect takes a direction.
  std::optional<std::string> direction;
  bool active = false;
  bool complete = false;

 protected:
  // Marks the transition as rejected (a bad direction): complete for good, never started.
  void reject() {
    invalid = true;
    complete = true;
  }
  // The tween length: duration in whole milliseconds, truncated toward zero.
  int tweenMillis() const { return platform::toInt(duration * 1000); }

 private:
  bool invalid = false;
};

}  // namespace kettrin::graphics::transitions
