#pragma once
// The player of one actor animation: a Bitmap that shows one frame of a models Animation at a
// time, steps through the frames by elapsed milliseconds, follows the model's shared clock when
// the animation is synced, and keeps lazily made filtered copies of its frames while a filter
// list is set. Reachable by name as "com.kettrin.graphics.BitmapAnimation" (its interface as
// "com.kettrin.graphics.AbstractAnimation").
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/graphics/AbstractAnimation.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::models::actor {
class Animation;
}

namespace kettrin::graphics {

class BitmapAnimation : public platform::Bitmap, public AbstractAnimation {
  KETTRIN_REFLECTED(BitmapAnimation)
 public:
  using Filters = std::shared_ptr<platform::FilterList>;

  // The model is shared by every player of the animation and must outlive the player.
  explicit BitmapAnimation(models::actor::Animation* model);

  models::actor::Animation* model = nullptr;
  int32_t frameIndex = 0;
  double timer = 0;
  bool finished = false;
  // The model's list until the first change of a duration, then the player's own (numbers).
  platform::ListPtr durations;
  bool individualDurations = false;
  // Filtered copy per frame; nothing until a filter list is first set.
  std::optional<std::vector<std::shared_ptr<platform::BitmapData>>> frames;
  int32_t numFrames = 0;
  // The filters applied to every frame, in order; null for none. Write through set_filter.
  Filters filter;
  // Whether the copy in `frames` was made under the current list; nothing until first set.
  std::optional<std::vector<bool>> filteredFrames;

  void update(double elapsed) override;
  int32_t getCurrentFrame() const override { return frameIndex; }
  int32_t getNumFrames() const override { return numFrames; }
  void setFrame(int32_t frame) override;
  bool isFinished() const override { return finished; }
  void activate() override {}
  void reset() override;
  void draw(G& g, double x, double y, double angle, double alpha) override;
  platform::ListPtr getFrameDurations() const override { return durations; }
  void setFrameDurations(int32_t time) override;
  void setFrameDuration(int32_t frame, int32_t time) override;
  std::shared_ptr<platform::BitmapData> getCurrentImage() const override;

  // Shows the image of the current frame (the model's, or its filtered copy).
  void updateBitmap();
  Filters set_filter(Filters filter);
  // A filtered copy of `source` in `target` (made when null, reused uncleared otherwise).
  static std::shared_ptr<platform::BitmapData> applyFilters(std::shared_ptr<platform::BitmapData> target,
                                                            std::shared_ptr<platform::BitmapData> source,
                                                            const platform::FilterList& filters);
  // Re-centres on the owner and shows the current frame after the model's images changed.
  void framesUpdated();
};

}  // namespace kettrin::graphics
