// A stream's ring of decoded samples made smaller while it waits for a play: what it keeps and
// what it decodes again give the same samples as a stream read straight through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MixerStream.h"
#include "platform/media/VorbisStream.h"
#include "tools/audiowriter/AudioWriter.h"

using namespace platform;
using platform::media::MixerStream;
using platform::media::VorbisStream;
namespace audio = kettrin::tools::audio;

namespace {

struct Fixture {
  std::vector<uint8_t> bytes;
  std::vector<float> whole;  // every frame, read straight through
};

// Three seconds of a tone at 44.1 kHz, so that the decoder converts the rate as music does.
const Fixture& tone() {
  static const Fixture f = [] {
    Fixture made;
    made.bytes = audio::encodeOgg(audio::sineTone(44100, 2, 330, 3000, 0.4));
    std::string error;
    auto decoder = VorbisStream::openMemory(made.bytes, &error);
    made.whole.resize(static_cast<size_t>(decoder->frames()) * 2);
    made.whole.resize(static_cast<size_t>(decoder->read(made.whole.data(), decoder->frames())) * 2);
    return made;
  }();
  return f;
}

std::unique_ptr<MixerStream> openStream(int64_t startFrame, int passes) {
  std::string error;
  auto decoder = VorbisStream::openMemory(tone().bytes, &error);
  EXPECT_NE(decoder, nullptr) << error;
  const int64_t frames = decoder->frames() - startFrame;
  return std::make_unique<MixerStream>(std::move(decoder), startFrame, frames, passes);
}

// Takes up to n frames, as the audio thread does.
std::vector<float> take(MixerStream& s, int64_t n) {
  std::vector<float> out(static_cast<size_t>(n) * 2, 0.0f);
  out.resize(static_cast<size_t>(s.mixInto(out.data(), n, 1.0f, 1.0f)) * 2);
  return out;
}

// Reads to the end, filling as the decoder thread does.
std::vector<float> drain(MixerStream& s) {
  std::vector<float> all;
  for (;;) {
    s.fill();
    const std::vector<float> got = take(s, 4000);
    all.insert(all.end(), got.begin(), got.end());
    if (got.empty() && s.finished()) return all;
  }
}

void expectFrames(const std::vector<float>& got, int64_t fromFrame, const char* what) {
  const std::vector<float>& whole = tone().whole;
  ASSERT_EQ(got.size(), whole.size() - static_cast<size_t>(fromFrame) * 2) << what;
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_NEAR(got[i], whole[static_cast<size_t>(fromFrame) * 2 + i], 1e-4) << what << ", sample " << i;
}

}  // namespace

TEST(MixerStreamTest, AShrunkStreamKeepsWhatItHeldAheadAndDecodesTheRestAgain) {
  struct Case {
    const char* what;
    int64_t startFrame;  // where the play starts in the file
    int64_t readFirst;   // frames the voice took before it stopped
    int64_t keep;        // the ring it waits in
  };
  const Case cases[] = {
      {"from the start, nothing read", 0, 0, 11520},
      {"stopped a second in", 0, 48000, 11520},
      {"started later, stopped soon", 30000, 5000, 2000},
      {"a ring smaller than one read of the decoder", 0, 7000, 100},
  };
  for (const Case& c : cases) {
    auto s = openStream(c.startFrame, 1);
    s->fill();  // as far ahead as a playing stream is kept
    std::vector<float> got = take(*s, c.readFirst);
    s->fill();
    const int64_t ahead = s->available();
    ASSERT_GT(ahead, c.keep) << c.what << ": the shrink gives up decoded frames";
    ASSERT_TRUE(s->shrinkTo(c.keep)) << c.what;
    EXPECT_EQ(s->capacity(), c.keep) << c.what;
    EXPECT_EQ(s->available(), c.keep) << c.what << ": the first frames ahead stay";
    s->fill();
    EXPECT_EQ(s->available(), c.keep) << c.what << ": waiting, it decodes no more than its ring holds";
    // Played again: the ring grows back and every frame comes in order.
    s->growTo(MixerStream::CAPACITY);
    const std::vector<float> rest = drain(*s);
    got.insert(got.end(), rest.begin(), rest.end());
    expectFrames(got, c.startFrame, c.what);
  }
}

TEST(MixerStreamTest, AShrinkKeepsTheStartForARewindOnlyWhileTheRingStillHoldsIt) {
  // Stopped early and rewound, then shrunk: it holds its first frames and can start over again.
  auto early = openStream(0, 1);
  early->fill(20000);
  take(*early, 3000);
  ASSERT_TRUE(early->rewindToStart());
  ASSERT_TRUE(early->shrinkTo(11520));
  EXPECT_EQ(early->available(), 11520);
  take(*early, 500);
  ASSERT_TRUE(early->rewindToStart());
  early->growTo(MixerStream::CAPACITY);
  expectFrames(drain(*early), 0, "rewound after the shrink");

  // Shrunk with its reader further on than the small ring reaches back: the start is gone.
  auto late = openStream(0, 1);
  late->fill(30000);
  take(*late, 15000);
  ASSERT_TRUE(late->shrinkTo(11520));
  EXPECT_FALSE(late->rewindToStart());
}

TEST(MixerStreamTest, AStreamThatRepeatsIsNotShrunk) {
  auto s = openStream(0, 2);
  s->fill();
  const int64_t ahead = s->available();
  EXPECT_FALSE(s->shrinkTo(11520));
  EXPECT_EQ(s->capacity(), MixerStream::CAPACITY);
  EXPECT_EQ(s->available(), ahead);
}

// A single pass made ahead and then taken by a repeated play: every pass comes whole, whether
// the ring held part of the first pass or all of it when the play took it.
TEST(MixerStreamTest, ASinglePassMadeAheadRepeatsWhenARepeatedPlayTakesIt) {
  const std::vector<float>& whole = tone().whole;
  const int64_t frames = static_cast<int64_t>(whole.size() / 2);
  struct Case {
    const char* what;
    int64_t startFrame;  // the pass runs from here to the end
    int64_t aheadFrames;  // the ring made ahead
  };
  for (const Case& c : {Case{"part of the pass ahead", 0, 11520}, Case{"the pass ahead whole", frames - 5000, 11520}}) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto decoder = VorbisStream::openMemory(tone().bytes, &error);
    ASSERT_NE(decoder, nullptr) << error;
    const int64_t pass = frames - c.startFrame;
    MixerStream s(std::move(decoder), c.startFrame, pass, 1, c.aheadFrames);
    s.fill(c.aheadFrames);
    EXPECT_EQ(s.finished(), pass <= c.aheadFrames);
    ASSERT_TRUE(s.repeat(3));
    s.growTo(MixerStream::CAPACITY);
    const std::vector<float> got = drain(s);
    ASSERT_EQ(got.size(), static_cast<size_t>(pass) * 2 * 3);
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_NEAR(got[i], whole[static_cast<size_t>(c.startFrame) * 2 + i % (static_cast<size_t>(pass) * 2)], 1e-4)
          << "sample " << i;
    }
    EXPECT_FALSE(s.repeat(2)) << "repeats already";
  }
}

// A stream waiting for its play lets go of its decoder and opens its file again at the next
// fill that needs more: the frames come as from a stream read straight through, after a shrink
// and a repeat too; a file gone by then ends the stream with what it held.
TEST(MixerStreamTest, AStreamClosedUntilNeededOpensItsFileAgainWhereItLeftOff) {
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  const std::filesystem::path dir = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) / "mixer_stream";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "tone.ogg").string();
  audio::writeFile(path, tone().bytes);
  auto open = [&] {
    std::string error;
    auto decoder = VorbisStream::openFile(path, &error);
    EXPECT_NE(decoder, nullptr) << error;
    const int64_t frames = decoder->frames();
    auto s = std::make_unique<MixerStream>(std::move(decoder), 0, frames, 1, 11520);
    s->fill(11520);
    s->closeUntilNeeded(path);
    return s;
  };
  {
    SCOPED_TRACE("grown and read through");
    auto s = open();
    s->growTo(MixerStream::CAPACITY);
    expectFrames(drain(*s), 0, "closed until needed");
  }
  {
    SCOPED_TRACE("read a little, shrunk, closed again");
    auto s = open();
    s->growTo(MixerStream::CAPACITY);
    s->fill(30000);
    std::vector<float> all = take(*s, 20000);
    ASSERT_TRUE(s->shrinkTo(11520));
    s->closeUntilNeeded(path);
    s->growTo(MixerStream::CAPACITY);
    const std::vector<float> rest = drain(*s);
    all.insert(all.end(), rest.begin(), rest.end());
    expectFrames(all, 0, "shrunk and closed");
  }
  {
    SCOPED_TRACE("repeated");
    auto s = open();
    ASSERT_TRUE(s->repeat(2));
    s->growTo(MixerStream::CAPACITY);
    const std::vector<float> got = drain(*s);
    const std::vector<float>& whole = tone().whole;
    ASSERT_EQ(got.size(), whole.size() * 2);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], whole[i % whole.size()], 1e-4) << "sample " << i;
  }
  {
    SCOPED_TRACE("file gone");
    auto s = open();
    std::filesystem::remove(path);
    s->growTo(MixerStream::CAPACITY);
    const std::vector<float> got = drain(*s);
    EXPECT_EQ(got.size(), static_cast<size_t>(11520) * 2) << "what it held";
    EXPECT_EQ(s->passFrames(), 11520);
  }
}
