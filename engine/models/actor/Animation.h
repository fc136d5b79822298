#pragma once
// One animation of an actor sprite: a strip image cut into frames, per-frame durations, an
// origin and two sets of collision shapes. Looping animations of two frames or more also keep a
// shared clock, stepped once per engine step, that synchronised actors show.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/models/actor/FixtureDef.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class BitmapData;
}

namespace kettrin::models::actor {

class Sprite;

class Animation : public platform::Reflected {
  KETTRIN_REFLECTED(Animation)
 public:
  using Frame = std::shared_ptr<platform::BitmapData>;

  int32_t animID = 0;  // -1 for the actor's placeholder
  std::string animName;
  Sprite* parent = nullptr;  // the owning sprite, or none
  std::shared_ptr<HitboxMap> simpleShapes;     // may be null
  std::shared_ptr<FixtureDefMap> physicsShapes;  // may be null
  bool looping = false;
  bool sync = false;
  // ms per frame, a list of numbers (Ints as read from the data); the players of the animation
  // share this very list until one changes its own durations. Null when a script wrote none.
  platform::ListPtr durations;
  std::vector<Frame> frames;       // one per frame, UNLOADED when not loaded
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  double originX = 0;
  double originY = 0;
  double sharedTimer = 0;  // ms spent in the shared clock's current frame
  int32_t sharedFrameIndex = 0;
  int32_t imgWidth = 0;  // whole strip, logical pixels
  int32_t imgHeight = 0;
  int32_t frameCount = 0;
  int32_t framesAcross = 0;
  int32_t framesDown = 0;
  bool graphicsLoaded = false;

  // The 1 x 1 opaque white image of every frame that is not loaded; made by the first
  // constructor and kept for the whole process.
  static Frame UNLOADED;
  // The animations whose shared clocks updateAll steps, in registration order. Never destroyed,
  // so that animations released at exit can still take themselves out.
  static std::vector<Animation*>& allAnimations;

  Animation(int32_t animID, std::string animName, Sprite* parent, std::shared_ptr<HitboxMap> simpleShapes,
            std::shared_ptr<FixtureDefMap> physicsShapes, bool looping, bool sync, int32_t imgWidth, int32_t imgHeight,
            double originX, double originY, std::vector<int32_t> durations, int32_t frameCount, int32_t framesAcross,
            int32_t framesDown);
  ~Animation() override;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  // The asset name of an animation's strip image at the asset scale in use.
  static std::string pictureName(int32_t spriteID, int32_t animID);
  // Loads "assets/graphics/<scale>/sprite-<sprite ID>-<anim ID>.png" and cuts it into frames.
  void loadGraphics();
  void unloadGraphics();
  // Whether the frames still hold their pixels (logs when they do not).
  bool checkImageReadable();

  // The duration at `index` as a number: 0 outside the list, for a null list, and for an
  // element that reads as no number.
  // Inline: the shared clocks and every player read it once a step.
  static double durationAt(const platform::ListPtr& durations, int32_t index) {
    const platform::ValueList* list = durations.get();
    if (list == nullptr) return 0;
    // The index is checked in bytes, with no division by the size of a value, and a negative
    // one read as unsigned lies beyond any list there can be.
    const auto* first = reinterpret_cast<const char*>(list->data());
    const auto* last = reinterpret_cast<const char*>(std::to_address(list->end()));
    const std::size_t at = static_cast<std::size_t>(static_cast<uint32_t>(index)) * sizeof(platform::Value);
    if (at >= static_cast<std::size_t>(last - first)) return 0;
    const platform::Value& d = *reinterpret_cast<const platform::Value*>(first + at);
    double n = 0;
    return d.readNumber(n) ? n : platform::asNumber(d);
  }
  // The number of durations (0 for a null list).
  static int32_t durationCount(const platform::ListPtr& durations);

  // One step of the shared clock.
  void update(double elapsed);
  static void updateAll(double elapsed);
  static void resetStatics();

 private:
  void stepClock(double elapsed);
};

}  // namespace kettrin::models::actor
