// The sound operations of the scripting interface on the engine's 32 channels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/behavior/Script.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/system/Clock.h"
#include "support/BehaviorEngine.h"
#include "support/BehaviorLog.h"

using kettrin::behavior::Script;
using kettrin::models::Sound;
using kettrin::models::SoundChannel;
using kettrin::testing::BehaviorLog;
using kettrin::utils::motion::TweenManager;

namespace {

// Each millisecond takes 96 samples of 0.5, so the 3000 ms clip holds 288000. The length checks
// further down expect 3000 and depend on this ratio.
std::shared_ptr<platform::Sound> steadySound(double ms) {
  platform::PcmData pcm;
  pcm.samples.assign(static_cast<size_t>(ms * 48) * 2, 0.5f);
  return platform::Sound::fromPcm(std::move(pcm));
}

class SoundApi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The time source stands still at 0, so code that reads it sees no time pass during a test.
    platform::setTimeSource([] { return 0; });
    platform::Mixer::shutdown();
    mixer = &platform::Mixer::openNull();
    // Static sound and tween state, such as the master volume, outlives a test, so it is reset
    // before the engine is built and again at the end.
    TweenManager::resetStatics();
    SoundChannel::resetStatics();
    fixture = std::make_unique<kettrin::testing::BehaviorEngine>();
    clip = std::make_unique<Sound>(12, "Beep", false, false, 0.0, 100.0, "OGG", 1);
    clip->src = steadySound(3000);
  }
  void TearDown() override {
    // Sounds stop while the engine, its channels and the clip still exist. The engine then goes
    // before the clip, because the tests handed it the clip's raw pointer.
    Script::stopAllSounds();
    fixture.reset();
    clip.reset();
    platform::Mixer::shutdown();
    TweenManager::resetStatics();
    SoundChannel::resetStatics();
    platform::setTimeSource({});
  }
  SoundChannel& channel(int i) { return *fixture->engine->channels[static_cast<size_t>(i)]; }

  platform::Mixer* mixer = nullptr;
  std::unique_ptr<kettrin::testing::BehaviorEngine> fixture;
  std::unique_ptr<Sound> clip;
};

TEST_F(SoundApi, FirstFreeChannelAndNoneLeft) {
  BehaviorLog log;
  // Loops keep their channels occupied, so the next request finds none free and has to log.
  for (int i = 0; i < Script::CHANNELS; ++i) Script::loopSound(clip.get());
  for (int i = 0; i < Script::CHANNELS; ++i) ASSERT_NE(channel(i).currentSound, nullptr) << i;
  Script::playSound(clip.get());
  EXPECT_TRUE(log.has("No channels available to play sound"));
  Script::loopSound(clip.get());
  EXPECT_TRUE(log.has("No channels available to loop sound"));
  // Channel 5 is now the only free one, so the next sound must land there. It is played once,
  // which also shows that the earlier loop's flag does not stay behind.
  Script::stopSoundOnChannel(5);
  EXPECT_EQ(channel(5).currentSound, nullptr);
  Script::playSound(clip.get());
  EXPECT_NE(channel(5).currentSound, nullptr);
  EXPECT_FALSE(channel(5).looping);
  // Playing nothing does nothing.
  Script::stopSoundOnChannel(6);
  Script::playSound(nullptr);
  EXPECT_EQ(channel(6).currentSound, nullptr);
}

TEST_F(SoundApi, VolumesFadesAndPositions) {
  Script::playSoundOnChannel(clip.get(), 1);
  Script::setVolumeForChannel(0.8, 1);
  Script::setVolumeForAllSounds(0.5);
  EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.5);
  // The channel's own volume is multiplied by the master volume: 0.8 * 0.5 = 0.4.
  EXPECT_DOUBLE_EQ(channel(1).currentSound->soundTransform().volume(), 0.4);

  Script::fadeSoundOnChannel(1, 2, 50);
  // 200 steps of 10 ms cover the whole fade of 2 seconds. The target of 50 is a percentage and
  // applies to the channel's own volume, so the result is 0.5 whatever the master volume is.
  for (int i = 0; i < 200; ++i) TweenManager::update(10);
  EXPECT_NEAR(channel(1).volume, 0.5, 1e-9);
  // A fade on a free channel does nothing.
  Script::fadeOutSoundOnChannel(2, 1);
  EXPECT_EQ(channel(2).volume, 1);

  Script::pauseSoundOnChannel(1);
  // The fraction is dropped, not rounded: 1500.7 reads back as 1500.
  Script::setPositionForChannel(1, 1500.7);
  EXPECT_EQ(Script::getPositionForChannel(1), 1500);
  Script::resumeSoundOnChannel(1);
  EXPECT_NEAR(Script::getPositionForChannel(1), 1500, 1);
  EXPECT_EQ(Script::getSoundLengthForChannel(1), 3000);
  EXPECT_EQ(Script::getSoundLength(clip.get()), 3000);

  // Channel numbers outside the range and a null clip answer 0.
  EXPECT_EQ(Script::getPositionForChannel(40), 0);
  EXPECT_EQ(Script::getSoundLengthForChannel(-1), 0);
  EXPECT_EQ(Script::getSoundLength(nullptr), 0);
}

}  // namespace
