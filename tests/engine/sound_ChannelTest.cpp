// The engine's sound channels over the null mixer: the volume that reaches the mixer, fades,
// pause and resume, looping, and what a null or unloaded clip does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/models/GameModel.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/utils/motion/TweenManager.h"
#include "engine/Data.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "support/FixtureGame.h"

using kettrin::models::Sound;
using kettrin::models::SoundChannel;
using kettrin::utils::motion::TweenManager;
using Ids = kettrin::testing::FixtureGame::Ids;

namespace {

// A platform sound of `ms` milliseconds whose every sample is `value`.
std::shared_ptr<platform::Sound> constantSound(double ms, float value = 0.5f) {
  // Samples are interleaved left and right at 48 frames per millisecond, so 100 ms becomes 4800
  // frames and 9600 floats. With every sample equal, a mixed frame shows volume and pan alone,
  // whatever the play position.
  platform::PcmData pcm;
  pcm.samples.assign(static_cast<size_t>(ms * 48) * 2, value);
  return platform::Sound::fromPcm(std::move(pcm));
}

// Runs one channel on a null mixer, where sound time moves only through mix() and advance(), and
// fade time only through steps(). The two clocks are independent, so a fade can run without the
// clip coming nearer its end.
class SoundChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setTimeSource([] { return 0; });
    platform::Mixer::shutdown();
    mixer = &platform::Mixer::openNull();
    // The sink captures this fixture, which is why TearDown has to replace it before the collected
    // lines are destroyed.
    platform::log::setSink([this](const std::string& line, bool) { lines.push_back(line); });
    // Master volume and running tweens are static state; without these resets one test's 0.5
    // master volume would scale the next test's sounds.
    kettrin::Data::resetStatics();
    kettrin::models::GameModel::resetStatics();
    TweenManager::resetStatics();
    SoundChannel::resetStatics();
    // An atlas that is not loaded: the clip gets its platform sound from the test.
    clip = std::make_unique<Sound>(12, "Beep", false, false, 0.0, 100.0, "OGG", Ids::EXTRA_ATLAS);
    clip->src = constantSound(3000);
  }
  void TearDown() override {
    // The channel is stopped first, while the clip it points to and the mixer it plays on still
    // exist.
    channel.stopSound();
    clip.reset();
    platform::Mixer::shutdown();
    kettrin::Data::resetStatics();
    kettrin::models::GameModel::resetStatics();
    TweenManager::resetStatics();
    SoundChannel::resetStatics();
    platform::log::setSink({});
    platform::setTimeSource({});
  }
  // The left sample of the next mixed frame.
  float mixed() {
    float out[2];
    mixer->mix(out, 1);
    return out[0];
  }
  void steps(int n) {
    // Each update is 10 ms of tween time, so steps(100) is one second of a fade.
    for (int i = 0; i < n; ++i) TweenManager::update(10);
  }
  int logged(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  kettrin::testing::FixtureGame game;
  platform::Mixer* mixer = nullptr;
  std::vector<std::string> lines;
  std::unique_ptr<Sound> clip;
  // Built with a null first argument, so these tests see the channel by itself. Like every fixture
  // member it is constructed before SetUp runs, and so before the null mixer is opened.
  SoundChannel channel{nullptr, 5};
};

TEST_F(SoundChannelTest, MasterVolumeTimesChannelVolumeReachesTheMixer) {
  SoundChannel::masterVolume = 0.5;
  channel.setVolume(0.8);
  channel.setPanning(-1);
  auto played = channel.playSound(clip.get());
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(channel.currentSound, played);
  EXPECT_EQ(channel.currentSource, clip->src);
  // The product 0.5 * 0.8 = 0.4 is written to the clip as well as to the platform channel. The
  // clip's samples of 0.5 then mix to 0.2 on the left, and the full left pan leaves nothing on the
  // right.
  EXPECT_DOUBLE_EQ(clip->volume, 0.4);
  EXPECT_DOUBLE_EQ(played->soundTransform().volume(), 0.4);
  float out[2];
  mixer->mix(out, 1);
  EXPECT_FLOAT_EQ(out[0], 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);

  // The master volume changed for all channels: each applies its own volume again.
  SoundChannel::masterVolume = 0;
  // Setting the channel's own volume again recomputes the product. The channel must keep 0.8 and
  // not the product: had it stored the 0 of a muted master, raising the master to 1 could not
  // bring the sound back.
  channel.setVolume(channel.volume);
  EXPECT_FLOAT_EQ(mixed(), 0.0f);
  EXPECT_DOUBLE_EQ(channel.volume, 0.8);
  SoundChannel::masterVolume = 1;
  channel.setVolume(channel.volume);
  EXPECT_FLOAT_EQ(mixed(), 0.5f * 0.8f);
}

TEST_F(SoundChannelTest, VolumeAndPanOfAFreeChannelWaitForTheNextPlay) {
  channel.setVolume(0.25);
  channel.setPanning(1);
  // On a free channel the setters only store their values; the transform stays at its default
  // until playSound applies both. The right sample is then 0.5 * 0.25 = 0.125.
  EXPECT_DOUBLE_EQ(channel.transform.volume(), 1);
  channel.playSound(clip.get());
  float out[2];
  mixer->mix(out, 1);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.5f * 0.25f);
}

TEST_F(SoundChannelTest, FadesRunOverWholeMillisecondsFromTheChannelsOwnVolume) {
  channel.playSound(clip.get());
  // Durations are in seconds: 2 s is 200 steps, so after 100 the linear fade is at 0.5 and the 0.5
  // samples mix to 0.25.
  channel.fadeOutSound(2);
  steps(100);
  EXPECT_NEAR(channel.volume, 0.5, 1e-9);
  EXPECT_NEAR(mixed(), 0.25f, 1e-6);
  steps(100);
  EXPECT_DOUBLE_EQ(channel.volume, 0);
  EXPECT_FLOAT_EQ(mixed(), 0.0f);

  channel.fadeInSound(0.25);
  // 0.25 s is 25 steps; after 24 of them (240 ms) the fade must still be short of its target.
  steps(24);
  EXPECT_LT(channel.volume, 1);
  steps(1);
  EXPECT_DOUBLE_EQ(channel.volume, 1);

  channel.setVolume(0.3);
  channel.fadeSound(0.0004, 1);  // 0 ms: at once
  steps(1);
  EXPECT_DOUBLE_EQ(channel.volume, 1);

  // With the master volume at 0.5 the fade still starts at the channel's 0.8 (not 0.4).
  SoundChannel::masterVolume = 0.5;
  channel.setVolume(0.8);
  // From 0.8 to 0.2 in 100 steps is 0.006 a step, so one step gives 0.794 on the channel and 0.397
  // at the mixer.
  channel.fadeSound(1, 0.2);
  steps(1);
  EXPECT_NEAR(channel.volume, 0.8 - 0.6 / 100, 1e-9);
  EXPECT_NEAR(channel.currentSound->soundTransform().volume(), (0.8 - 0.006) * 0.5, 1e-9);
}

TEST_F(SoundChannelTest, StoppingEndsTheFade) {
  channel.playSound(clip.get());
  channel.fadeOutSound(2);
  // A quarter of the fade has run when the stop comes. A tween left active would go on writing its
  // own values over the 0.9 set below.
  steps(50);
  channel.stopSound();
  EXPECT_FALSE(channel.tweenVolume.active);
  // A volume set after the stop stays, and the next sound plays at it without fading.
  channel.setVolume(0.9);
  steps(10);
  EXPECT_DOUBLE_EQ(channel.volume, 0.9);
  channel.playSound(clip.get());
  steps(100);
  EXPECT_DOUBLE_EQ(channel.volume, 0.9);
  EXPECT_FLOAT_EQ(mixed(), 0.5f * 0.9f);
}

TEST_F(SoundChannelTest, AFadeOnAFreeChannelDoesNothing) {
  channel.setVolume(0.6);
  channel.fadeOutSound(1);
  // Twice the fade's length passes, so a tween started in spite of the free channel would have
  // brought the volume to 0.
  steps(200);
  EXPECT_DOUBLE_EQ(channel.volume, 0.6);
  EXPECT_FALSE(channel.tweenVolume.active);
}

TEST_F(SoundChannelTest, PauseRecordsThePositionAndResumeStartsThereWithTheSameTransform) {
  channel.setVolume(0.5);
  channel.setPanning(0.5);
  channel.playSound(clip.get());
  mixer->advance(2300);
  channel.setPause(true);
  EXPECT_TRUE(channel.paused);
  EXPECT_DOUBLE_EQ(channel.position, 2300);
  EXPECT_NE(channel.currentSound, nullptr) << "a paused channel is not free";
  // Pausing gives up the mixer voice but keeps currentSound set, which is what marks the channel
  // as taken.
  EXPECT_EQ(mixer->activeVoices(), 0);

  // Pausing again keeps the position (the stopped platform channel is not asked again).
  mixer->advance(500);
  channel.setPause(true);
  EXPECT_DOUBLE_EQ(channel.position, 2300);

  channel.setPause(false);
  EXPECT_FALSE(channel.paused);
  ASSERT_NE(channel.currentSound, nullptr);
  EXPECT_DOUBLE_EQ(channel.currentSound->position(), 2300);
  EXPECT_EQ(channel.currentSound->soundTransform(), platform::SoundTransform(0.5, 0.5));

  // Resuming a playing channel does nothing; the once-played sound then ends and frees it.
  auto resumed = channel.currentSound;
  channel.setPause(false);
  EXPECT_EQ(channel.currentSound, resumed);
  // 2300 + 700 ms reaches the clip's full 3000, and the pump lets the end of the sound reach the
  // channel.
  mixer->advance(700);
  mixer->pump();
  EXPECT_EQ(channel.currentSound, nullptr);
}

TEST_F(SoundChannelTest, AResumeThatCannotPlayLeavesTheChannelFree) {
  channel.playSound(clip.get());
  mixer->advance(100);
  channel.setPause(true);
  clip->src = nullptr;  // unloaded while paused
  // Resuming plays the clip again from the recorded position, so it fails like any play without a
  // source: one log line, and a channel that is neither paused nor taken.
  channel.setPause(false);
  EXPECT_EQ(channel.currentSound, nullptr);
  EXPECT_FALSE(channel.paused);
  EXPECT_EQ(logged("Trying to play uninitialized sound: Beep - 12"), 1);
}

TEST_F(SoundChannelTest, ALoopingSoundRestartsFromZeroAndAPauseAndResumeKeepsItLooping) {
  clip->src = constantSound(100);
  channel.loopSound(clip.get(), 40.0);
  EXPECT_TRUE(channel.looping);
  for (int pass = 0; pass < 3; ++pass) {
    // The first pass starts at 40 of 100 ms and needs only 60 to end; later passes start at 0 and
    // need the full 100.
    mixer->advance(pass == 0 ? 60 : 100);
    mixer->pump();
    ASSERT_NE(channel.currentSound, nullptr);
    EXPECT_DOUBLE_EQ(channel.currentSound->position(), 0) << "pass " << pass;
  }
  mixer->advance(30);
  channel.setPause(true);
  channel.setPause(false);
  EXPECT_DOUBLE_EQ(channel.currentSound->position(), 30);
  // 30 + 70 ms ends the resumed pass. The restart must go to 0, not back to the 30 at which it was
  // resumed.
  mixer->advance(70);
  mixer->pump();
  ASSERT_NE(channel.currentSound, nullptr);
  EXPECT_DOUBLE_EQ(channel.currentSound->position(), 0);
  EXPECT_TRUE(channel.currentSound->playing());
}

TEST_F(SoundChannelTest, StartingOnAPausedChannelClearsThePause) {
  channel.playSound(clip.get());
  channel.setPause(true);
  channel.loopSound(clip.get());
  EXPECT_FALSE(channel.paused);
  EXPECT_TRUE(channel.looping);
  auto looping = channel.currentSound;
  // With the pause already cleared this must do nothing; a leftover pause flag would start a
  // second voice beside the loop.
  channel.setPause(false);
  EXPECT_EQ(channel.currentSound, looping);
  EXPECT_EQ(mixer->activeVoices(), 1);
}

TEST_F(SoundChannelTest, StopFreesTheChannelAndResumeAfterItDoesNothing) {
  channel.stopSound();  // free: nothing
  channel.playSound(clip.get());
  mixer->advance(100);
  channel.setPause(true);
  channel.stopSound();
  EXPECT_EQ(channel.currentSound, nullptr);
  EXPECT_EQ(channel.currentSource, nullptr);
  // A stop clears the sound, source and position but keeps the clip pointer. Resume therefore has
  // to go by the paused flag, or it would start the remembered clip again.
  EXPECT_EQ(channel.currentClip, clip.get());
  EXPECT_DOUBLE_EQ(channel.position, 0);
  EXPECT_FALSE(channel.paused);
  channel.setPause(false);
  EXPECT_EQ(channel.currentSound, nullptr);
  EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(SoundChannelTest, ANullClipStopsAndFreesTheChannel) {
  channel.loopSound(clip.get());
  EXPECT_EQ(channel.playSound(nullptr), nullptr);
  EXPECT_EQ(channel.currentSound, nullptr);
  EXPECT_FALSE(channel.looping);
  EXPECT_EQ(mixer->activeVoices(), 0);
  // This goes well past the clip's 3000 ms, so a loop that still listened for its end would
  // restart here and take the channel again.
  mixer->advance(5000);
  mixer->pump();
  EXPECT_EQ(channel.currentSound, nullptr);
}

TEST_F(SoundChannelTest, AClipWithoutASourceLogsAndLeavesTheChannelFree) {
  channel.playSound(clip.get());
  clip->src = nullptr;
  // The earlier sound is still playing when this start fails, and it is stopped all the same.
  // Unlike after stopSound, currentClip is null too.
  EXPECT_EQ(channel.loopSound(clip.get()), nullptr);
  EXPECT_EQ(channel.currentSound, nullptr);
  EXPECT_EQ(channel.currentClip, nullptr);
  EXPECT_EQ(logged("Trying to play uninitialized sound: Beep - 12"), 1);
  EXPECT_EQ(mixer->activeVoices(), 0);
}

}  // namespace
