// Sound resources: the reader, loading with the atlas, streaming on first play, unloading, and
// files that are missing or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/io/SoundReader.h"
#include "engine/io/mbs/MbsMusic.h"
#include "engine/io/mbs/Typedefs.h"
#include "engine/models/GameModel.h"
#include "engine/models/Sound.h"
#include "mbs/io/MbsReader.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "support/FixtureGame.h"
#include "tools/audiowriter/AudioWriter.h"
#include "tools/mbswriter/MbsWriter.h"

using kettrin::models::Sound;
using Ids = kettrin::testing::FixtureGame::Ids;
namespace audio = kettrin::tools::audio;
namespace mbs = kettrin::io::mbs;

namespace {

// Builds sounds against the fixture game's files and atlases and collects the log, because a sound
// that fails to load reports it there and otherwise just returns null.
class SoundResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setTimeSource([] { return 0; });
    platform::Mixer::shutdown();
    platform::Mixer::openNull();
    // Every line goes to lines, and those flagged as errors go to errors as well, so an error
    // counts in both logged() and loggedAsError().
    platform::log::setSink([this](const std::string& line, bool error) {
      lines.push_back(line);
      if (error) errors.push_back(line);
    });
    kettrin::Data::resetStatics();
    kettrin::models::GameModel::resetStatics();
  }
  void TearDown() override {
    platform::Mixer::shutdown();
    kettrin::Data::resetStatics();
    kettrin::models::GameModel::resetStatics();
    platform::log::setSink({});
    platform::setTimeSource({});
  }
  // A 48 kHz tone of `ms` milliseconds as an Ogg file of the fixture game.
  void writeOgg(const std::string& name, double ms) {
    game.writeAsset(name, audio::encodeOgg(audio::sineTone(48000, 1, 440, ms)));
  }
  int logged(const std::string& part) const { return count(lines, part); }
  // Lines on the error stream, which the shipped configuration does not silence.
  int loggedAsError(const std::string& part) const { return count(errors, part); }
  // Counts the lines that contain the text, not its occurrences: a line naming a file twice counts
  // once.
  static int count(const std::vector<std::string>& of, const std::string& part) {
    int n = 0;
    for (const auto& l : of) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  kettrin::testing::FixtureGame game;
  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

TEST_F(SoundResourceTest, TheReaderBuildsASoundFromAMusicRecord) {
  kettrin::io::SoundReader reader;
  // The type name must match exactly; a different case or a trailing space is refused.
  for (const char* other : {"MbsFont", "mbsmusic", "MbsMusic ", ""}) EXPECT_FALSE(reader.accepts(other)) << other;
  ASSERT_TRUE(reader.accepts("MbsMusic"));

  auto w = kettrin::io::mbs::MbsWriter::create(mbs::Typedefs::get());
  mbs::MbsMusic rec(w);
  rec.allocateNew();
  rec.setId(7);
  rec.setAtlasID(Ids::MAIN_ATLAS);
  rec.setName("Thud");
  rec.setPan(-50);
  rec.setVolume(80);
  rec.setLoop(true);
  rec.setStream(false);
  rec.setType("WAV");
  // No root list is written, so the record's address in the writer is the only way to find it
  // again in the bytes read back.
  int32_t at = rec.getAddress();
  auto r = mbs::MbsReader::create(mbs::Typedefs::get(), false, true);
  r->readData(w->toBytes(), "resources.mbs");
  auto view = std::make_shared<mbs::MbsMusic>(r);
  view->setAddress(at);

  // The type names another format, yet the file read is the Ogg one; its atlas is active.
  writeOgg("sfx/sound-7.ogg", 200);
  auto res = reader.read(mbs::MbsDynamic(std::shared_ptr<mbs::MbsObject>(view)));
  auto* s = dynamic_cast<Sound*>(res.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ID, 7);
  EXPECT_EQ(s->name, "Thud");
  EXPECT_EQ(s->sID, "7,Thud");
  // Pan and volume are taken over as stored, -50 and 80, without scaling to the channel's range of
  // -1 to 1 and 0 to 1.
  EXPECT_DOUBLE_EQ(s->panning, -50.0);
  EXPECT_DOUBLE_EQ(s->volume, 80.0);
  EXPECT_TRUE(s->looping);
  EXPECT_FALSE(s->streaming);
  EXPECT_EQ(s->ext, "ogg");
  ASSERT_NE(s->src, nullptr);
  EXPECT_NEAR(s->src->length(), 200, 0.05);
}

TEST_F(SoundResourceTest, ALoadedSoundFollowsItsAtlas) {
  writeOgg("sfx/sound-12.ogg", 2000);
  Sound onInactive(12, "Beep", false, false, 0, 100, "OGG", Ids::EXTRA_ATLAS);
  // Both sounds name the file that was just written, so their empty sources come from the atlas
  // and not from a missing file.
  Sound onMissingAtlas(12, "Beep", false, false, 0, 100, "OGG", 77);
  EXPECT_EQ(onInactive.src, nullptr);
  EXPECT_EQ(onMissingAtlas.src, nullptr);
  EXPECT_EQ(onInactive.loadedFileName(), "assets/sfx/sound-12.ogg");

  // An explicit load does not ask whether the atlas is active.
  onInactive.loadGraphics();
  ASSERT_NE(onInactive.src, nullptr);
  auto at = onInactive.play(3, 1500.0);
  ASSERT_NE(at, nullptr);
  EXPECT_DOUBLE_EQ(at->position(), 1500);
  EXPECT_DOUBLE_EQ(onInactive.play(3)->position(), 0);
  auto looping = onInactive.loop(3);
  // 2100 ms is past the 2000 ms clip, so the loop has met its end once and must be playing again.
  platform::Mixer::get().advance(2100);
  platform::Mixer::get().pump();
  EXPECT_TRUE(looping->playing());

  // Unloading closes the platform sound: its voices stop and later plays log.
  auto kept = onInactive.src;
  onInactive.unloadGraphics();
  EXPECT_EQ(onInactive.src, nullptr);
  EXPECT_TRUE(kept->closed());
  EXPECT_FALSE(looping->playing());
  EXPECT_EQ(onInactive.play(3), nullptr);
  EXPECT_EQ(logged("Trying to play uninitialized sound: Beep - 12"), 1);
  onInactive.unloadGraphics();  // already unloaded: nothing
  onInactive.reloadGraphics(7);
  EXPECT_NE(onInactive.src, nullptr);
}

TEST_F(SoundResourceTest, AStreamingSoundOpensItsMusicFileOnTheFirstPlayAndKeepsIt) {
  writeOgg("music/sound-12.ogg", 1000);
  Sound music(12, "Theme", true, true, 0, 100, "OGG", Ids::MAIN_ATLAS);
  EXPECT_EQ(music.src, nullptr) << "not opened before the first play";
  // Even with its atlas active, loading leaves a streaming sound unopened; only a play opens the
  // file.
  music.loadGraphics();
  EXPECT_EQ(music.src, nullptr);
  auto first = music.play(1, 250.0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(music.src, nullptr);
  EXPECT_TRUE(music.src->isStreamed());
  EXPECT_DOUBLE_EQ(first->position(), 250);
  auto src = music.src;
  // Neither call touches an opened stream: the source stays the same object and the voice from the
  // first play goes on.
  music.unloadGraphics();
  music.reloadGraphics(-1);
  EXPECT_EQ(music.src, src);
  EXPECT_TRUE(first->playing());
  music.play(1);
  EXPECT_EQ(music.src, src);
}

TEST_F(SoundResourceTest, MissingOrDamagedFilesAreLoggedAndPlayNothing) {
  // The bytes begin with the Ogg page signature but end long before a page header is complete, so
  // the file is found and then fails to decode.
  game.writeAsset("sfx/sound-13.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
  Sound missing(12, "Gone", false, false, 0, 100, "OGG", Ids::MAIN_ATLAS);
  Sound damaged(13, "Broken", false, false, 0, 100, "OGG", Ids::MAIN_ATLAS);
  // Nothing is logged for this one yet, since a streaming sound looks for its file at the first
  // play. That is why its log lines are checked only after the plays.
  Sound missingStream(14, "Quiet", true, false, 0, 100, "OGG", Ids::MAIN_ATLAS);
  EXPECT_EQ(missing.src, nullptr);
  EXPECT_EQ(damaged.src, nullptr);
  EXPECT_EQ(logged("assets/sfx/sound-12.ogg"), 1);
  // A damaged file: why it cannot be decoded, then that the sound stays silent.
  EXPECT_EQ(logged("assets/sfx/sound-13.ogg"), 2);
  EXPECT_EQ(logged("Cannot decode Ogg Vorbis sound assets/sfx/sound-13.ogg"), 1);
  EXPECT_EQ(loggedAsError("Cannot decode Ogg Vorbis sound assets/sfx/sound-13.ogg"), 1);
  EXPECT_EQ(missing.play(0), nullptr);
  EXPECT_EQ(damaged.loop(0), nullptr);
  EXPECT_EQ(missingStream.play(0), nullptr);
  // A missing music file: on the error stream that it is missing, then that it stays silent.
  EXPECT_EQ(logged("assets/music/sound-14.ogg"), 2);
  EXPECT_EQ(loggedAsError("Cannot stream sound assets/music/sound-14.ogg: the file is missing"), 1);
  // One line for each of the three failed starts above, whether by play or by loop.
  EXPECT_EQ(logged("Trying to play uninitialized sound: "), 3);
  // Music that cannot be decoded is reported with its file on the error stream too.
  game.writeAsset("music/sound-15.ogg", {'O', 'g', 'g', 'S', 0, 0, 0});
  Sound damagedStream(15, "Noise", true, false, 0, 100, "OGG", Ids::MAIN_ATLAS);
  EXPECT_EQ(damagedStream.play(0), nullptr);
  ASSERT_EQ(loggedAsError("music/sound-15.ogg"), 1);
  // The missing file 14 and the undecodable file 15 share this opening, one line each.
  EXPECT_EQ(loggedAsError("Cannot stream sound "), 2);
}

TEST_F(SoundResourceTest, TheRegistryBuildsSoundsByIdAndName) {
  // Writes a resource file with one loaded and one streaming sound, which replaces the fixture's
  // own list.
  auto w = kettrin::io::mbs::MbsWriter::create(mbs::Typedefs::get());
  mbs::MbsDynamicList root(w);
  root.allocateNew(2);
  struct Rec {
    int32_t id;
    const char* name;
    bool stream;
  };
  for (const Rec& k : {Rec{5, "Jump", false}, Rec{6, "Theme", true}}) {
    mbs::MbsMusic m(w);
    m.allocateNew();
    m.setId(k.id);
    m.setAtlasID(Ids::MAIN_ATLAS);
    m.setName(k.name);
    m.setStream(k.stream);
    m.setType("OGG");
    m.setVolume(100);
    root.writeObject(m);
  }
  w->setRootList(&root);
  // The resource and sound files must be in place before the first Data::get() after the reset,
  // which reads the list and loads the sounds of active atlases.
  game.writeAsset("data/resources.mbs", w->toBytes());
  writeOgg("sfx/sound-5.ogg", 300);
  writeOgg("music/sound-6.ogg", 300);

  auto* data = kettrin::Data::get();
  auto jump = std::dynamic_pointer_cast<Sound>(data->resources->get(5));
  ASSERT_NE(jump, nullptr);
  EXPECT_NE(jump->src, nullptr) << "its atlas is loaded for all scenes";
  // The lookup by name gives the same object as the lookup by ID, not a second copy with its own
  // source.
  EXPECT_EQ(data->resourceMap->get("Jump"), jump);
  auto theme = std::dynamic_pointer_cast<Sound>(data->resources->get(6));
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->streaming);
  // Its music file exists and its atlas is active, so the empty source comes from streaming alone.
  EXPECT_EQ(theme->src, nullptr);
}

}  // namespace
