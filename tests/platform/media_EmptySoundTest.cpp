// A WAV file that holds no samples, as the sound fuzz target met it: a sound of no frames, read
// without touching a sample buffer that does not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Sound.h"
#include "platform/runtime/Log.h"
#include "tools/audiowriter/AudioWriter.h"

namespace audio = kettrin::tools::audio;

TEST(EmptySound, AWavWithoutSamplesIsASoundOfNoFrames) {
  std::vector<std::string> errors;
  platform::log::setSink([&errors](const std::string& line, bool error) {
    if (error) errors.push_back(line);
  });
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    audio::AudioClip clip;
    clip.rate = 22050;
    clip.channels = channels;
    const std::vector<uint8_t> wav = audio::encodeWav(clip);
    auto sound = platform::Sound::decode(wav, "empty.wav");
    ASSERT_NE(sound, nullptr) << (errors.empty() ? std::string() : errors.back());
    EXPECT_EQ(sound->frames(), 0);
    EXPECT_EQ(sound->length(), 0);
    ASSERT_NE(sound->pcm(), nullptr);
    EXPECT_TRUE(sound->pcm()->samples.empty());
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
  platform::log::setSink(nullptr);
}
