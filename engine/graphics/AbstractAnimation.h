#pragma once
// What an actor asks of the player of one of its animations. Reachable by name as
// "com.kettrin.graphics.AbstractAnimation" (its operations callable on any player).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Reflected.h"

namespace platform {
class BitmapData;
}

namespace kettrin::graphics {

class G;

class AbstractAnimation : public platform::Reflected {
  KETTRIN_REFLECTED(AbstractAnimation)
 public:
  ~AbstractAnimation() override = default;

  // Advances by `elapsed` milliseconds.
  virtual void update(double elapsed) = 0;
  virtual int32_t getCurrentFrame() const = 0;
  virtual int32_t getNumFrames() const = 0;
  virtual void setFrame(int32_t frame) = 0;
  virtual bool isFinished() const = 0;
  virtual void activate() = 0;
  virtual void reset() = 0;
  // Draws the frame shown now as G::drawImage draws an image; `alpha` takes no part.
  virtual void draw(G& g, double x, double y, double angle, double alpha) = 0;
  // Milliseconds per frame; the model's own array until a duration of this player changes.
  virtual platform::ListPtr getFrameDurations() const = 0;
  virtual void setFrameDurations(int32_t time) = 0;
  virtual void setFrameDuration(int32_t frame, int32_t time) = 0;
  virtual std::shared_ptr<platform::BitmapData> getCurrentImage() const = 0;
};

}  // namespace kettrin::graphics
