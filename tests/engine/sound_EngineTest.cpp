// Sounds and channels inside a running engine: the end of a sound played once reaches the
// engine's sound and channel listeners and frees the channel; unloading a sound stops every
// channel playing it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/EngineRoot.h"
#include "engine/models/GameModel.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "platform/display/Sprite.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "support/FixtureGame.h"
#include "support/HeadlessRoot.h"

using kettrin::Engine;
using kettrin::PlainListeners;
using kettrin::models::Sound;
using Ids = kettrin::testing::FixtureGame::Ids;

namespace {

// Runs a real engine on a headless root, so that the end of a sound travels from the mixer through
// the channel to the engine's listeners.
class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setTimeSource([] { return 0; });
    platform::Mixer::shutdown();
    mixer = &platform::Mixer::openNull();
    platform::log::setSink([](const std::string&, bool) {});
    kettrin::Data::resetStatics();
    kettrin::models::GameModel::resetStatics();
    engine = std::make_unique<Engine>(root);
    clip = std::make_unique<Sound>(12, "Beep", false, false, 0.0, 100.0, "OGG", Ids::EXTRA_ATLAS);
    platform::PcmData pcm;
    // 50 ms at 48 stereo frames per millisecond, 4800 floats in all; each 60 ms advance in the
    // tests therefore passes the clip's end.
    pcm.samples.assign(50 * 48 * 2, 0.5f);
    clip->src = platform::Sound::fromPcm(std::move(pcm));
  }
  void TearDown() override {
    clip.reset();
    engine.reset();
    Engine::resetStatics();
    platform::Mixer::shutdown();
    kettrin::Data::resetStatics();
    kettrin::models::GameModel::resetStatics();
    platform::log::setSink({});
    platform::setTimeSource({});
  }
  kettrin::models::SoundChannel& channel(int i) { return *engine->channels[static_cast<size_t>(i)]; }

  kettrin::testing::FixtureGame game;
  // Declared before the engine that is built on it, so it is also destroyed after it.
  kettrin::testing::HeadlessRoot root{1136, 640};
  platform::Mixer* mixer = nullptr;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Sound> clip;
};

TEST_F(SoundEngineTest, TheEndOfASoundPlayedOnceCallsTheSoundThenTheChannelListenersOnce) {
  ASSERT_EQ(engine->channels.size(), 32u);
  std::vector<std::string> calls;
  // The listener maps may not exist yet. Sound listeners are keyed by the clip's address, channel
  // listeners by the channel's number.
  if (!engine->soundListeners) engine->soundListeners = std::make_shared<kettrin::SoundListenerMap>();
  if (!engine->channelListeners) engine->channelListeners = std::make_shared<kettrin::ChannelListenerMap>();
  auto soundList = PlainListeners::create();
  soundList->add([&](PlainListeners&) {
    calls.push_back("sound");
    EXPECT_EQ(channel(5).currentSound, nullptr) << "the channel is free when the listeners run";
  });
  auto channelList = PlainListeners::create();
  channelList->add([&](PlainListeners&) { calls.push_back("channel"); });
  (*engine->soundListeners)[clip.get()] = soundList;
  (*engine->channelListeners)[5] = channelList;

  channel(5).playSound(clip.get());
  // The same clip loops on channel 6, so its restarts would reach the same sound listener. That
  // "sound" is recorded once shows that a loop's restart does not count as an end.
  channel(6).loopSound(clip.get());
  // The first pass ends the sound on channel 5; the two further passes show that its listeners are
  // not called again.
  for (int i = 0; i < 3; ++i) {
    mixer->advance(60);
    mixer->pump();
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"sound", "channel"}));
  EXPECT_EQ(channel(5).currentSound, nullptr);
  EXPECT_NE(channel(6).currentSound, nullptr) << "a looping sound keeps its channel";
}

TEST_F(SoundEngineTest, UnloadingASoundStopsEveryChannelPlayingIt) {
  Sound other(13, "Other", false, false, 0.0, 100.0, "OGG", Ids::EXTRA_ATLAS);
  other.src = platform::Sound::fromPcm(platform::PcmData{std::vector<float>(4800, 0.1f)});
  channel(2).playSound(clip.get());
  channel(3).loopSound(clip.get());
  // A paused channel has no voice in the mixer but still holds the clip, so unloading has to find
  // it through the channel and clear its pause.
  channel(3).setPause(true);
  // Plays a different clip and must go on playing: unloading goes by the clip, not by whatever is
  // active.
  channel(4).playSound(&other);
  clip->unloadGraphics();
  EXPECT_EQ(channel(2).currentSound, nullptr);
  EXPECT_EQ(channel(3).currentSound, nullptr);
  EXPECT_FALSE(channel(3).paused);
  EXPECT_NE(channel(4).currentSound, nullptr);
  EXPECT_EQ(clip->src, nullptr);
  EXPECT_EQ(channel(2).playSound(clip.get()), nullptr);
}

TEST_F(SoundEngineTest, TheEndOfARunStopsItsSoundsSoThatNoneLoopsOnIntoTheNext) {
  channel(1).loopSound(clip.get());
  channel(2).playSound(clip.get());
  // Holds the platform channel beyond the reset, because the engine's channel lets go of it and
  // its event listener could not be checked afterwards.
  std::shared_ptr<platform::SoundChannel> looping = channel(1).currentSound;
  ASSERT_NE(looping, nullptr);
  // Ends the run while the fixture still owns the engine object, so its channels can still be
  // inspected.
  Engine::resetStatics();
  EXPECT_EQ(channel(1).currentSound, nullptr);
  EXPECT_EQ(channel(2).currentSound, nullptr);
  EXPECT_FALSE(looping->hasEventListener(platform::SoundChannel::SOUND_COMPLETE))
      << "the old run's channel no longer answers the end of its sound";
  // The clip goes with the run; the mixer goes on without calling back into the old channels.
  clip.reset();
  // With the clip destroyed, a callback left on the old loop would reach a dead clip at the first
  // of these passes.
  for (int i = 0; i < 3; ++i) {
    mixer->advance(60);
    mixer->pump();
  }
}

}  // namespace
