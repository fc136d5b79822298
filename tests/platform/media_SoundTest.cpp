// Decoding and streaming: WAV and Ogg Vorbis made by the audio writer, whole and streamed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "tools/audiowriter/AudioWriter.h"

using namespace platform;
namespace audio = kettrin::tools::audio;
namespace fs = std::filesystem;

namespace {

fs::path tempDir() {
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  fs::path p = fs::path(base ? base : fs::temp_directory_path().string()) / "media_sound";
  fs::create_directories(p);
  return p;
}

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = (tempDir() / name).string();
  audio::writeFile(path, bytes);
  return path;
}

// Mixes `frames` frames of whatever plays now.
std::vector<float> mixFrames(int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int at = 0; at < frames; at += Mixer::BUFFER_FRAMES) {
    int n = std::min(Mixer::BUFFER_FRAMES, frames - at);
    Mixer::get().render(out.data() + static_cast<size_t>(at) * 2, n);
  }
  return out;
}

// Ogg pages: "OggS", version, flags, granule (8 bytes, little-endian), serial, sequence, CRC,
// segment count and table, then the body.
struct OggPage {
  size_t at, size;
};
std::vector<OggPage> oggPages(const std::vector<uint8_t>& b) {
  std::vector<OggPage> pages;
  for (size_t at = 0; at + 27 <= b.size();) {
    size_t segs = b[at + 26];
    size_t size = 27 + segs;
    for (size_t i = 0; i < segs; ++i) size += b[at + 27 + i];
    pages.push_back({at, size});
    at += size;
  }
  return pages;
}

// The page checksum: CRC-32 (polynomial 0x04C11DB7, not reflected) over the page with its
// checksum field zero.
void setOggChecksum(std::vector<uint8_t>& b, const OggPage& p) {
  for (int i = 22; i < 26; ++i) b[p.at + i] = 0;
  uint32_t crc = 0;
  for (size_t i = 0; i < p.size; ++i) {
    crc ^= static_cast<uint32_t>(b[p.at + i]) << 24;
    for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) b[p.at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

// The file with its last page claiming `granule` frames.
std::vector<uint8_t> withLastGranule(std::vector<uint8_t> b, uint64_t granule) {
  OggPage last = oggPages(b).back();
  for (int i = 0; i < 8; ++i) b[last.at + 6 + i] = static_cast<uint8_t>(granule >> (8 * i));
  setOggChecksum(b, last);
  return b;
}

// The file without its page `index` (counted from the end when negative).
std::vector<uint8_t> withoutPage(std::vector<uint8_t> b, int index) {
  auto pages = oggPages(b);
  const OggPage& p = pages[static_cast<size_t>(index < 0 ? static_cast<int>(pages.size()) + index : index)];
  b.erase(b.begin() + static_cast<ptrdiff_t>(p.at), b.begin() + static_cast<ptrdiff_t>(p.at + p.size));
  return b;
}

// A 48 kHz mono 440 Hz tone of `ms` milliseconds with noise from `seed`: it takes several Ogg
// pages.
audio::AudioClip noisyTone(double ms, uint32_t seed) {
  audio::AudioClip tone = audio::sineTone(48000, 1, 440, ms, 0.4);
  for (float& v : tone.samples) {
    seed = seed * 1664525u + 1013904223u;
    v += static_cast<float>(seed >> 8) / 16777216.0f * 0.4f - 0.2f;
  }
  return tone;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setTimeSource([] { return 0; });
    Mixer::shutdown();
    Mixer::openNull();
    log::setSink([this](const std::string& line, bool) { lines.push_back(line); });
  }
  void TearDown() override {
    Mixer::shutdown();
    log::setSink({});
    setTimeSource({});
  }
  std::vector<std::string> lines;
};

TEST_F(SoundTest, OggDecodedSamplesMatchTheEncodedTone) {
  // A 48 kHz stereo tone needs no resampling: the decode must follow the source closely.
  audio::AudioClip tone = audio::sineTone(48000, 2, 440, 500);
  auto bytes = audio::encodeOgg(tone, 0.6f);
  auto s = Sound::decode(bytes);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->frames(), tone.frames());
  EXPECT_NEAR(s->length(), 500, 0.05);
  const auto& got = s->pcm()->samples;
  double err = 0, energy = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    err += (got[i] - tone.samples[i]) * (got[i] - tone.samples[i]);
    energy += tone.samples[i] * tone.samples[i];
  }
  EXPECT_LT(err / energy, 1e-3) << "signal to noise too low";
}

TEST_F(SoundTest, WavAndOggAtOtherRatesAndChannelCountsComeOutAt48kStereo) {
  struct Case {
    const char* kind;
    int rate, channels;
  };
  for (const Case& k : {Case{"wav", 44100, 1}, Case{"wav", 48000, 2}, Case{"wav", 22050, 2}, Case{"ogg", 44100, 1},
                        Case{"ogg", 32000, 2}}) {
    SCOPED_TRACE(testing::Message() << k.kind << " " << k.rate << " Hz, " << k.channels << " channels");
    audio::AudioClip tone = audio::sineTone(k.rate, k.channels, 300, 250, 0.5);
    auto bytes = std::string(k.kind) == "wav" ? audio::encodeWav(tone) : audio::encodeOgg(tone);
    auto s = Sound::decode(bytes);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frames(), tone.frames() * 48000 / k.rate);
    // Both sides carry the tone, at its amplitude, a quarter of a period in.
    const auto& pcm = s->pcm()->samples;
    size_t quarter = static_cast<size_t>(48000 / 300 / 4);
    EXPECT_NEAR(pcm[2 * quarter], 0.5, 0.03);
    EXPECT_NEAR(pcm[2 * quarter + 1], 0.5, 0.03);
  }
}

TEST_F(SoundTest, BytesThatAreNoSoundGiveNullAndALogLine) {
  std::vector<std::vector<uint8_t>> bad = {{}, {'x', 'y', 'z'}, {'R', 'I', 'F', 'F', 1, 2, 3}, {'O', 'g', 'g', 'S', 0, 0}};
  auto ogg = audio::encodeOgg(audio::sineTone(48000, 1, 440, 100));
  ogg.resize(ogg.size() / 8);  // headers cut short
  bad.push_back(ogg);
  for (const auto& b : bad) EXPECT_EQ(Sound::decode(b), nullptr);
  EXPECT_EQ(lines.size(), bad.size());
  // Given the file's name, the line names it.
  EXPECT_EQ(Sound::decode(ogg, "sfx/cut-short.ogg"), nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("sfx/cut-short.ogg"), std::string::npos) << lines.back();
  EXPECT_EQ(Sound::stream((tempDir() / "missing.ogg").string()), nullptr);
  EXPECT_EQ(Sound::stream(writeTemp("garbage.ogg", {'O', 'g', 'g', 'S', 9})), nullptr);
}

TEST_F(SoundTest, AnOggSoundDecodedLaterHasTheSamplesOfTheWholeDecodeWhoeverDecodesIt) {
  const auto bytes = audio::encodeOgg(noisyTone(300, 3));
  const auto now = Sound::decode(bytes);
  ASSERT_NE(now, nullptr);
  const std::vector<float>& expected = now->pcm()->samples;

  // Left to the worker, then taken.
  auto ahead = Sound::decodeLater(bytes, "sfx/ahead.ogg");
  ASSERT_NE(ahead, nullptr);
  Sound::waitForDecodingLater();
  EXPECT_TRUE(ahead->decodingLater());
  EXPECT_EQ(ahead->frames(), now->frames());
  EXPECT_FALSE(ahead->decodingLater());
  EXPECT_EQ(ahead->pcm()->samples, expected);

  // Used at once, one after another, while the worker may be at any of them: a use before the
  // worker decodes the sound itself, a use while it decodes waits for it.
  std::vector<std::shared_ptr<Sound>> many;
  for (int i = 0; i < 8; ++i) many.push_back(Sound::decodeLater(bytes));
  for (size_t i = 0; i < many.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(many[i], nullptr);
    if (i % 2 == 0) {
      EXPECT_NEAR(many[i]->length(), now->length(), 1e-9);
      ASSERT_NE(many[i]->play(), nullptr);
    }
    EXPECT_EQ(many[i]->pcm()->samples, expected);
  }

  // Closed or let go of before it is decoded: nothing plays, and the worker gets through.
  auto closed = Sound::decodeLater(bytes);
  closed->close();
  EXPECT_EQ(closed->pcm(), nullptr);
  EXPECT_EQ(closed->play(), nullptr);
  for (int i = 0; i < 4; ++i) Sound::decodeLater(bytes);
  Sound::waitForDecodingLater();
  EXPECT_TRUE(lines.empty()) << lines.front();

  // What is no Ogg Vorbis sound, or whose headers are broken, is judged at once, as by decode;
  // a WAV file is decoded at once.
  auto cut = bytes;
  cut.resize(cut.size() / 8);
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{'x', 'y', 'z'}, std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 0}, cut})
    EXPECT_EQ(Sound::decodeLater(bad, "sfx/bad.ogg"), nullptr);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines.back().find("sfx/bad.ogg"), std::string::npos) << lines.back();
  auto wav = Sound::decodeLater(audio::encodeWav(audio::sineTone(48000, 2, 440, 100)));
  ASSERT_NE(wav, nullptr);
  EXPECT_FALSE(wav->decodingLater());
  EXPECT_EQ(wav->frames(), 4800);
}

TEST_F(SoundTest, AStreamPlaysTheSameSamplesAsTheWholeDecodeWithOffsetAndLoops) {
  audio::AudioClip tone = audio::sineTone(44100, 2, 523, 400, 0.4);
  // A second, differing channel makes a swap of sides visible.
  for (int64_t i = 0; i < tone.frames(); ++i) tone.samples[2 * i + 1] *= 0.5f;
  auto bytes = audio::encodeOgg(tone);
  std::string path = writeTemp("tone.ogg", bytes);
  auto whole = Sound::decode(bytes);
  auto streamed = Sound::stream(path);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(streamed, nullptr);
  EXPECT_TRUE(streamed->isStreamed());
  EXPECT_EQ(streamed->frames(), whole->frames());

  for (double start : {0.0, 123.0}) {
    SCOPED_TRACE(start);
    auto a = whole->play(start, 1);
    int frames = static_cast<int>(2 * (whole->frames() - static_cast<int64_t>(start * 48)));
    std::vector<float> expected = mixFrames(frames);
    a->stop();
    auto b = streamed->play(start, 1);
    ASSERT_NE(b, nullptr);
    std::vector<float> got = mixFrames(frames);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-4) << "sample " << i;
    EXPECT_DOUBLE_EQ(b->position(), whole->length());
    b->stop();
  }
  EXPECT_EQ(Mixer::get().underruns(), 0u);
}

TEST_F(SoundTest, EachPlayOfAStreamHasItsOwnDecoder) {
  auto tone = audio::sineTone(48000, 1, 440, 300);
  std::string path = writeTemp("twice.ogg", audio::encodeOgg(tone));
  auto s = Sound::stream(path);
  auto a = s->play();
  auto b = s->play(100);
  int doneA = 0, doneB = 0;
  a->addEventListener(SoundChannel::SOUND_COMPLETE, makeListener([&](Event&) { ++doneA; }));
  b->addEventListener(SoundChannel::SOUND_COMPLETE, makeListener([&](Event&) { ++doneB; }));
  Mixer::get().advance(210);
  Mixer::get().pump();
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(doneA, 0);
  EXPECT_NEAR(a->position(), 210, 0.05);
  Mixer::get().advance(100);
  Mixer::get().pump();
  EXPECT_EQ(doneA, 1);
}

TEST_F(SoundTest, StreamsAndSoundsPreparedAheadPlayTheSameSamples) {
  audio::AudioClip tone = audio::sineTone(44100, 2, 523, 300, 0.4);
  for (int64_t i = 0; i < tone.frames(); ++i) tone.samples[2 * i + 1] *= 0.5f;
  const auto bytes = audio::encodeOgg(tone);
  const std::string path = writeTemp("prepared.ogg", bytes);
  auto whole = Sound::decode(bytes);
  ASSERT_NE(whole, nullptr);
  auto a = whole->play();
  const int frames = static_cast<int>(whole->frames());
  const std::vector<float> expected = mixFrames(frames);
  a->stop();

  // The first play from the start takes the stream made ahead (one a file, however often it is
  // prepared); the length is known from it. Played through, it is gone, and the next plays
  // open their own.
  Mixer::get().prepareStream(path);
  Mixer::get().prepareStream(path);
  EXPECT_EQ(Mixer::get().preparedStreamFrames(path), whole->frames());
  auto streamed = Sound::stream(path);
  ASSERT_NE(streamed, nullptr);
  EXPECT_EQ(streamed->frames(), whole->frames());
  for (int play = 0; play < 3; ++play) {
    SCOPED_TRACE(play);
    auto b = streamed->play();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Mixer::get().preparedStreamFrames(path), -1);
    const std::vector<float> got = mixFrames(frames);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-4) << "sample " << i;
    b->stop();
    EXPECT_EQ(Mixer::get().preparedStreamFrames(path), -1);
  }
  // A play from elsewhere opens its own stream and leaves the prepared one ready.
  Mixer::get().prepareStream(path);
  streamed->play(100)->stop();
  EXPECT_EQ(Mixer::get().preparedStreamFrames(path), whole->frames());
  // A repeated play from the start takes it (a looped music starts without opening its file)
  // and plays every pass whole.
  {
    auto looped = streamed->play(0, 2);
    ASSERT_NE(looped, nullptr);
    EXPECT_EQ(Mixer::get().preparedStreamFrames(path), -1) << "taken";
    const std::vector<float> got = mixFrames(frames * 3);
    ASSERT_EQ(got.size(), expected.size() * 3);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i % expected.size()], 1e-4) << "sample " << i;
    looped->stop();
    Mixer::get().prepareStream(path);
  }
  // A play from the start stopped at once, or after a part shorter than what the stream holds
  // decoded, gives its stream back; the play after it still starts at the first sample.
  for (const double mixedMs : {0.0, 20.0, 150.0}) {
    SCOPED_TRACE(mixedMs);
    auto early = streamed->play();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(Mixer::get().preparedStreamFrames(path), -1);
    if (mixedMs > 0) mixFrames(static_cast<int>(mixedMs * Mixer::RATE / 1000));
    early->stop();
    EXPECT_EQ(Mixer::get().preparedStreamFrames(path), whole->frames()) << "given back";
    auto again = streamed->play();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Mixer::get().preparedStreamFrames(path), -1) << "taken again";
    const std::vector<float> got = mixFrames(frames);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-4) << "sample " << i;
    again->stop();
    Mixer::get().prepareStream(path);
  }
  // Letting go of the streams made ahead for other files.
  Mixer::get().keepPreparedStreams({path + ".other"});
  EXPECT_EQ(Mixer::get().preparedStreamFrames(path), -1);

  // A sound prepared by name: each lookup a new sound over the same samples, until the cache
  // is cleared.
  Assets::setRoot(tempDir().string());
  EXPECT_FALSE(Assets::prepareSound("assets/missing.ogg"));
  fs::create_directories(tempDir() / "sfx");
  fs::copy_file(path, tempDir() / "sfx" / "p.ogg", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Assets::prepareSound("assets/sfx/p.ogg"));
  auto first = Assets::getSound("assets/sfx/p.ogg");
  auto second = Assets::getSound("assets/sfx/p.ogg");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->pcm(), second->pcm());
  first->close();
  EXPECT_NE(Assets::getSound("assets/sfx/p.ogg")->pcm(), nullptr) << "closing one leaves the samples to the others";
  Assets::clearCache();
  EXPECT_NE(Assets::getSound("assets/sfx/p.ogg")->pcm(), second->pcm()) << "decoded anew";

  // Sounds prepared as a set: those the next set leaves out are let go (decoded anew when asked
  // for), those it names keep their samples; a stream made ahead likewise.
  fs::copy_file(path, tempDir() / "sfx" / "q.ogg", fs::copy_options::overwrite_existing);
  Assets::prepareOnlySounds({"assets/sfx/p.ogg", "assets/sfx/q.ogg"});
  const auto keptP = Assets::getSound("assets/sfx/p.ogg")->pcm();
  const auto droppedQ = Assets::getSound("assets/sfx/q.ogg")->pcm();
  Assets::prepareOnlySounds({"assets/sfx/p.ogg"});
  EXPECT_EQ(Assets::getSound("assets/sfx/p.ogg")->pcm(), keptP);
  EXPECT_NE(Assets::getSound("assets/sfx/q.ogg")->pcm(), droppedQ);
  fs::create_directories(tempDir() / "music");
  fs::copy_file(path, tempDir() / "music" / "m.ogg", fs::copy_options::overwrite_existing);
  const std::string musicPath = *Assets::getPath("assets/music/m.ogg");
  Assets::prepareOnlyStreams({"assets/music/m.ogg"});
  EXPECT_EQ(Mixer::get().preparedStreamFrames(musicPath), whole->frames());
  Assets::prepareOnlyStreams({});
  EXPECT_EQ(Mixer::get().preparedStreamFrames(musicPath), -1);
  Assets::prepareOnlySounds({});
  Assets::setRoot("");
}

// A kept file whose stream made ahead a play takes gets the next one opened again on the
// decoder thread, with its first buffers; the play after it takes that one and plays the same
// samples (a looped music restarted after a death, and a single play).
TEST_F(SoundTest, AKeptStreamTakenByAPlayIsOpenedAgainAheadForTheNextPlay) {
  const auto bytes = audio::encodeOgg(audio::sineTone(44100, 2, 440, 400, 0.4));
  const std::string path = writeTemp("kept.ogg", bytes);
  auto whole = Sound::decode(bytes);
  ASSERT_NE(whole, nullptr);
  const int frames = static_cast<int>(whole->frames());
  auto a = whole->play();
  const std::vector<float> expected = mixFrames(frames);
  a->stop();
  auto streamed = Sound::stream(path);
  ASSERT_NE(streamed, nullptr);
  Mixer::get().keepPreparedStreams({path});
  Mixer::get().prepareStream(path);
  for (const int loops : {1, 0}) {
    SCOPED_TRACE(loops);
    auto play = streamed->play(0, loops);
    ASSERT_NE(play, nullptr);
    Mixer::get().waitForPreparedStreams();
    EXPECT_EQ(Mixer::get().preparedStreamFrames(path), whole->frames()) << "opened again ahead";
    const std::vector<float> got = mixFrames(frames * (loops + 1));
    ASSERT_EQ(got.size(), expected.size() * static_cast<size_t>(loops + 1));
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i % expected.size()], 1e-4) << "sample " << i;
    play->stop();
  }
  Mixer::get().keepPreparedStreams({});
}

TEST_F(SoundTest, AStreamStoppedAndPlayedAgainFromWhereItStoppedGoesOnWithoutTheFile) {
  audio::AudioClip tone = audio::sineTone(44100, 2, 523, 400, 0.4);
  for (int64_t i = 0; i < tone.frames(); ++i) tone.samples[2 * i + 1] *= 0.5f;
  const auto bytes = audio::encodeOgg(tone);
  const std::string path = writeTemp("paused.ogg", bytes);
  auto whole = Sound::decode(bytes);
  ASSERT_NE(whole, nullptr);
  auto streamed = Sound::stream(path);
  ASSERT_NE(streamed, nullptr);

  // A pause as the engine's channels make it: stopped at a position, played again from it.
  auto a = streamed->play(20);
  mixFrames(Mixer::BUFFER_FRAMES * 5);
  const double at = a->position();
  a->stop();
  fs::remove(path);
  auto b = streamed->play(at);
  ASSERT_NE(b, nullptr) << "the stopped stream goes on: the file is not opened again";
  const int frames = static_cast<int>(whole->frames() - static_cast<int64_t>(std::floor(at * 48)));
  const std::vector<float> got = mixFrames(frames);
  b->stop();
  auto c = whole->play(at);
  const std::vector<float> expected = mixFrames(frames);
  c->stop();
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-4) << "sample " << i;
  EXPECT_EQ(Mixer::get().underruns(), 0u);
  // Only a play from that very position takes it: elsewhere, the file is needed again.
  EXPECT_EQ(streamed->play(0), nullptr);
}

TEST_F(SoundTest, OnlyTheTwoStreamsStoppedLastGoOnWithoutTheirFiles) {
  const auto bytes = audio::encodeOgg(audio::sineTone(48000, 2, 440, 600, 0.4));
  struct Stopped {
    std::string path;
    std::shared_ptr<Sound> sound;
    double at = 0;
  };
  std::vector<Stopped> stopped;
  for (const char* name : {"first.ogg", "second.ogg", "third.ogg"}) {
    Stopped s{writeTemp(name, bytes), nullptr, 0};
    s.sound = Sound::stream(s.path);
    ASSERT_NE(s.sound, nullptr) << name;
    auto c = s.sound->play(20);
    mixFrames(Mixer::BUFFER_FRAMES * 2);
    s.at = c->position();
    c->stop();
    stopped.push_back(std::move(s));
  }
  for (const Stopped& s : stopped) fs::remove(s.path);
  // The first stop was let go: going on from it needs its file, which is gone.
  EXPECT_EQ(stopped[0].sound->play(stopped[0].at), nullptr);
  for (std::size_t i = 1; i < stopped.size(); ++i) {
    auto c = stopped[i].sound->play(stopped[i].at);
    EXPECT_NE(c, nullptr) << stopped[i].path << " goes on without its file";
    if (c) c->stop();
  }
}

// On a sound card the audio thread mixes on between the pause's reading of the position and
// its stop: the resume asks for a frame a little before the one the stream stopped at, and the
// stream still goes on, from where it stopped. A play from further back needs the file.
TEST_F(SoundTest, AStreamStoppedJustAfterItsPositionWasReadGoesOnWithoutTheFile) {
  const audio::AudioClip tone = audio::sineTone(48000, 2, 440, 600, 0.4);
  const auto bytes = audio::encodeOgg(tone);
  const std::string path = writeTemp("paused-late.ogg", bytes);
  auto whole = Sound::decode(bytes);
  ASSERT_NE(whole, nullptr);
  auto streamed = Sound::stream(path);
  ASSERT_NE(streamed, nullptr);

  auto a = streamed->play(20);
  mixFrames(Mixer::BUFFER_FRAMES * 4);
  const double at = a->position();
  mixFrames(Mixer::BUFFER_FRAMES / 2);  // mixed after the position was read
  const double stoppedAt = a->position();
  ASSERT_GT(stoppedAt, at);
  a->stop();
  fs::remove(path);
  auto b = streamed->play(at);
  ASSERT_NE(b, nullptr) << "the stopped stream goes on: the file is not opened again";
  const int frames = 4800;
  const std::vector<float> got = mixFrames(frames);
  b->stop();
  auto c = whole->play(stoppedAt);
  const std::vector<float> expected = mixFrames(frames);
  c->stop();
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], 1e-4) << "sample " << i;

  // Stopped again; a play from a second before that needs the file, which is gone.
  const double later = b->position();
  EXPECT_EQ(streamed->play(later > 1000 ? later - 1000 : 0), nullptr);
}

TEST_F(SoundTest, ChainedLinksAreEachConvertedFromTheirOwnRateAndChannelsWholeAndStreamed) {
  struct Link {
    int rate, channels;
    float amplitude;
  };
  struct Case {
    Link first, second;
  };
  for (const Case& k : {Case{{44100, 2, 0.4f}, {22050, 1, 0.25f}}, Case{{48000, 1, 0.25f}, {32000, 2, 0.4f}}}) {
    SCOPED_TRACE(testing::Message() << k.first.rate << "/" << k.first.channels << " then " << k.second.rate << "/"
                                    << k.second.channels);
    std::vector<uint8_t> bytes;
    int64_t expectedFrames = 0;
    uint32_t serial = 100;
    for (const Link& link : {k.first, k.second}) {
      audio::AudioClip tone = audio::sineTone(link.rate, link.channels, 300, 250, link.amplitude);
      // The right side of a stereo link at half: a mix-up of sides or channels shows.
      if (link.channels == 2)
        for (int64_t i = 0; i < tone.frames(); ++i) tone.samples[2 * i + 1] *= 0.5f;
      auto part = audio::encodeOgg(tone, 0.4f, serial++);
      bytes.insert(bytes.end(), part.begin(), part.end());
      expectedFrames += tone.frames() * 48000 / link.rate;
    }
    auto whole = Sound::decode(bytes);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->frames(), expectedFrames);
    // A crest of the second link's 300 Hz tone, ten periods into it, at its own level on each
    // side: the link plays at its own rate and with its own channels.
    const auto& pcm = whole->pcm()->samples;
    const size_t crest = static_cast<size_t>(12000 + 40 + 160 * 10);
    ASSERT_LT(2 * crest + 1, pcm.size());
    EXPECT_NEAR(pcm[2 * crest], k.second.amplitude, 0.03);
    EXPECT_NEAR(pcm[2 * crest + 1], k.second.amplitude * (k.second.channels == 2 ? 0.5f : 1.0f), 0.03);

    auto streamed = Sound::stream(writeTemp("chained.ogg", bytes));
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->frames(), whole->frames());
    auto played = streamed->play();
    ASSERT_NE(played, nullptr);
    std::vector<float> got = mixFrames(static_cast<int>(whole->frames()));
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], pcm[i], 1e-4) << "sample " << i;
    played->stop();
  }
}

TEST_F(SoundTest, DataThatEndsBeforeTheClaimedLengthStopsThereWholeAndStreamed) {
  // A tone with noise, which takes several pages.
  const audio::AudioClip tone = noisyTone(2000, 1);
  const auto good = audio::encodeOgg(tone);
  ASSERT_GE(oggPages(good).size(), 6u);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"last page claims forty times the length", withLastGranule(good, static_cast<uint64_t>(tone.frames()) * 40)},
      {"last page claims 2^39 frames", withLastGranule(good, uint64_t{1} << 39)},
      {"a page in the middle lost", withoutPage(good, -3)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto whole = Sound::decode(k.bytes);
    ASSERT_NE(whole, nullptr);
    EXPECT_GT(whole->frames(), tone.frames() / 2);
    EXPECT_LE(whole->frames(), tone.frames());
    // The samples are only as many as decoded.
    EXPECT_LE(whole->pcm()->samples.capacity(), static_cast<size_t>(tone.frames()) * 2);

    // A stream ends each pass at the real end of the data, and completes there.
    auto streamed = Sound::stream(writeTemp("short.ogg", k.bytes));
    ASSERT_NE(streamed, nullptr);
    auto played = streamed->play(0, 1);
    ASSERT_NE(played, nullptr);
    int completed = 0;
    played->addEventListener(SoundChannel::SOUND_COMPLETE, makeListener([&](Event&) { ++completed; }));
    const auto& pcm = whole->pcm()->samples;
    std::vector<float> got = mixFrames(static_cast<int>(2 * whole->frames()));
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], pcm[i % pcm.size()], 1e-4) << "sample " << i;
    Mixer::get().pump();
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(played->position(), whole->length());
    EXPECT_EQ(Mixer::get().activeVoices(), 0);
  }
}

TEST_F(SoundTest, AStreamWhoseLastPageClaimsALengthItLacksIsAsLongAsItsData) {
  // Two seconds of music (a tone with noise, which takes several pages) whose last page claims
  // 2^26 or 2^40 frames.
  const audio::AudioClip tone = noisyTone(2000, 7);
  const auto good = audio::encodeOgg(tone);
  ASSERT_GE(oggPages(good).size(), 6u);
  for (int power : {26, 40}) {
    SCOPED_TRACE(testing::Message() << "claims 2^" << power << " frames");
    const auto bytes = withLastGranule(good, uint64_t{1} << power);
    const std::string path = writeTemp("claims-2-" + std::to_string(power) + ".ogg", bytes);
    lines.clear();
    auto streamed = Sound::stream(path);
    ASSERT_NE(streamed, nullptr);
    // As long as the data: the tone, and at most the rest of its last block.
    EXPECT_GE(streamed->frames(), tone.frames());
    EXPECT_LT(streamed->frames(), tone.frames() + 2048);
    EXPECT_NEAR(streamed->length(), 2000, 45);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("claims " + std::to_string(int64_t{1} << power)), std::string::npos) << lines[0];
    // A stream opened ahead for the file tells the same once, and gives the same length.
    lines.clear();
    Mixer::get().prepareStream(path);
    auto prepared = Sound::stream(path);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->frames(), streamed->frames());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("claims " + std::to_string(int64_t{1} << power)), std::string::npos) << lines[0];
    // The whole decode of the same bytes holds as many frames.
    auto whole = Sound::decode(bytes, "claims.ogg");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->frames(), streamed->frames());

    // Looping: three passes end after three real lengths, once, at the real length.
    auto looped = streamed->play(0, 2);
    ASSERT_NE(looped, nullptr);
    int completed = 0;
    looped->addEventListener(SoundChannel::SOUND_COMPLETE, makeListener([&](Event&) { ++completed; }));
    Mixer::get().advance(3 * streamed->length() - 20);
    Mixer::get().pump();
    EXPECT_EQ(completed, 0);
    EXPECT_LE(looped->position(), streamed->length());
    Mixer::get().advance(40);
    Mixer::get().pump();
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(looped->position(), streamed->length());

    // A start inside the claimed length but past the data ends at once; one inside the data
    // plays the samples the whole decode holds there.
    auto past = streamed->play(2500);
    ASSERT_NE(past, nullptr);
    int pastDone = 0;
    past->addEventListener(SoundChannel::SOUND_COMPLETE, makeListener([&](Event&) { ++pastDone; }));
    Mixer::get().pump();
    EXPECT_EQ(pastDone, 1);
    auto inside = streamed->play(1500);
    ASSERT_NE(inside, nullptr);
    const int rest = static_cast<int>(whole->frames() - 1500 * 48);
    std::vector<float> got = mixFrames(rest + 480);
    const auto& pcm = whole->pcm()->samples;
    for (int i = 0; i < 2 * rest; ++i)
      ASSERT_NEAR(got[static_cast<size_t>(i)], pcm[static_cast<size_t>(1500 * 96 + i)], 1e-4) << i;
    for (size_t i = static_cast<size_t>(2 * rest); i < got.size(); ++i) ASSERT_EQ(got[i], 0.0f) << "past the end " << i;
    Mixer::get().pump();
    EXPECT_EQ(Mixer::get().activeVoices(), 0);
  }
}

// On the SDL device the audio thread mixes in real time and the decoder thread must stay
// ahead of it. CI opens SDL's dummy driver, which paces its callback like a sound card.
TEST(SoundDeviceTest, AStreamNeverUnderrunsOnTheAudioDevice) {
  Mixer::shutdown();
  Mixer& m = Mixer::get();
  if (m.isNullDevice()) GTEST_SKIP() << "no SDL audio device";
  auto tone = audio::sineTone(44100, 2, 440, 6000, 0.3);
  std::string path = writeTemp("long.ogg", audio::encodeOgg(tone));
  auto s = Sound::stream(path);
  ASSERT_NE(s, nullptr);
  std::vector<std::shared_ptr<SoundChannel>> voices;
  for (int i = 0; i < 4; ++i) voices.push_back(s->play(i * 500.0));
  double before = voices[0]->position();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  m.pump();
  EXPECT_GT(voices[0]->position(), before + 500);
  EXPECT_EQ(m.underruns(), 0u);
  Mixer::shutdown();
}

}  // namespace
