// What scripts and values hold of the objects a scene change frees (an actor made by name, its
// shapes, a layer): an actor script, a timed task, a collision record, a mask and the drawing
// context read them as gone (null), and their members by name do what they do without them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ByNameCalls.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "engine_Support.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Errors.h"

namespace kettrin::held_past_scene_change {
namespace {

using models::Actor;
using platform::Value;
using testing::FixtureGame;
using testing::byname::call;
using testing::byname::field;
using testing::byname::make;
using testing::byname::member;
using testing::byname::setField;

// The engine in scene 0 with a hero made by name; leave() changes to scene 1, which frees it.
struct HeldPastASceneChange : ::testing::Test {
  testing::EngineFixture f;
  Engine* e = nullptr;
  Value hero;

  void SetUp() override {
    e = &f.start();
    f.frame(20);
    Value type = call("getActorType", {Value(FixtureGame::Ids::HERO_TYPE)});
    ASSERT_TRUE(type.isObject());
    hero = call("createActor", {type, Value(40.0), Value(30.0), Value(0)});
    ASSERT_NE(hero.as<Actor>(), nullptr);
  }

  void leave() {
    e->switchScene(1);
    f.frame(20);
    f.frame(20);
    ASSERT_EQ(e->scene->ID, 1);
    ASSERT_TRUE(hero.isNull()) << "the hero was not freed";
  }
};

// Every member of an actor script by name, with no arguments and with a few of every kind.
void expectEveryMemberRefused(const Value& script) {
  auto* s = script.as<platform::Reflected>();
  ASSERT_NE(s, nullptr);
  const std::vector<std::vector<Value>> argLists = {
      {}, {Value("Pointer"), Value("_Target"), Value(3)}, {Value(), Value::function([](auto) { return Value(); })}};
  for (const platform::ClassInfo* cls = &s->classInfo(); cls != nullptr; cls = cls->base()) {
    for (const auto& m : cls->ownMethods()) {
      SCOPED_TRACE(m.name);
      for (const auto& args : argLists) {
        EXPECT_THROW(s->callMember(m.name, args), platform::Error);
        // The member read as a function value is refused the same way.
        EXPECT_THROW(s->getField(m.name).call(args), platform::Error);
      }
    }
  }
}

TEST_F(HeldPastASceneChange, AnActorScriptGivenTheActorRunsNoMemberOnceItIsGone) {
  // Given the actor at creation, and written into "actor" by name.
  Value made = make("com.kettrin.behavior.ActorScript", {hero});
  Value written = make("com.kettrin.behavior.ActorScript");
  setField(written, "actor", hero);
  for (const Value& s : {made, written}) {
    ASSERT_EQ(field(s, "actor").object(), hero.object());
    // While the actor lives its members run: a shout to an actor without behaviours answers null.
    EXPECT_TRUE(member(s, "shout", {Value("_customEvent_Hit")}).isNull());
  }

  ASSERT_NO_FATAL_FAILURE(leave());
  for (const Value& s : {made, written}) {
    SCOPED_TRACE(s.toString());
    EXPECT_TRUE(field(s, "actor").isNull());
    expectEveryMemberRefused(s);
    // Called from code, the actor's shortcuts answer as for no actor: nothing, and no effect.
    auto* script = s.as<behavior::ActorScript>();
    EXPECT_TRUE(script->getValue("Pointer", "_Target").isNull());
    script->setValue("Pointer", "_Target", Value(1));
    EXPECT_TRUE(script->shout("_customEvent_Hit").isNull());
    script->disableThisBehavior();
  }
}

TEST_F(HeldPastASceneChange, ATaskWhoseActorIsGoneEndsWithoutRunning) {
  int ran = 0;
  Value fn = Value::function([&ran](auto) {
    ++ran;
    return Value();
  });
  // Bound to the actor when made, and by a write by name.
  Value bound = call("runLater", {Value(50), fn, hero});
  Value written = call("runPeriodically", {Value(50), fn, Value()});
  setField(written, "actor", hero);
  // Kept by the script, not only by the engine's list, which the scene change drops.
  std::vector<std::shared_ptr<behavior::TimedTask>> kept;
  for (const Value& t : {bound, written}) {
    auto* task = t.as<behavior::TimedTask>();
    ASSERT_NE(task, nullptr);
    for (const auto& listed : *e->tasks) {
      if (listed.get() == task) kept.push_back(listed);
    }
  }
  ASSERT_EQ(kept.size(), 2u);

  ASSERT_NO_FATAL_FAILURE(leave());
  for (const auto& task : kept) {
    EXPECT_TRUE(field(Value(task.get()), "actor").isNull());
    member(Value(task.get()), "update", {Value(100)});
    EXPECT_TRUE(task->done);
  }
  EXPECT_EQ(ran, 0);
}

TEST_F(HeldPastASceneChange, ACollisionRecordKeptPastTheSceneReadsItsActorsAndShapesAsGone) {
  Actor* a = hero.as<Actor>();
  ASSERT_NE(a->body, nullptr);
  physics::KpFixture* shape = a->body->getFixtureList();
  ASSERT_NE(shape, nullptr);
  std::shared_ptr<models::actor::Collision> kept = models::actor::Collision::get();
  kept->thisActor = a;
  kept->otherActor = a;
  kept->actorA = a;
  kept->actorB = a;
  kept->thisShape = shape;
  kept->otherShape = shape;
  const Value record(kept);
  const char* const fields[] = {"thisActor", "otherActor", "actorA", "actorB", "thisShape", "otherShape"};
  for (const char* name : fields) EXPECT_TRUE(field(record, name).isObject()) << name;

  ASSERT_NO_FATAL_FAILURE(leave());
  for (const char* name : fields) EXPECT_TRUE(field(record, name).isNull()) << name;
  EXPECT_EQ(kept->thisActor, nullptr);
  EXPECT_EQ(kept->thisShape, nullptr);
}

TEST_F(HeldPastASceneChange, AMaskGivenToTheActorHasNoParentOnceItIsGone) {
  Value box = make("com.kettrin.models.collision.Hitbox", {Value(10), Value(10)});
  setField(hero, "shape", box);
  ASSERT_EQ(field(box, "parent").object(), hero.object());
  Value other = make("com.kettrin.models.collision.Hitbox", {Value(10), Value(10)});
  setField(other, "parent", hero);

  ASSERT_NO_FATAL_FAILURE(leave());
  EXPECT_TRUE(field(box, "parent").isNull());
  EXPECT_TRUE(field(other, "parent").isNull());
  // A mask without a parent cannot collide.
  try {
    member(box, "collide", {other});
    ADD_FAILURE() << "collide ran on a mask without a parent";
  } catch (const platform::Error& error) {
    EXPECT_STREQ(error.what(), "Mask must be attached to a parent Entity");
  }
}

TEST_F(HeldPastASceneChange, TheDrawingContextMovesFromWhereItIsOnceItsActorIsGone) {
  Value g = make("com.kettrin.graphics.G");
  member(g, "translateToActor", {hero});
  ASSERT_EQ(field(g, "actor").object(), hero.object());
  ASSERT_TRUE(field(g, "drawActor").boolValue());
  const double x = field(g, "x").floatValue(), y = field(g, "y").floatValue();

  ASSERT_NO_FATAL_FAILURE(leave());
  EXPECT_TRUE(field(g, "actor").isNull());
  // Drawing for an actor with no actor set: the origin moves by the point times the scale (1).
  member(g, "moveTo", {Value(3), Value(4)});
  EXPECT_DOUBLE_EQ(field(g, "x").floatValue(), x + 3);
  EXPECT_DOUBLE_EQ(field(g, "y").floatValue(), y + 4);
}

TEST_F(HeldPastASceneChange, ADrawingContextGivenALayersSurfaceDrawsNothingOnceTheLayerIsGone) {
  // The engine's context, as drawing listeners receive it, drawing on the layer "Back".
  const Value engineContext(e->g.get());
  call("setDrawingLayer", {member(Value(e), "getLayerByName", {Value("Back")})});
  const Value surface = field(engineContext, "graphics");
  ASSERT_TRUE(surface.isObject());
  Value g = make("com.kettrin.graphics.G");
  setField(g, "graphics", surface);
  ASSERT_EQ(field(g, "graphics").object(), surface.object());

  ASSERT_NO_FATAL_FAILURE(leave());
  EXPECT_TRUE(field(g, "graphics").isNull());
  auto* context = g.as<graphics::G>();
  EXPECT_EQ(context->graphics.get(), nullptr);
  member(g, "fillRect", {Value(0), Value(0), Value(10), Value(10)});
  member(g, "drawLine", {Value(0), Value(0), Value(10), Value(10)});
}

TEST_F(HeldPastASceneChange, AScriptImageOnTheActorIsPlacedFromTheZeroPointOnceTheActorIsGone) {
  Value img = make("com.kettrin.graphics.BitmapWrapper", {Value(std::make_shared<platform::BitmapData>(4, 4))});
  call("attachImageToActor", {img, hero, Value(0), Value(0), Value(1)});
  ASSERT_EQ(img.as<graphics::BitmapWrapper>()->cacheParentAnchor, &hero.as<Actor>()->cacheAnchor);

  ASSERT_NO_FATAL_FAILURE(leave());
  // Placed as an image of no actor: (imgX + offsetX) x scale (1), (imgY + offsetY) x scale.
  setField(img, "imgX", Value(5));
  setField(img, "imgY", Value(7));
  EXPECT_DOUBLE_EQ(img.as<graphics::BitmapWrapper>()->x(), 5);
  EXPECT_DOUBLE_EQ(img.as<graphics::BitmapWrapper>()->y(), 7);
  const Value anchor = field(img, "cacheParentAnchor");
  EXPECT_DOUBLE_EQ(field(anchor, "x").number(), 0);
  EXPECT_DOUBLE_EQ(field(anchor, "y").number(), 0);
}

}  // namespace
}  // namespace kettrin::held_past_scene_change
