#pragma once
// The base of scene transitions. The base class does nothing by itself: a transition of
// duration 0 is active and complete from the start, any other stays inactive and incomplete
// until a subclass starts it. Subclasses build their display objects in start(), advance in
// update(), draw into their own display objects and remove them in cleanup(), and set
// `complete` when their run is over.
namespace platform {
class Graphics;
}

namespace kettrin::graphics::transitions {

class Transition {
 public:
  static constexpr const char* IN = "in";
  static constexpr const char* OUT = "out";
  static constexpr const char* THROUGH = "through";

  explicit Transition(double duration) : duration(duration) {
    if (duration == 0) {
      active = true;
      complete = true;
    }
  }
  virtual ~Transition() = default;

  virtual void start() {}
  virtual void cleanup() {}
  virtual void update(double elapsed) { (void)elapsed; }
  virtual void draw(platform::Graphics* graphics) { (void)graphics; }

  bool isActive() const { return active; }
  bool isComplete() const { return complete; }
  void reset() { complete = false; }
  void deactivate() { active = false; }

  // Seconds.
  double duration;
  bool active = false;
  bool complete = false;
};

}  // namespace kettrin::graphics::transitions
