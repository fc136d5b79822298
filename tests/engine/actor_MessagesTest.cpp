// An actor's behaviour values by display name, its messages, values and listener records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actor_Fixture.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/BehaviorLog.h"

namespace scripts {

// A script with one attribute, one callable block and a record of what reaches forwardMessage,
// which is enough to see where each kind of call from the actor ends up.
class Design_9_1_Speedy : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(Design_9_1_Speedy, SceneScript)
  double _Speed = 0;
  std::vector<std::string> heard;
  void forwardMessage(const std::string& msg) override { heard.push_back(msg); }
  double _customBlock_Double(double v) { return 2 * v; }
};

}  // namespace scripts

// Ties the display name to the field and makes the block callable by its name as a string. The
// registered class name must match the one speedy() looks up, letter for letter.
KETTRIN_REGISTER(scripts::Design_9_1_Speedy, "scripts.Design_9_1_Speedy", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Top Speed", _Speed);
  KETTRIN_MEMBER(_customBlock_Double);
}

namespace {

using kettrin::behavior::Behavior;
using kettrin::models::Actor;
using kettrin::models::PhysicsMode;
using kettrin::testing::ActorFixture;
using kettrin::testing::BehaviorLog;
using platform::Value;

// Makes a behaviour by hand, with no attributes of its own. The class is looked up in the registry
// here, so that the actor can create the script from it.
std::shared_ptr<Behavior> speedy(bool enabled = true) {
  auto b = std::make_shared<Behavior>(nullptr, nullptr, 9, "Speedy", "scripts.Design_9_1_Speedy", enabled, false,
                                      kettrin::behavior::AttributeMap{}, "actor", false);
  b->cls = platform::ClassRegistry::find("scripts.Design_9_1_Speedy");
  return b;
}

TEST(ActorMessages, ValuesByDisplayNameBothWays) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  auto b = speedy();
  a->addBehavior(b);
  // The script is read through b->script only after this call.
  a->initScripts();
  a->setValue("Speedy", "Top Speed", Value(7.5));
  EXPECT_EQ(dynamic_cast<scripts::Design_9_1_Speedy&>(*b->script)._Speed, 7.5) << "the display name is translated";
  EXPECT_EQ(a->getValue("Speedy", "Top Speed"), Value(7.5));
  // The log starts after the valid calls, so it holds only the two warnings below. An unknown name
  // gives a warning and no exception, and the text tells a missing attribute from a missing
  // behaviour.
  BehaviorLog log;
  a->setValue("Speedy", "No Such", Value(1));
  a->setValue("Nobody", "Top Speed", Value(1));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Warning: Attribute does not exist - No Such in behavior Speedy",
                                                      "Warning: Behavior does not exist - Nobody"}));
}

TEST(ActorMessages, ShoutSayAndSwitches) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  auto b = speedy();
  a->addBehavior(b);
  a->initScripts();
  // shout names no behaviour, while say picks one by name; both hand back the block's result, 2 x
  // 2 = 4 and 2 x 3 = 6.
  EXPECT_EQ(a->shout("_customBlock_Double", {Value(2.0)}), Value(4.0));
  EXPECT_EQ(a->say("Speedy", "_customBlock_Double", {Value(3.0)}), Value(6.0));
  // A name the script does not have gives null and is passed to forwardMessage. The two calls that
  // found their block are not forwarded, so heard holds this one name.
  EXPECT_TRUE(a->say("Speedy", "_customEvent_Missing").isNull());
  EXPECT_EQ(dynamic_cast<scripts::Design_9_1_Speedy&>(*b->script).heard,
            (std::vector<std::string>{"_customEvent_Missing"}));
  a->disableBehavior("Speedy");
  EXPECT_FALSE(a->isBehaviorEnabled("Speedy"));
  // The block exists, but a disabled behaviour does not answer, so null alone does not tell a
  // missing block from a disabled behaviour.
  EXPECT_TRUE(a->say("Speedy", "_customBlock_Double", {Value(3.0)}).isNull());
  a->enableAllBehaviors();
  EXPECT_TRUE(a->isBehaviorEnabled("Speedy"));
  EXPECT_TRUE(a->hasBehavior("Speedy"));

  // A stored null counts as no value at all.
  a->setActorValue("empty", Value());
  a->setActorValue("coins", Value(3));
  EXPECT_FALSE(a->hasActorValue("empty"));
  EXPECT_TRUE(a->hasActorValue("coins"));
  EXPECT_EQ(a->getActorValue("coins"), Value(3));

  // Destroying drops the values and silences the behaviours, yet the calls below still have to
  // return quietly, as scripts may hold on to a destroyed actor.
  a->destroy();
  EXPECT_TRUE(a->shout("_customBlock_Double", {Value(2.0)}).isNull());
  EXPECT_FALSE(a->hasActorValue("coins"));
}

TEST(ActorMessages, RemoveAllListenersTakesOnlyTheRecordedCallbacks) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  auto list = a->whenUpdatedListeners;
  auto mine = list->add([](double, kettrin::models::UpdatedListeners&) {});
  // The same callback is now in the list twice but is recorded once. One removal must take out
  // both entries, which leaves only theirs out of three.
  list->add(mine);
  auto theirs = list->add([](double, kettrin::models::UpdatedListeners&) {});
  a->registerListener(list, mine);
  a->removeAllListeners();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0), theirs);
  // The records go as well, so a second call would find nothing to remove.
  EXPECT_TRUE(a->allListenerReferences->empty());
}

// Each of an actor's listener lists is a list of its own; one that a caller still holds when
// the actor is destroyed (which drops the actor's lists) keeps working.
TEST(ActorMessages, EachListenerListStandsAloneAndOutlivesTheActorsDestroy) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 0, 0);
  // Plain pointers, used for comparing and for reading sizes. The loops over them stay ahead of
  // destroy, because the actor may be the only owner of the lists that are not copied below.
  const std::vector<platform::ListenerListBase*> lists = {
      a->whenCreatedListeners.get(), a->whenUpdatedListeners.get(), a->whenDrawingListeners.get(),
      a->whenKilledListeners.get(),  a->mouseOverListeners.get(),   a->positionListeners.get(),
      a->collisionListeners.get()};
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ASSERT_NE(lists[i], nullptr) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(lists[i], lists[j]) << i << " " << j;
  }
  // These copies share ownership and keep the two lists alive once the actor lets go of its own
  // pointers.
  auto updated = a->whenUpdatedListeners;
  auto killed = a->whenKilledListeners;
  // Added through the actor but counted through the copy, which shows that both are the same list.
  a->whenKilledListeners->add([](kettrin::models::KilledListeners&) {});
  std::vector<double> heard;
  updated->add([&heard](double elapsed, kettrin::models::UpdatedListeners&) { heard.push_back(elapsed); });
  for (platform::ListenerListBase* list : lists) {
    if (list != updated.get() && list != killed.get()) {
      EXPECT_EQ(list->size(), 0u);
    }
  }
  EXPECT_EQ(killed->size(), 1u);
  a->destroy();
  EXPECT_EQ(a->whenUpdatedListeners, nullptr);
  // The actor's pointer is already null here; the walk reaches the callback through the copy alone
  // and hands it 16.0 as the elapsed time.
  updated->walk(platform::SourceLoc{"test", 0, "test"}, 16.0);
  EXPECT_EQ(heard, std::vector<double>{16.0});
  updated->clear();
  EXPECT_TRUE(updated->empty());
}

}  // namespace
