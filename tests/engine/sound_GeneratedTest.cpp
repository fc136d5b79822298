// A sound made by the data-set tools decodes, at the mixer's rate, to the samples the tools
// synthesised.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/runtime/Log.h"
#include "tools/sound/SoundMaker.h"

namespace {

// Encodes a synthesised mono source to Vorbis, decodes it to stereo at the mixer's rate and
// compares the two by energy, since a lossy codec cannot return equal samples.
TEST(GeneratedSoundTest, TheDecodedSamplesMatchTheSynthesisedOnes) {
  for (const char* recipe : {R"({"kind":"sweep","seconds":0.4,"from":700,"to":200})",
                             R"({"kind":"blip","seconds":0.3,"freq":440})"}) {
    SCOPED_TRACE(recipe);
    std::vector<float> source = ::tools::synthesise(::tools::Json::parse(recipe));
    ASSERT_FALSE(source.empty());
    auto sound = platform::Sound::decode(::tools::encodeVorbis(source, ::tools::kSoundRate));
    ASSERT_NE(sound, nullptr);
    const auto n = static_cast<int64_t>(source.size());
    // Multiplying before the integer division keeps the precision; a fractional last frame is
    // dropped.
    EXPECT_EQ(sound->frames(), n * platform::Mixer::RATE / ::tools::kSoundRate);
    EXPECT_NEAR(sound->length(), 1000.0 * static_cast<double>(n) / ::tools::kSoundRate, 0.05);

    // Each decoded frame against the source at the same moment, interpolated; both sides alike.
    const auto& pcm = sound->pcm()->samples;
    double err = 0, energy = 0;
    for (int64_t k = 0; k < sound->frames(); ++k) {
      double at = static_cast<double>(k) * ::tools::kSoundRate / platform::Mixer::RATE;
      auto i = static_cast<int64_t>(at);
      double f = at - static_cast<double>(i);
      // The last source sample has no successor and stands in for it. Elsewhere a position of
      // 10.25 takes 0.75 of sample 10 and 0.25 of sample 11.
      double next = i + 1 < n ? source[static_cast<size_t>(i + 1)] : source[static_cast<size_t>(i)];
      double want = source[static_cast<size_t>(i)] * (1 - f) + next * f;
      ASSERT_EQ(pcm[2 * k], pcm[2 * k + 1]);
      err += (pcm[2 * k] - want) * (pcm[2 * k] - want);
      energy += want * want;
    }
    // A silent source would make the ratio below a division by zero. The limit of 0.01 is on
    // energy, so about a tenth in amplitude.
    ASSERT_GT(energy, 0);
    EXPECT_LT(err / energy, 0.01) << "the decode strays from the synthesised sound";
  }
}

}  // namespace
