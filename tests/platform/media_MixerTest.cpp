// The mixer on the null device: positions, passes, completions, voices, gains and clamping.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/events/EventDispatcher.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"

using namespace platform;

namespace {

// A sound of `ms` milliseconds whose left sample of frame i is `value`, or i / frames when
// value is negative (a ramp shows which frame was mixed).
std::shared_ptr<Sound> makeSound(double ms, float value = 0.25f) {
  PcmData pcm;
  // At 48000 frames a second, 100 ms gives 4800 frames. Each takes two floats, left then right,
  // hence the doubled size.
  auto frames = static_cast<int64_t>(ms * Mixer::RATE / 1000);
  pcm.samples.resize(static_cast<size_t>(frames) * 2);
  for (int64_t i = 0; i < frames; ++i) {
    float v = value < 0 ? static_cast<float>(i) / static_cast<float>(frames) : value;
    pcm.samples[2 * i] = v;
    pcm.samples[2 * i + 1] = v;
  }
  return Sound::fromPcm(std::move(pcm));
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the clock held at 0, pump() adds no time of its own, so positions move only by what a
    // test passes to advance() or mix().
    setTimeSource([] { return 0; });
    // Closes any mixer left open earlier, so each test starts with free voices and no pending
    // completions.
    Mixer::shutdown();
    mixer = &Mixer::openNull();
    log::setSink([this](const std::string& line, bool) { lines.push_back(line); });
  }
  void TearDown() override {
    Mixer::shutdown();
    // The sink captures this fixture and must not outlive it.
    log::setSink({});
    setTimeSource({});
  }
  // Counts the completions of a channel.
  std::shared_ptr<int> watch(const std::shared_ptr<SoundChannel>& c) {
    // The listener and the test share the count, so it stays valid whichever of them goes first.
    auto n = std::make_shared<int>(0);
    c->addEventListener(SoundChannel::SOUND_COMPLETE, makeListener([n](Event&) { ++*n; }));
    return n;
  }
  int logged(const std::string& part) const {
    int n = 0;
    // Counts lines, not occurrences: a line that holds the part twice adds one.
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  Mixer* mixer = nullptr;
  std::vector<std::string> lines;
};

TEST_F(MixerTest, PositionCountsFromTheStartOffsetAndHoldsAtTheEnd) {
  auto s = makeSound(1000);
  EXPECT_DOUBLE_EQ(s->length(), 1000);
  auto c = s->play(400);
  auto done = watch(c);
  EXPECT_DOUBLE_EQ(c->position(), 400);
  mixer->advance(250);
  EXPECT_DOUBLE_EQ(c->position(), 650);
  mixer->pump();
  EXPECT_EQ(*done, 0);
  // 650 + 350 reaches exactly the 1000 ms end.
  mixer->advance(350);
  // Mixed to the end; the completion waits for the pump.
  EXPECT_EQ(*done, 0);
  mixer->pump();
  EXPECT_EQ(*done, 1);
  EXPECT_FALSE(c->playing());
  EXPECT_DOUBLE_EQ(c->position(), 1000);
  // Time after the end neither moves the position nor brings a second completion.
  mixer->advance(500);
  mixer->pump();
  EXPECT_EQ(*done, 1);
  EXPECT_DOUBLE_EQ(c->position(), 1000);
  EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(MixerTest, LoopsRepeatFromTheStartOffsetAndCompleteOnceAfterTheLastPass) {
  struct Case {
    double start;
    int loops;
    double checkAt, positionThere;
    double endsAt;
  };
  // A 100 ms sound: each pass runs from the start offset to the end.
  for (const Case& k : {Case{0, 2, 250, 50, 300}, Case{50, 1, 75, 75, 100}, Case{0, -3, 50, 50, 100},
                        Case{20, 0, 30, 50, 80}}) {
    SCOPED_TRACE(testing::Message() << "start " << k.start << " loops " << k.loops);
    auto c = makeSound(100)->play(k.start, k.loops);
    auto done = watch(c);
    mixer->advance(k.checkAt);
    mixer->pump();
    EXPECT_DOUBLE_EQ(c->position(), k.positionThere);
    EXPECT_EQ(*done, 0);
    // Stops 1 ms short of the end, at 299 ms in the first case, to show that no completion comes
    // early.
    mixer->advance(k.endsAt - k.checkAt - 1);
    mixer->pump();
    EXPECT_EQ(*done, 0);
    mixer->advance(1);
    mixer->pump();
    EXPECT_EQ(*done, 1);
    mixer->advance(1000);
    mixer->pump();
    EXPECT_EQ(*done, 1);
  }
}

TEST_F(MixerTest, StopMayBeRepeatedAndNoCompletionFollowsIt) {
  auto s = makeSound(100);
  auto before = s->play();
  auto doneBefore = watch(before);
  mixer->advance(40);
  before->stop();
  before->stop();
  EXPECT_DOUBLE_EQ(before->position(), 40);

  // Stopped after the audio side reached the end but before the pump dispatched it.
  auto after = s->play();
  auto doneAfter = watch(after);
  mixer->advance(200);
  // The completion is already due here; stopping withdraws it, though the position stays at the
  // end.
  after->stop();
  mixer->pump();
  EXPECT_EQ(*doneBefore, 0);
  EXPECT_EQ(*doneAfter, 0);
  EXPECT_DOUBLE_EQ(after->position(), 100);
  EXPECT_EQ(mixer->activeVoices(), 0);
}

// The memory of a channel gone serves the next play: that play's channel starts as its own
// (playing, at its own start, no listener), and a stopped or finished channel still held keeps
// its own state and hears no completion of a later play.
TEST_F(MixerTest, EachPlayHasAChannelOfItsOwnWhenEarlierOnesAreGone) {
  auto s = makeSound(100);
  // Repeated so that later rounds can meet memory released by earlier ones.
  for (int round = 0; round < 3; ++round) {
    {
      // The offset, transform and listener all differ from a new channel's defaults, so anything
      // carried over would show in the checks on fresh. Leaving the scope drops the test's only
      // reference.
      auto gone = s->play(30, 0, SoundTransform(0.5, -1));
      watch(gone);
      mixer->advance(20);
      gone->stop();
    }
    auto fresh = s->play(10);
    EXPECT_TRUE(fresh->playing());
    EXPECT_DOUBLE_EQ(fresh->position(), 10);
    EXPECT_DOUBLE_EQ(fresh->startOffset(), 10);
    EXPECT_EQ(fresh->soundTransform(), SoundTransform());
    EXPECT_FALSE(fresh->hasEventListener(SoundChannel::SOUND_COMPLETE)) << "round " << round;

    auto stopped = s->play();
    auto doneStopped = watch(stopped);
    mixer->advance(40);
    stopped->stop();
    auto finished = s->play(50);
    auto doneFinished = watch(finished);
    // Enough for both: finished has 50 ms left from its start at 50, and fresh, now at 50 as well,
    // has the same.
    mixer->advance(60);
    mixer->pump();
    EXPECT_EQ(*doneFinished, 1);
    EXPECT_FALSE(fresh->playing()) << "it reached its end too";

    auto next = s->play();
    auto doneNext = watch(next);
    mixer->advance(30);
    EXPECT_DOUBLE_EQ(next->position(), 30);
    EXPECT_FALSE(stopped->playing());
    EXPECT_DOUBLE_EQ(stopped->position(), 40);
    EXPECT_FALSE(finished->playing());
    EXPECT_DOUBLE_EQ(finished->position(), 100);
    // next stands at 30 and has 70 ms left, so this takes it past its end while the two older
    // channels are still held.
    mixer->advance(100);
    mixer->pump();
    EXPECT_EQ(*doneNext, 1);
    EXPECT_EQ(*doneStopped, 0) << "a stopped channel hears no later play's completion";
    EXPECT_EQ(*doneFinished, 1);
  }
}

TEST_F(MixerTest, PauseAtAPositionAndResumeMixesTheSameFrames) {
  // Stopping at a position and playing again from it continues with the next frame.
  auto s = makeSound(1000, -1);
  auto c = s->play();
  mixer->advance(230);
  double at = c->position();
  EXPECT_DOUBLE_EQ(at, 230);
  c->stop();
  auto resumed = s->play(at);
  float out[2];
  mixer->mix(out, 1);
  // 230 ms is frame 230 * 48 = 11040, and the ramp holds i / 48000 there, about 0.23. A repeated
  // or skipped frame would give another value.
  EXPECT_FLOAT_EQ(out[0], 230.0f * 48 / 48000);
  // Mixing one frame moves the position by 1000 / 48000 ms, about 0.021.
  EXPECT_DOUBLE_EQ(resumed->position(), 230 + 1000.0 / 48000);
}

TEST_F(MixerTest, ThirtyTwoVoicesAndTheThirtyThirdIsRefusedLoggedOnce) {
  auto s = makeSound(1000);
  std::vector<std::shared_ptr<SoundChannel>> channels;
  for (int i = 0; i < Mixer::VOICES; ++i) channels.push_back(s->play());
  for (auto& c : channels) ASSERT_NE(c, nullptr);
  EXPECT_EQ(mixer->activeVoices(), 32);
  EXPECT_EQ(s->play(), nullptr);
  // Refused a second time to show that the message is not logged again.
  EXPECT_EQ(s->play(), nullptr);
  EXPECT_EQ(logged("voices are busy"), 1);
  // Unlike a voice that runs to its end, a stopped one is free at once, without a pump.
  channels[7]->stop();
  EXPECT_NE(s->play(), nullptr);
  // A voice that ended still counts as busy until the pump frees it.
  mixer->advance(1000);
  EXPECT_EQ(s->play(), nullptr);
  mixer->pump();
  EXPECT_NE(s->play(), nullptr);
}

TEST_F(MixerTest, PanAndVolumeGiveTheGainsOfEachSide) {
  struct Case {
    double volume, pan;
    float left, right;
  };
  // Pan lowers only the side it turns away from: 0.25 leaves the left at 1 - 0.25 = 0.75, and -0.5
  // at volume 0.8 leaves the right at 0.4. A pan of 3 acts as 1 and a negative volume as 0, but a
  // volume above 1 is kept and amplifies.
  for (const Case& k : {Case{1, 0, 1, 1}, Case{0.5, -1, 0.5, 0}, Case{1, 0.25, 0.75, 1}, Case{0.8, -0.5, 0.8, 0.4},
                        Case{1, 3, 0, 1}, Case{-2, 0, 0, 0}, Case{2, 0, 2, 2}}) {
    SCOPED_TRACE(testing::Message() << "volume " << k.volume << " pan " << k.pan);
    SoundTransform t(k.volume, k.pan);
    EXPECT_FLOAT_EQ(static_cast<float>(t.leftGain()), k.left);
    EXPECT_FLOAT_EQ(static_cast<float>(t.rightGain()), k.right);
    auto c = makeSound(100, 0.25f)->play(0, 0, t);
    float out[2];
    mixer->mix(out, 1);
    EXPECT_FLOAT_EQ(out[0], 0.25f * k.left);
    EXPECT_FLOAT_EQ(out[1], 0.25f * k.right);
    c->stop();
  }
}

TEST_F(MixerTest, VoicesAreSummedAndClampedAndATransformAppliesFromTheNextBuffer) {
  auto s = makeSound(1000, 0.4f);
  auto a = s->play();
  auto b = s->play();
  float out[4];
  mixer->mix(out, 1);
  EXPECT_FLOAT_EQ(out[0], 0.8f);
  auto c = s->play();
  // Three voices sum to 1.2, which is clamped to 1.
  mixer->mix(out, 1);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  a->setSoundTransform(SoundTransform(0, 0));
  b->setSoundTransform(SoundTransform(1, 1));
  EXPECT_EQ(b->soundTransform(), SoundTransform(1, 1));
  // a is now silent and b sounds only on the right, so the left holds c alone (0.4) and the right
  // b + c (0.8). out[2] is the left of the second frame.
  mixer->mix(out, 2);
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  EXPECT_FLOAT_EQ(out[1], 0.8f);
  EXPECT_FLOAT_EQ(out[2], 0.4f);
}

TEST_F(MixerTest, AStartAtOrPastTheEndCompletesInTheNextPump) {
  auto s = makeSound(100);
  for (double start : {100.0, 5000.0}) {
    auto c = s->play(start);
    ASSERT_NE(c, nullptr);
    auto done = watch(c);
    // Such a play takes no voice, yet its completion still waits for the pump, which leaves time
    // to add a listener.
    EXPECT_EQ(mixer->activeVoices(), 0);
    mixer->pump();
    EXPECT_EQ(*done, 1);
    // The position reports the requested start even at 5000, far past the 100 ms length.
    EXPECT_DOUBLE_EQ(c->position(), start);
  }
  // Stopped before the pump: nothing.
  auto c = s->play(100);
  auto done = watch(c);
  c->stop();
  mixer->pump();
  EXPECT_EQ(*done, 0);
}

TEST_F(MixerTest, CloseStopsItsVoicesWithoutCompletion) {
  auto s = makeSound(100);
  auto other = makeSound(100);
  auto a = s->play();
  auto b = s->play(30);
  auto keep = other->play();
  auto doneA = watch(a), doneB = watch(b), doneKeep = watch(keep);
  s->close();
  EXPECT_FALSE(a->playing());
  // A closed sound refuses further plays.
  EXPECT_EQ(s->play(), nullptr);
  // Long enough for all three to have ended; only the voice of the other sound is left to
  // complete.
  mixer->advance(200);
  mixer->pump();
  EXPECT_EQ(*doneA + *doneB, 0);
  EXPECT_EQ(*doneKeep, 1);
}

TEST_F(MixerTest, TheNullDeviceKeepsTimeFromThePlatformClock) {
  int32_t now = 0;
  setTimeSource([&now] { return now; });
  auto c = makeSound(500)->play();
  auto done = watch(c);
  mixer->pump();
  now = 120;
  mixer->pump();
  EXPECT_DOUBLE_EQ(c->position(), 120);
  // One pump both moves the time past the 500 ms end and delivers the completion.
  now = 600;
  mixer->pump();
  EXPECT_EQ(*done, 1);
}

TEST_F(MixerTest, ACompletionListenerMayStartTheNextSound) {
  auto s = makeSound(50);
  auto first = s->play();
  std::shared_ptr<SoundChannel> next;
  first->addEventListener(SoundChannel::SOUND_COMPLETE, makeListener([&](Event&) { next = s->play(); }));
  mixer->advance(60);
  mixer->pump();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->playing());
  // The finished voice no longer counts, so only the one started inside the listener is active.
  EXPECT_EQ(mixer->activeVoices(), 1);
}

TEST_F(MixerTest, AThrowingListenerDoesNotSwallowTheOtherCompletions) {
  auto s = makeSound(20);
  auto first = s->play();
  auto second = s->play();
  first->addEventListener(SoundChannel::SOUND_COMPLETE,
                          makeListener([](Event&) { throw std::runtime_error("listener failed"); }));
  auto done = watch(second);
  mixer->advance(30);
  // The exception reaches the caller, but only after the remaining completion is delivered and
  // both voices are freed.
  EXPECT_THROW(mixer->pump(), std::runtime_error);
  EXPECT_EQ(*done, 1);
  EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(MixerTest, TheFrameLoopDeliversCompletions) {
  auto app = Application::headless(64, 64);
  int32_t now = 0;
  setTimeSource([&now] { return now; });
  auto c = makeSound(30)->play();
  auto done = watch(c);
  // No test code calls pump() here: stepFrame() must do it. The step at 0 comes before the end,
  // and the one at 40 passes the 30 ms length.
  app->stepFrame();
  now = 40;
  app->stepFrame();
  EXPECT_EQ(*done, 1);
}

}  // namespace
