// Collision dispatch to type and group lists: forward and mirrored, the terrain exception,
// once per pair and step, emptied lists taken out, and sounds finishing on a channel.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/models/Actor.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/IntHashTable.h"
#include "physics/dynamics/KpFixture.h"
#include "engine_Support.h"

namespace kettrin {
namespace {

using models::Actor;
using models::actor::Collision;
using testing::EngineFixture;

struct CollisionDispatchTest : ::testing::Test {
  EngineFixture f;
  Engine* e = nullptr;
  Actor* hero = nullptr;  // type 20, group of the type
  Actor* coin = nullptr;  // type 21, group 5
  std::vector<std::string> heard;

  void SetUp() override {
    e = &f.start();
    auto type = [](int32_t id) { return dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(id).get()); };
    hero = e->createActorOfType(type(20), 0, 0, 0);
    coin = e->createActorOfType(type(21), 100, 0, 0);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(coin, nullptr);
  }

  // Registers a list under [first][second] that records "name:this->other".
  std::shared_ptr<CollisionListeners> listen(int32_t first, int32_t second, const std::string& name) {
    auto list = CollisionListeners::create();
    list->add([this, name](std::shared_ptr<Collision> c, CollisionListeners&) {
      heard.push_back(name + ":" + std::to_string(c->thisActor->ID) + "->" + std::to_string(c->otherActor->ID));
    });
    (*e->collisionListeners)[first][second] = list;
    (*e->collisionListeners)[second];
    return list;
  }

  std::shared_ptr<Collision> record(Actor* self, Actor* other) {
    std::shared_ptr<Collision> c = Collision::get();
    c->thisActor = self;
    c->otherActor = other;
    c->thisShape = nullptr;
    c->otherShape = nullptr;
    return c;
  }

  std::string pair(Actor* a, Actor* b) { return std::to_string(a->ID) + "->" + std::to_string(b->ID); }
};

TEST_F(CollisionDispatchTest, TypeAndGroupListsHearThePairOncePerStep) {
  const int32_t gHero = hero->groupID + Actor::GROUP_OFFSET;
  const int32_t gCoin = coin->groupID + Actor::GROUP_OFFSET;
  listen(hero->typeID, coin->typeID, "type");
  listen(coin->typeID, hero->typeID, "typeMirror");
  listen(gHero, gCoin, "group");
  listen(gCoin, gHero, "groupMirror");
  auto c = record(hero, coin);
  e->handleCollision(hero, c);
  EXPECT_EQ(heard, (std::vector<std::string>{"type:" + pair(hero, coin), "typeMirror:" + pair(coin, hero),
                                             "group:" + pair(hero, coin), "groupMirror:" + pair(coin, hero)}));
  // The other actor's report of the same contact in the same step dispatches nothing.
  auto back = record(coin, hero);
  e->handleCollision(coin, back);
  EXPECT_EQ(heard.size(), 4u);
  // The next step dispatches again.
  f.frame(15);
  e->handleCollision(coin, back);
  EXPECT_EQ(heard.size(), 8u);
}

TEST_F(CollisionDispatchTest, TerrainSkipsOnlyTheForwardTypeList) {
  listen(hero->typeID, coin->typeID, "type");
  listen(coin->typeID, hero->typeID, "typeMirror");
  listen(hero->groupID + Actor::GROUP_OFFSET, coin->groupID + Actor::GROUP_OFFSET, "group");
  auto c = record(hero, coin);
  c->otherCollidedWithTerrain = true;
  e->handleCollision(hero, c);
  EXPECT_EQ(heard, (std::vector<std::string>{"typeMirror:" + pair(coin, hero), "group:" + pair(hero, coin)}));
}

TEST_F(CollisionDispatchTest, SameTypeHearsOnlyTheForwardListAndNegativeTypesOnlyGroups) {
  auto type20 = hero->type;
  Actor* other = e->createActorOfType(type20, 50, 0, 0);
  listen(hero->typeID, hero->typeID, "same");
  auto c = record(hero, other);
  e->handleCollision(hero, c);
  EXPECT_EQ(heard, (std::vector<std::string>{"same:" + pair(hero, other)}));

  heard.clear();
  hero->typeID = -1;
  coin->typeID = -1;
  listen(-1, -1, "negative");
  listen(hero->groupID + Actor::GROUP_OFFSET, coin->groupID + Actor::GROUP_OFFSET, "group");
  auto d = record(hero, coin);
  e->handleCollision(hero, d);
  EXPECT_EQ(heard, (std::vector<std::string>{"group:" + pair(hero, coin)}));
}

TEST_F(CollisionDispatchTest, GroupKeysPastTheLargestIntWrapAsInts) {
  // A group's key is its ID + 1000000 in Int arithmetic (a group ID may be any Int written by
  // name): past the largest Int it wraps to a negative key.
  const int32_t top = 2147483647;
  const int32_t wrapped = -2146483649;  // top + 1000000 - 2^32
  hero->groupID = 5;
  coin->groupID = top;
  listen(1000005, wrapped, "group");
  listen(wrapped, 1000005, "groupMirror");
  e->handleCollision(hero, record(hero, coin));
  EXPECT_EQ(heard, (std::vector<std::string>{"group:" + pair(hero, coin), "groupMirror:" + pair(coin, hero)}));
  // A negative key A dispatches no group list.
  heard.clear();
  f.frame(15);
  hero->groupID = top;
  coin->groupID = 5;
  e->handleCollision(hero, record(hero, coin));
  EXPECT_TRUE(heard.empty());
}

TEST_F(CollisionDispatchTest, ListEmptiedByItsLastCallbackLeavesTheMap) {
  auto list = CollisionListeners::create();
  list->add([](const std::shared_ptr<Collision>&, CollisionListeners& self) { self.removeCurrent(); });
  (*e->collisionListeners)[hero->typeID][coin->typeID] = list;
  auto c = record(hero, coin);
  e->handleCollision(hero, c);
  EXPECT_EQ((*e->collisionListeners)[hero->typeID].count(coin->typeID), 0u);
}

TEST_F(CollisionDispatchTest, AMirroredRecordKeptByAListenerStaysAsItWasHeard) {
  std::vector<std::shared_ptr<Collision>> kept;
  auto list = CollisionListeners::create();
  list->add([&](const std::shared_ptr<Collision>& c, CollisionListeners&) { kept.push_back(c); });
  (*e->collisionListeners)[coin->typeID][hero->typeID] = list;
  (*e->collisionListeners)[hero->typeID];
  auto c = record(hero, coin);
  e->handleCollision(hero, c);
  ASSERT_EQ(kept.size(), 1u);
  // The next steps give the step's mirrored records back to the pool and dispatch again.
  for (int step = 0; step < 3; ++step) {
    f.frame(15);
    auto again = record(hero, coin);
    e->handleCollision(hero, again);
  }
  ASSERT_EQ(kept.size(), 4u);
  const std::set<Collision*> distinct{kept[0].get(), kept[1].get(), kept[2].get(), kept[3].get()};
  EXPECT_EQ(distinct.size(), 4u) << "a kept record was handed out again";
  for (const auto& k : kept) {
    EXPECT_EQ(k->thisActor, coin);
    EXPECT_EQ(k->otherActor, hero);
  }
}

TEST_F(CollisionDispatchTest, FinishedSoundCallsItsClipListThenItsChannelList) {
  std::vector<std::string> order;
  models::SoundChannel* ch = e->channels[5].get();
  ASSERT_EQ(e->channels.size(), 32u);
  auto clip = PlainListeners::create();
  clip->add([&](PlainListeners&) { order.push_back("clip"); });
  (*e->soundListeners)[ch->currentClip] = clip;
  auto channel = PlainListeners::create();
  channel->add([&](PlainListeners&) { order.push_back("channel"); });
  (*e->channelListeners)[5] = channel;
  e->soundFinished(5);
  EXPECT_EQ(order, (std::vector<std::string>{"clip", "channel"}));
  EXPECT_EQ(ch->currentSound, nullptr);
}

TEST_F(CollisionDispatchTest, RepeatedFocusEventsNotifyOnceEachWay) {
  std::vector<bool> heardFocus;
  e->whenFocusChangedListeners->add([&](bool lost, BoolListeners&) { heardFocus.push_back(lost); });
  platform::Event off(platform::Event::DEACTIVATE);
  platform::Event on(platform::Event::ACTIVATE);
  e->onFocusLost(off);
  e->onFocusLost(off);
  e->onFocus(on);
  e->onFocus(on);
  EXPECT_EQ(heardFocus, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kettrin

namespace kettrin {
namespace {

// A record whose contact ends while it is held for its dispatch (a listener switched the
// actor to an animation with another shape, which destroys the old fixtures) keeps no
// pointer to the fixtures: the group dispatch falls back to the actors' groups.
TEST_F(CollisionDispatchTest, ARecordWhoseContactEndedKeepsNoFixtures) {
  if (!hero->collisions) hero->collisions = std::make_unique<models::actor::IntHashTable<models::actor::CollisionPtr>>();
  physics::KpFixture gone;
  auto c = record(hero, coin);
  c->thisShape = &gone;
  c->otherShape = &gone;
  hero->collisions->set(7, c);
  ++hero->collisionsCount;
  std::shared_ptr<Collision> held = c;
  EXPECT_TRUE(hero->removeCollision(7));
  EXPECT_EQ(held->thisShape, nullptr);
  EXPECT_EQ(held->otherShape, nullptr);
  listen(hero->groupID + Actor::GROUP_OFFSET, coin->groupID + Actor::GROUP_OFFSET, "group");
  e->handleCollision(hero, held);
  EXPECT_EQ(heard, (std::vector<std::string>{"group:" + pair(hero, coin)}));
}

}  // namespace
}  // namespace kettrin
