// The audio callback's work: 32 voices (24 decoded whole, 8 streamed) mixed into one 20 ms
// buffer. The mix must not allocate; its time is how long the audio thread holds the mixer's
// lock per buffer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "support/AllocationCounter.h"
#include "tools/audiowriter/AudioWriter.h"

namespace {

namespace audio = kettrin::tools::audio;

void BM_MixThirtyTwoVoices(benchmark::State& state) {
  platform::setTimeSource([] { return 0; });
  platform::Mixer::shutdown();
  platform::Mixer& mixer = platform::Mixer::openNull();
  auto tone = audio::sineTone(44100, 2, 440, 3000, 0.1);
  std::string path = (std::filesystem::temp_directory_path() / "bench_media_mix.ogg").string();
  audio::writeFile(path, audio::encodeOgg(tone));
  auto whole = platform::Sound::decode(audio::encodeOgg(tone));
  auto streamed = platform::Sound::stream(path);
  std::vector<std::shared_ptr<platform::SoundChannel>> voices;
  for (int i = 0; i < 24; ++i) voices.push_back(whole->play(i * 10.0, 1000000, platform::SoundTransform(0.5, 0.1 * (i % 10) - 0.5)));
  for (int i = 0; i < 8; ++i) voices.push_back(streamed->play(i * 10.0, 1000000));
  std::vector<float> out(platform::Mixer::BUFFER_FRAMES * 2);
  int64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mixer.render(out.data(), 0);  // decodes the streams ahead, outside the measured part
    int64_t before = bench::allocationCount();
    state.ResumeTiming();
    mixer.mix(out.data(), platform::Mixer::BUFFER_FRAMES);
    benchmark::DoNotOptimize(out.data());
    allocations += bench::allocationCount() - before;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["underruns"] = static_cast<double>(mixer.underruns());
  if (allocations != 0) state.SkipWithError("the mix allocated");
  voices.clear();
  platform::Mixer::shutdown();
  platform::setTimeSource({});
}
BENCHMARK(BM_MixThirtyTwoVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
