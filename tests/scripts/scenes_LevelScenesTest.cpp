// The scene scripts of play and of the end of a run: the gallery's start, the first level's
// landing region, the way back to the title, the credits' timeline, the map room, the two
// joined rooms and the off-screen margins.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/models/Actor.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/DeferredActor.h"
#include "scripts/GameState.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;
namespace tr = kettrin::graphics::transitions;
namespace game = scripts::game;

namespace {

// Counts the "Save" shouts that reach the scene.
class SaveCounter : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(SaveCounter, SceneScript)
  int heard = 0;
  void _customEvent_Save() { ++heard; }
};
KETTRIN_REGISTER(SaveCounter, "tests.SaveCounter", kettrin::behavior::SceneScript) { KETTRIN_MEMBER(_customEvent_Save); }

// Adds the counter to the scene that is current at the call, so it must follow the scenario's
// start. The returned pointer is borrowed from the behaviour's script; it is null if the script is
// missing or of another class, which the caller asserts against.
SaveCounter* addSaveCounter(Scenario& s) {
  auto b = std::make_shared<kettrin::behavior::Behavior>(&s.engine(), &s.engine(), -1, "Save Counter", "tests.SaveCounter",
                                                         true, false, kettrin::behavior::AttributeMap(), "scene", false);
  s.engine().behaviors->add(b);
  b->initScript(false);
  return dynamic_cast<SaveCounter*>(b->script.get());
}

TEST(GalleryScene, RestartsTheLevelMusicAndWidensTheMarginsLeftAndRight) {
  // The run starts in scene 36 so that scene 0 is entered through a real scene switch, and the
  // last sound recorded afterwards belongs to that entry.
  Scenario s({.scene = 36});
  s.engine().switchScene(0);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 0; }, 5));
  ASSERT_FALSE(s.sounds().empty());
  EXPECT_EQ(s.sounds().back().soundID, game::sound::LEVEL_MUSIC);
  EXPECT_EQ(s.sounds().back().channel, game::channel::MUSIC);
  EXPECT_TRUE(s.sounds().back().looping);
  using kettrin::Engine;
  EXPECT_EQ(Engine::paddingLeft, 72);
  EXPECT_EQ(Engine::paddingRight, 72);
  EXPECT_EQ(Engine::paddingTop, 0);
  EXPECT_EQ(Engine::paddingBottom, 0);
}

TEST(FirstLevel, EveryEntryOfAPlayerIntoTheLandingRegionStoresTheRespawnPoint) {
  Scenario s({.scene = game::scene::FIRST_LEVEL});
  SaveCounter* counter = addSaveCounter(s);
  ASSERT_NE(counter, nullptr);
  // Region 0 is the 128 x 128 box at (160, 160).
  kettrin::models::Actor* walker = s.create(game::actortype::PUSHABLE_BLOCK, 400, 200);
  s.step(5);
  // The region spans 160 to 288 on both axes, so moving from x 400 to 200 at height 200 is a true
  // entry, made here by an actor of another type.
  walker->setX(200);
  s.step(5);
  EXPECT_EQ(counter->heard, 0) << "not a player";
  kettrin::models::Actor* player = s.create(game::actortype::PLAYER, 500, 200);
  s.step(3);
  for (int entry = 1; entry <= 2; ++entry) {
    player->setX(200);
    // The height is set again as well, so the second entry lands inside the region whatever the
    // steps outside did to the player's position.
    player->setY(200);
    s.step(3);
    // Three steps inside must give one shout, not one per step. Going back out to x 500 ends the
    // stay, which makes the next round a new entry: the count goes 1, then 2.
    EXPECT_EQ(counter->heard, entry);
    player->setX(500);
    s.step(3);
  }
}

TEST(ReturnToTitle, EndsThePauseReloadsTheSaveAndCrossfadesIntoTheTitle) {
  // The running game holds statue 2 and the save holds 4, so the value of the attribute tells
  // whether the save has been loaded yet.
  Scenario s({.scene = 36,
              .attributes = {{game::attr::SAVING_STATUE_NUMBER, Value(2)}},
              .save = {{{game::attr::SAVING_STATUE_NUMBER, Value(4)}}}});
  // Pausing before the switch gives the scene a pause to end; without it the isPaused check below
  // would prove nothing.
  s.engine().pause();
  s.engine().switchScene(game::scene::RETURN_TO_TITLE);
  ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 5));
  const int entered = s.steps();
  EXPECT_FALSE(s.engine().isPaused());
  auto& music = *s.engine().channels[game::channel::MUSIC];
  EXPECT_TRUE(music.paused || music.currentSound == nullptr);
  // The old value is still there on entry, because the save is loaded later, on the timer awaited
  // next.
  EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(2));
  ASSERT_TRUE(s.stepUntil([&] { return s.played(game::sound::TITLE_MUSIC); }, 150));
  // A step is 10 ms, so 100 steps are one second. The crossfade checked below follows at 110
  // steps, a tenth of a second after the music and the loaded save.
  EXPECT_NEAR(s.steps() - entered, 100, 2);
  EXPECT_EQ(s.attribute(game::attr::SAVING_STATUE_NUMBER), Value(4)) << "the save is back";
  ASSERT_TRUE(s.stepUntil([&] { return s.engine().isTransitioning(); }, 20));
  EXPECT_NEAR(s.steps() - entered, 110, 2);
  auto* fade = dynamic_cast<tr::CrossfadeTransition*>(s.engine().enter.get());
  ASSERT_NE(fade, nullptr);
  EXPECT_DOUBLE_EQ(fade->duration, 1);
  EXPECT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::TITLE; }, 5));
}

TEST(Credits, MusicAtTwoSecondsCardAtEightyFiveSaveAndReturnAtNinety) {
  // The achievements start as an empty list and the scene is visited twice, so a second visit that
  // added its entry again would show as a size of 2.
  Scenario s({.scene = 36, .attributes = {{game::attr::ACHIEVEMENTS_LIST, Value::list({})}}});
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    s.engine().switchScene(game::scene::CREDITS);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::CREDITS; }, 5));
    const int start = s.steps();
    // The music channel still holds the first visit's credits music, paused on the way back.
    auto& music = *s.engine().channels[game::channel::MUSIC];
    // The clip's ID alone would match at once on the second visit, when the channel still holds
    // that clip. Requiring that it is not paused makes the wait end when the music really plays
    // again.
    ASSERT_TRUE(s.stepUntil([&] {
      return music.currentSound != nullptr && !music.paused && music.currentClip != nullptr &&
             music.currentClip->ID == game::sound::CREDITS_MUSIC;
    }, 300));
    // At 10 ms a step the timeline reads 200 steps for 2 s, 8500 for 85 s and 9000 for 90 s, all
    // measured from the step at which the scene was seen entered.
    EXPECT_NEAR(s.steps() - start, 200, 2);
    EXPECT_FALSE(music.looping);
    ASSERT_TRUE(s.stepUntil([&] { return s.actor(game::actortype::TITLE_CARD) != nullptr; }, 8400));
    EXPECT_NEAR(s.steps() - start, 8500, 2);
    // The check is limited to the first visit because on the second one the save written by the
    // first already exists.
    if (visit == 1) { EXPECT_FALSE(s.saved()) << "nothing saved before 90 s"; }
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == game::scene::RETURN_TO_TITLE; }, 600));
    EXPECT_NEAR(s.steps() - start, 9000, 3);
    const Value list = s.attribute(game::attr::ACHIEVEMENTS_LIST);
    ASSERT_TRUE(list.isList());
    // One entry after either visit: the achievement is added when absent and not repeated when it
    // is already in the list.
    EXPECT_EQ(list.list()->size(), 1u);
    EXPECT_EQ(list.list()->front(), Value(game::achievement::CREDITS));
    std::optional<platform::ValueMap> saved = s.saved();
    ASSERT_TRUE(saved);
    const Value* savedList = saved->find(game::attr::ACHIEVEMENTS_LIST);
    ASSERT_NE(savedList, nullptr);
    ASSERT_TRUE(savedList->isList());
    EXPECT_EQ(savedList->list()->size(), 1u);
  }
}

TEST(MapRoom, EveryEntryAddsTheMap) {
  Scenario s({.scene = 36, .attributes = {{game::attr::ITEMS_LIST, Value::list({})}}});
  // This value is taken once, before the visits, and shares its list with the game attribute.
  // Seeing it grow proves that the scene appends to the existing list instead of storing a new
  // one.
  const Value items = s.attribute(game::attr::ITEMS_LIST);
  for (int visit = 1; visit <= 3; ++visit) {
    s.engine().switchScene(29);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 29; }, 5));
    // There is no check for duplicates here, unlike the achievements: three visits leave three
    // maps in the list.
    EXPECT_EQ(items.list()->size(), static_cast<std::size_t>(visit));
    EXPECT_EQ(items.list()->back(), Value(game::item::MAP));
    // Leaving for scene 36 makes the next round a fresh entry into the room.
    s.engine().switchScene(36);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 36; }, 5));
  }
}

TEST(JoinedRooms, ThePlayerWalkingIntoTheExitIsCarriedToTheOtherRoom) {
  struct Case {
    int32_t room, target;
    double exitX;  // inside region 0
    double entryX, entryY;
    bool cameraMoves;
  };
  // The two rooms lead to each other. Walking into the exit of 38 at x 1780 brings the player to
  // (992, 32) in 35, and the exit of 35 at x 1230 leads to (1536, 192) in 38. The camera's
  // position is checked for the way out of 38.
  const Case cases[] = {{38, 35, 1780, 992, 32, true}, {35, 38, 1230, 1536, 192, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Scenario s({.scene = c.room, .attributes = {{game::attr::PLAYER_X, Value(300)}, {game::attr::PLAYER_Y, Value(100)}}});
    s.step(10);
    // The respawn point is the stored player position less 32 on both axes: 300 - 32 = 268 and 100
    // - 32 = 68. Ten steps of 10 ms reach the timer.
    EXPECT_EQ(s.attribute(game::attr::RESPAWN_X), Value(268.0)) << "100 ms after the start";
    EXPECT_EQ(s.attribute(game::attr::RESPAWN_Y), Value(68.0));
    // Another actor in the exit changes nothing.
    s.create(game::actortype::PUSHABLE_BLOCK, c.exitX, 100);
    s.step(3);
    EXPECT_FALSE(s.engine().isTransitioning());
    // The player is created inside the exit, which counts as entering it. The block made before it
    // stands at the same spot, so the actor's type is what decides.
    kettrin::models::Actor* player = s.create(game::actortype::PLAYER, c.exitX, 100);
    s.step(2);
    ASSERT_TRUE(s.engine().isTransitioning());
    EXPECT_TRUE(s.actors(game::actortype::PLAYER).empty()) << "the player leaves at once";
    EXPECT_FALSE(player->isAlive());
    // The player is removed from this room at once and travels as a queued actor. The queue has to
    // be read now, before the switch, while the entry is still in it.
    ASSERT_EQ(s.engine().actorsToCreateInNextScene.size(), 1u);
    const auto& queued = *s.engine().actorsToCreateInNextScene.front();
    EXPECT_EQ(queued.type->ID, game::actortype::PLAYER);
    EXPECT_EQ(queued.x, c.entryX);
    EXPECT_EQ(queued.y, c.entryY);
    EXPECT_EQ(queued.layer, game::PLAYER_LAYER_ID);
    if (c.cameraMoves) { EXPECT_NEAR(Script::getScreenX() + Script::getScreenWidth() * 0.5, 1568, 1); }
    auto* out = dynamic_cast<tr::FadeOutTransition*>(s.engine().leave.get());
    ASSERT_NE(out, nullptr);
    EXPECT_DOUBLE_EQ(out->duration, 0.4);
    EXPECT_EQ(out->color, game::FADE_COLOR);
    // The fade out takes 0.4 s, or 40 steps, so a limit of 60 leaves some room.
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == c.target; }, 60));
    ASSERT_NE(s.actor(game::actortype::PLAYER), nullptr);
  }
}

TEST(JoinedRooms, TheRespawnRecordCountsAMissingPositionAsZero) {
  // Both positions are null, which counts as 0, so the record becomes 0 - 32 = -32 instead of
  // failing.
  Scenario s({.scene = 35, .attributes = {{game::attr::PLAYER_X, Value()}, {game::attr::PLAYER_Y, Value()}}});
  // Disabling comes before the 100 ms timer is due; eleven steps then carry the run past it.
  s.sceneScript("SceneEvents_35")->wrapper->enabled = false;
  s.step(11);
  EXPECT_EQ(s.attribute(game::attr::RESPAWN_X), Value(-32.0)) << "also while the behaviour is disabled";
  EXPECT_EQ(s.attribute(game::attr::RESPAWN_Y), Value(-32.0));
}

TEST(ToleranceScenes, KeepActorsRunningThirtyTwoPixelsLeftAndRightUntilTheNextScene) {
  for (int32_t id : {25, 2}) {
    SCOPED_TRACE(id);
    Scenario s({.scene = id});
    using kettrin::Engine;
    EXPECT_EQ(Engine::paddingLeft, 32);
    EXPECT_EQ(Engine::paddingRight, 32);
    EXPECT_EQ(Engine::paddingTop, 0);
    EXPECT_EQ(Engine::paddingBottom, 0);
    // The margins are static members of Engine and so outlive a scene. They have to be back at 0
    // after the next load, or that scene would run with 32 pixels it did not ask for.
    s.engine().switchScene(36);
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 36; }, 5));
    EXPECT_EQ(Engine::paddingLeft, 0);
    EXPECT_EQ(Engine::paddingRight, 0);
  }
}

}  // namespace
