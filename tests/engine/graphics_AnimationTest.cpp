/*
 * Checks how BitmapAnimation steps through frames, when it finishes, and what it shares with its
 * Animation model. Apart from the applyFilters test, the tests build a small model, wrap it in
 * animations that hold it by raw pointer, and read back frame, timer or image, mostly after moving
 * time with update. Durations and images come from the model until a duration setter or a filter
 * gives an animation its own copies. Engine::SCALE and Config::disposeImages are global, so the
 * fixture sets the scale before each test and the dispose test puts its flag back.
 */
#include <gtest/gtest.h>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/models/actor/Animation.h"
#include "engine/utils/ColorMatrix.h"
#include "platform/bitmap/BitmapData.h"

using kettrin::graphics::BitmapAnimation;
using kettrin::models::actor::Animation;

namespace {

// The whole numbers of a durations list; empty for none.
std::vector<int32_t> animDurations(const platform::ListPtr& list) {
  // Comparing two list pointers only tells whether they are the same list; copying the numbers out
  // lets tests compare contents.
  std::vector<int32_t> out;
  if (list) {
    for (const platform::Value& v : *list) out.push_back(v.intValue());
  }
  return out;
}

// A model of `durations.size()` frames of 10 x 6 pixels, frame i filled with colour 0xFF000000 + i + 1.
std::unique_ptr<Animation> model(std::vector<int32_t> durations, bool looping, bool sync = false) {
  const auto n = static_cast<int32_t>(durations.size());
  auto m = std::make_unique<Animation>(1, "anim", nullptr, nullptr, nullptr, looping, sync, 10 * n, 6, 0, 0,
                                       durations, n, n, 1);
  m->frameWidth = 10;
  m->frameHeight = 6;
  // Replaces whatever frames the constructor made. The colours differ, so one pixel tells which
  // frame an image came from.
  m->frames.clear();
  for (int32_t i = 0; i < n; ++i)
    m->frames.push_back(std::make_shared<platform::BitmapData>(10, 6, true, 0xFF000000u + static_cast<uint32_t>(i) + 1));
  return m;
}

// The frame index after each of `steps` updates of 10 ms.
std::vector<int32_t> run(BitmapAnimation& a, int steps) {
  std::vector<int32_t> out;
  for (int i = 0; i < steps; ++i) {
    a.update(10);
    out.push_back(a.getCurrentFrame());
  }
  return out;
}

class AnimationTest : public ::testing::Test {
 protected:
  // One test sets the scale to 2, which would otherwise shift the positions in the tests after it.
  void SetUp() override { kettrin::Engine::SCALE = 1; }
};

}  // namespace

TEST_F(AnimationTest, StrictComparisonsCarryTheSurplus) {
  auto m = model({100, 100, 100}, true);
  BitmapAnimation a(m.get());
  EXPECT_FALSE(a.isFinished());
  auto frames = run(a, 21);
  // The 11th step leaves frame 0 (timer 110 > 100, 10 carried); then every 10 steps.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)], 0) << i;
  // Index 10 is the 11th step. From the carried 10, step 20 brings the timer to 100, which is not
  // past the duration; step 21 makes it 110, so frame 2 shows with 10 left.
  EXPECT_EQ(frames[10], 1);
  EXPECT_EQ(frames[19], 1);
  EXPECT_EQ(frames[20], 2);
  EXPECT_EQ(a.timer, 10);
  EXPECT_EQ(a.bitmapData(), m->frames[2]);
}

TEST_F(AnimationTest, ZeroDurationsAndLargeStepsAdvanceOneFrameAtATime) {
  auto zero = model({0, 0, 0, 0}, true);
  BitmapAnimation a(zero.get());
  // Any elapsed time is past a duration of 0, so each update moves on one frame and wraps from 3
  // to 0.
  EXPECT_EQ(run(a, 5), (std::vector<int32_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(a.timer, 50);  // the whole elapsed time stays in the timer
  auto slow = model({10, 10, 10}, true);
  BitmapAnimation b(slow.get());
  // 1000 is far past three durations of 10, yet one update moves on a single frame.
  b.update(1000);
  EXPECT_EQ(b.getCurrentFrame(), 1);
}

TEST_F(AnimationTest, NonLoopingFinishesOnItsLastFrame) {
  auto m = model({10, 10, 10}, false);
  BitmapAnimation a(m.get());
  // The first update only reaches 10, which is not past the duration. The second makes 20, moves
  // to frame 1 and carries 10, and the third does the same to reach frame 2.
  EXPECT_EQ(run(a, 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_FALSE(a.isFinished());
  // Past the last frame's duration: finished, still on frame 2, the duration taken off again.
  a.update(10);
  EXPECT_TRUE(a.isFinished());
  EXPECT_EQ(a.timer, 10);
  a.update(10);
  EXPECT_EQ(a.timer, 10);
  EXPECT_EQ(a.getCurrentFrame(), 2);
  // Choosing a frame lifts the finished state and clears the timer, so the animation can play
  // again.
  a.setFrame(1);
  EXPECT_FALSE(a.isFinished());
  EXPECT_EQ(a.timer, 0);
  // Out of range goes to frame 0 and clears the timer.
  a.update(5);
  a.setFrame(-1);
  EXPECT_EQ(a.getCurrentFrame(), 0);
  EXPECT_EQ(a.timer, 0);
  a.setFrame(3);
  EXPECT_EQ(a.getCurrentFrame(), 0);
}

TEST_F(AnimationTest, OneFrameStartsFinished) {
  auto once = model({10}, false);
  BitmapAnimation a(once.get());
  // A single frame that does not loop counts as finished from the start. Only after reset does its
  // duration run.
  EXPECT_TRUE(a.isFinished());
  a.reset();
  EXPECT_FALSE(a.isFinished());
  a.update(10);
  EXPECT_FALSE(a.isFinished());  // equal to the duration stays
  a.update(1);
  EXPECT_TRUE(a.isFinished());
  EXPECT_EQ(a.getCurrentFrame(), 0);
  auto loop = model({10}, true);
  BitmapAnimation b(loop.get());
  b.reset();
  run(b, 5);
  EXPECT_FALSE(b.isFinished());
  // Centred on the owner's origin at the asset scale.
  kettrin::Engine::SCALE = 2;
  BitmapAnimation c(loop.get());
  // Half the scaled size, negated: 10 * 2 / 2 = 10 and 6 * 2 / 2 = 6. A width of 20 then gives -20
  // once framesUpdated has run.
  EXPECT_EQ(c.x(), -10);
  EXPECT_EQ(c.y(), -6);
  loop->frameWidth = 20;
  c.framesUpdated();
  EXPECT_EQ(c.x(), -20);
}

TEST_F(AnimationTest, SyncedLoopingFollowsTheSharedClock) {
  auto m = model({100, 100, 100}, true, true);
  BitmapAnimation a(m.get());
  BitmapAnimation b(m.get());
  // Gives b a frame and durations of its own, to show that a synced looping animation does not
  // step by them.
  b.setFrame(2);
  b.setFrameDuration(0, 1);
  b.setFrameDurations(5);
  m->sharedFrameIndex = 1;
  m->sharedTimer = 42;
  a.update(10);
  b.update(10);
  EXPECT_EQ(a.getCurrentFrame(), 1);
  EXPECT_EQ(b.getCurrentFrame(), 1);
  // The shared timer is taken over as it is: 42, not 52, although update was given 10.
  EXPECT_EQ(b.timer, 42);
  EXPECT_EQ(b.bitmapData(), m->frames[1]);
  EXPECT_EQ(animDurations(b.getFrameDurations()), (std::vector<int32_t>{5, 5, 5}));
}

TEST_F(AnimationTest, DurationsAreCopiedOnWrite) {
  auto m = model({100, 100, 100, 100, 100}, true);
  BitmapAnimation a(m.get());
  BitmapAnimation other(m.get());
  // The pointers are equal, so the list itself is shared until the first write.
  EXPECT_EQ(a.getFrameDurations(), m->durations);
  a.setFrameDuration(1, 50);
  EXPECT_EQ(animDurations(m->durations)[1], 100);
  EXPECT_EQ(animDurations(a.getFrameDurations())[1], 50);
  EXPECT_EQ(other.getFrameDurations(), m->durations);
  BitmapAnimation c(m.get());
  // An index out of range changes no duration, but the animation still gets its own list.
  c.setFrameDuration(99, 50);
  EXPECT_TRUE(c.individualDurations);
  EXPECT_NE(c.getFrameDurations(), m->durations);
  EXPECT_EQ(animDurations(c.getFrameDurations()), animDurations(m->durations));
  auto before = c.getFrameDurations();
  c.setFrameDurations(7);
  EXPECT_NE(c.getFrameDurations(), before);  // a new array on every call
  EXPECT_EQ(animDurations(m->durations)[0], 100);
}

TEST_F(AnimationTest, FilteredFramesAreMadeLazilyAndReused) {
  auto m = model({10, 10, 10}, true);
  BitmapAnimation a(m.get());
  kettrin::utils::ColorMatrix cm;
  cm.adjustBrightness(1);  // every channel + 255
  auto list = std::make_shared<platform::FilterList>(platform::FilterList{cm.getFilter()});
  a.set_filter(list);
  ASSERT_TRUE(a.frames && a.filteredFrames);
  // Setting a filter makes only the shown frame. The others wait until they are shown, as frame 1
  // does after the update by 11.
  EXPECT_EQ(*a.filteredFrames, (std::vector<bool>{true, false, false}));
  auto shown = a.getCurrentImage();
  EXPECT_NE(shown, m->frames[0]);
  EXPECT_EQ(shown->getPixel32(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(m->frames[0]->getPixel32(0, 0), 0xFF000001u);  // the model's image is not changed
  a.update(11);
  EXPECT_EQ(*a.filteredFrames, (std::vector<bool>{true, true, false}));
  a.setFrame(0);
  EXPECT_EQ(a.getCurrentImage(), shown);  // reused
  // A new list makes every copy stale; the images are reused as targets.
  auto identity = std::make_shared<platform::FilterList>(platform::FilterList{kettrin::utils::ColorMatrix().getFilter()});
  a.set_filter(identity);
  EXPECT_EQ(*a.filteredFrames, (std::vector<bool>{true, false, false}));
  // The same image object is drawn again with the new filter, so anyone holding the earlier
  // pointer sees its pixels change.
  EXPECT_EQ(a.getCurrentImage(), shown);
  EXPECT_EQ(shown->getPixel32(0, 0), 0xFF000001u);
  // An empty list shows the frames themselves; null shows the model's images.
  a.set_filter(std::make_shared<platform::FilterList>());
  EXPECT_EQ(a.getCurrentImage(), m->frames[0]);
  a.set_filter(nullptr);
  EXPECT_EQ(a.getCurrentImage(), m->frames[0]);
}

TEST_F(AnimationTest, AppliedFiltersChainAndReusedTargetsStartClear) {
  auto src = std::make_shared<platform::BitmapData>(2, 2, true, 0x80102030);
  kettrin::utils::ColorMatrix a;
  a.adjustBrightness(0.1);
  kettrin::utils::ColorMatrix b;
  b.adjustBrightness(0.1);
  auto out = BitmapAnimation::applyFilters(nullptr, src, {a.getFilter(), b.getFilter()});
  ASSERT_TRUE(out);
  const uint32_t twice = out->getPixel32(0, 0);
  EXPECT_EQ(twice >> 24, 0x80u);
  // Red starts at 16 and must pass 56. If 0.1 adds about 25, one filter gives about 41 and only
  // both together, about 67, get there.
  EXPECT_GT((twice >> 16) & 0xFF, 0x10u + 40);
  // A target of another size is replaced, one of the same size cleared.
  auto small = std::make_shared<platform::BitmapData>(1, 1);
  EXPECT_NE(BitmapAnimation::applyFilters(small, src, {}), small);
  auto same = std::make_shared<platform::BitmapData>(2, 2, true, 0xFFFFFFFF);
  // With no filters the target is cleared but the source is not drawn into it, so the white pixel
  // reads 0.
  EXPECT_EQ(BitmapAnimation::applyFilters(same, src, {}), same);
  EXPECT_EQ(same->getPixel32(1, 1), 0u);
}

TEST_F(AnimationTest, DisposedImagesGiveThePlaceholder) {
  auto m = model({10, 10}, true);
  BitmapAnimation a(m.get());
  kettrin::Config::disposeImages = true;
  m->frames[0]->disposeImage();
  // The placeholder depends on the flag as well as on the image: with the flag off, the same
  // disposed frame is returned itself.
  EXPECT_EQ(a.getCurrentImage(), Animation::UNLOADED);
  kettrin::Config::disposeImages = false;
  EXPECT_EQ(a.getCurrentImage(), m->frames[0]);
}

TEST_F(AnimationTest, ReachableByName) {
  auto m = model({10, 10, 10}, true);
  BitmapAnimation a(m.get());
  EXPECT_TRUE(a.classInfo().derivesFrom(kettrin::graphics::AbstractAnimation::staticClass()));
  const platform::Value two[] = {platform::Value(2)};
  a.callMember("setFrame", two);
  // Access by name works on the live object: the frame set through callMember is read back here,
  // and the timer set by name shows in the C++ field.
  EXPECT_EQ(a.getField("frameIndex").toString(), "2");
  a.setField("timer", platform::Value(5.5));
  EXPECT_EQ(a.timer, 5.5);
  EXPECT_EQ(a.callMember("isFinished", {})->toString(), "false");
}
