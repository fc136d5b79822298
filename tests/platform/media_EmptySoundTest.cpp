// WAV files that hold no samples, or less than one frame of them, as the sound fuzz target met
// them: sounds of no frames, read without touching a sample buffer that does not exist.
#include <gtest/gtest.h>

#include <cstdint>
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

namespace {

void little(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PCM WAV header and a data chunk that claims `claimed` bytes and holds `held`.
std::vector<uint8_t> wavHolding(int channels, int blockAlign, int bits, uint32_t claimed, int held) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  little(out, 36 + claimed, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  little(out, 16, 4);
  little(out, 1, 2);
  little(out, static_cast<uint32_t>(channels), 2);
  little(out, 48000, 4);
  little(out, 48000u * static_cast<uint32_t>(blockAlign), 4);
  little(out, static_cast<uint32_t>(blockAlign), 2);
  little(out, static_cast<uint32_t>(bits), 2);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  little(out, claimed, 4);
  for (int i = 0; i < held; ++i) out.push_back(static_cast<uint8_t>(0x6c * (i + 1)));
  return out;
}

}  // namespace

TEST(EmptySound, AWavWhoseConversionLeavesLessThanOneFrameIsASoundOfNoFrames) {
  std::vector<std::string> errors;
  platform::log::setSink([&errors](const std::string& line, bool error) {
    if (error) errors.push_back(line);
  });
  struct Case {
    int channels, blockAlign, bits;
    uint32_t claimed;
    int held;
  };
  // Five channels with a block align of 2 and a data chunk claiming 16 MiB that holds 5 bytes;
  // one byte of a 16-bit mono sound; three bytes of a 16-bit stereo frame.
  for (const Case& c : {Case{5, 2, 16, 1u << 24, 5}, Case{1, 2, 16, 1, 1}, Case{2, 4, 16, 3, 3}}) {
    SCOPED_TRACE(c.channels);
    errors.clear();
    auto sound = platform::Sound::decode(wavHolding(c.channels, c.blockAlign, c.bits, c.claimed, c.held), "short.wav");
    ASSERT_NE(sound, nullptr) << (errors.empty() ? std::string() : errors.back());
    EXPECT_EQ(sound->frames(), 0);
    EXPECT_EQ(sound->length(), 0);
    ASSERT_NE(sound->pcm(), nullptr);
    EXPECT_TRUE(sound->pcm()->samples.empty());
    for (const std::string& e : errors) ADD_FAILURE() << e;
  }
  platform::log::setSink(nullptr);
}
