// A scene's load decodes the sounds its scripts can play, and keeps the music of its atlases
// opened, so that a first play in a step decodes and opens nothing; the sounds the scene before
// prepared and this one cannot play are let go at that load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/utils/LazyIntMap.h"
#include "engine/models/Sound.h"
#include "platform/assets/Assets.h"
#include "platform/media/Mixer.h"
#include "platform/media/Sound.h"
#include "support/scenario/Scenario.h"

using kettrin::testing::Scenario;

namespace sounds_prepared_at_load_test {

// Ready to play without a decode: the sound's resource, once built, holds its samples; before,
// every sound asked for by that name shares the samples decoded ahead.
bool decoded(int32_t id) {
  if (kettrin::Data::get()->built(id)) {
    auto* sound = dynamic_cast<kettrin::models::Sound*>(kettrin::Data::get()->resources->get(id).get());
    return sound != nullptr && sound->src != nullptr && sound->src->pcm() != nullptr;
  }
  const std::string name = kettrin::models::Sound::loadedFileName(id, kettrin::models::Sound::EXTENSION);
  auto first = platform::Assets::getSound(name);
  auto second = platform::Assets::getSound(name);
  return first && second && first->pcm() != nullptr && first->pcm() == second->pcm();
}

// Opened and started ahead for its next play from the start.
bool streamReady(int32_t id) {
  auto path = platform::Assets::getPath(kettrin::models::Sound::streamingFileName(id, kettrin::models::Sound::EXTENSION));
  return path && platform::Mixer::get().preparedStreamFrames(*path) > 0;
}

struct Case {
  int32_t sound;
  bool stream;
  bool ready;
  const char* why;
};

void expectReady(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->why);
    EXPECT_EQ(c->stream ? streamReady(c->sound) : decoded(c->sound), c->ready) << c->sound;
  }
}

TEST(SoundsPreparedAtLoad, APlayRoomHasTheSoundsOfItsActorsDecodedAndNoneOfOtherScenesEffects) {
  // Scene 9: the player, statue 1, a shooter and a chest. No step has run yet.
  Scenario s({.scene = 9, .player = {{64, 192}}});
  const Case room[] = {
      {261, false, true, "the player's jump, by the jumping behaviour's Jump Sound"},
      {496, false, true, "the player hurt"},
      {499, false, true, "the knife throw"},
      {529, false, true, "the chest opening"},
      {530, false, true, "the chest's item shown"},
      {637, false, true, "the statue saving"},
      {522, false, true, "a death in water, by the dying player the hurt player makes"},
      {879, false, true, "a death in lava"},
      {548, false, true, "the game over"},
      {1046, false, true, "the pause overlay's cursor, by the pause the player opens"},
      {498, true, true, "the level music, taken up again after a game over"},
      {756, false, false, "the victory: the boss scene's"},
      {991, false, false, "the confetti: the records' screen's"},
      {1053, false, false, "the time trial's start: the menus'"},
      {656, true, false, "the title music: the menus' atlas is not held"},
      {775, true, false, "the credits music: the arena's atlas is not held"},
  };
  expectReady(std::begin(room), std::end(room));

  // The options screen (a menu that brings no player, as the title's NEW GAME does): the
  // menu's sounds; the room's own ones go at its load.
  s.engine().switchScene(41);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 41; }, 600));
  const Case options[] = {
      {261, false, true, "the menu's confirm"},
      {1046, false, true, "the menu's cursor"},
      {637, false, false, "the statue's save, let go"},
      {499, false, false, "the knife throw, let go"},
      {548, false, false, "the game over, let go"},
      {498, true, true, "the level music, kept opened"},
  };
  expectReady(std::begin(options), std::end(options));
}

}  // namespace sounds_prepared_at_load_test
