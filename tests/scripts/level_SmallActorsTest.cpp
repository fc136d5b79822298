// The small level actors (confetti, music starter, invisible simulator, the soles signs, the
// hit effect, the knife-count reset) and the screen-leaving behaviour.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/SoundChannel.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using kettrin::testing::textList;
using platform::Value;

namespace small_actors_test {

// These tests create one small actor at a time and check what it does on creation, then step the
// world at 10 ms a step to catch what it does later. Confetti is made ten times because its look
// and speed are random, so the checks are ranges rather than values. Timed behaviour is checked
// just before and just after the moment it is due, and the screen-leaving behaviour is attached by
// hand to a plain actor.
TEST(Confetti, FallsWithARandomLookAndGoesBelowTheScreen) {
  Scenario s({.scene = 36});
  for (int i = 0; i < 10; ++i) {
    Actor* piece = s.create(989, 100, -200, 0);
    EXPECT_TRUE(piece->alwaysSimulates());
    const std::string anim = piece->getAnimation();
    EXPECT_TRUE(anim == "1" || anim == "2" || anim == "3") << anim;
    EXPECT_GE(piece->getYVelocity(), 12);
    EXPECT_LE(piece->getYVelocity(), 20);
    EXPECT_GE(piece->getXVelocity(), -10);
    EXPECT_LE(piece->getXVelocity(), 10);
  }
  s.step(5);
  EXPECT_EQ(s.actors(989).size(), 10u) << "still above the screen";
  ASSERT_TRUE(s.stepUntil([&] { return s.actors(989).empty(); }, 600));
}

TEST(MusicStarter, LoopsTheLevelMusicAfter100MsAndGoes) {
  Scenario s({.scene = 36});
  // Another sound is put on the music channel first, so that the change to 498 can be seen.
  Script::loopSoundOnChannel(Script::getSound(656), 1);
  s.step(30);
  Actor* starter = s.create(975, -32, -32, 0);
  EXPECT_FALSE(starter->drawsImage());
  const kettrin::models::SoundChannel& music = *s.engine().channels[1];
  // The checks fall 90, 110 and 220 ms after the starter's creation, close around its two waits of
  // 100 ms.
  s.step(9);
  ASSERT_NE(music.currentClip, nullptr);
  EXPECT_EQ(music.currentClip->ID, 656);
  s.step(2);
  EXPECT_EQ(music.currentClip->ID, 498) << "started 100 ms later";
  EXPECT_TRUE(music.looping);
  EXPECT_TRUE(starter->isAlive());
  s.step(11);
  EXPECT_FALSE(starter->isAlive()) << "gone 100 ms after that";
}

TEST(SmallActors, SimulatorSolesSignsHitEffectAndKnifeReset) {
  Scenario s({.scene = 36, .attributes = {{"Items List", textList({"Soles"})}, {"Knifes", Value(2)}}});
  Actor* sim = s.create(969, -500, -500, 0);
  EXPECT_TRUE(sim->alwaysSimulates());
  EXPECT_FALSE(sim->drawsImage());
  EXPECT_EQ(s.create(677, 10, 10, 0)->getAnimation(), "Soles");
  EXPECT_EQ(s.create(514, 10, 10, 0)->getAnimation(), "Soles");
  // A number in place of the list must be read as holding no items.
  s.setAttribute("Items List", Value(3));
  EXPECT_EQ(s.create(514, 10, 10, 0)->getAnimation(), "Normal") << "no list holds no soles";

  // The reset happens on creation, with no step needed: 2 becomes 0, while 0.5 and -1 stay as they
  // are because only counts from 1 up are reset.
  s.create(494, 0, 0, 0);
  EXPECT_EQ(s.attribute("Knifes"), Value(0));
  for (Value v : {Value(0.5), Value(-1)}) {
    s.setAttribute("Knifes", v);
    s.create(494, 0, 0, 0);
    EXPECT_EQ(s.attribute("Knifes"), v) << "left below 1";
  }

  Actor* hit = s.create(508, 100, 100, 0);
  // Created second at the same place and on the same layer, so the hit effect has to raise itself
  // above a newer actor during the step.
  Actor* above = s.create(536, 100, 100, 0);
  s.step();
  EXPECT_GT(hit->getZIndex(), above->getZIndex()) << "kept on top of its layer";
}

TEST(DieOnLeavingScreen, OnlyAScreenExitRecycles) {
  Scenario s({.scene = 9});
  Actor* a = s.create(536, 100, 100, 0);
  s.attach(a, "Die On Leaving Screen", "scripts.Design_430_430_DieOnLeavingScreen");
  EXPECT_TRUE(a->alwaysSimulates());
  // The actor has to be seen on the screen before leaving it can count.
  s.step(2);
  a->disableBehavior("Die On Leaving Screen");
  a->setX(2000);
  s.step(3);
  EXPECT_TRUE(a->isAlive()) << "disabled while it left";
  a->enableBehavior("Die On Leaving Screen");
  // Brought back before any step runs, so the re-enabled behaviour sees it on the screen first and
  // the next move is a true exit.
  a->setX(100);
  s.step(3);
  a->setX(2000);
  s.step(3);
  EXPECT_FALSE(a->isAlive());

  Actor* never = s.create(536, 2000, 100, 0);
  s.attach(never, "Die On Leaving Screen", "scripts.Design_430_430_DieOnLeavingScreen");
  // Moves from one place off the screen to another, so no exit ever takes place.
  never->setX(5000);
  s.step(3);
  EXPECT_TRUE(never->isAlive()) << "never on the screen, never recycled";
}

}  // namespace small_actors_test
