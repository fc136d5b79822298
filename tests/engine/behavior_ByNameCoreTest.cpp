// The scripting interface by name where it hands out objects that others hold: the world's
// gravity, an actor's own mask, a polygon's points, and the masks, collision records, readers
// and script fields met by name. A change made by name is a change to the object itself.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/SceneScript.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/ValueForms.h"
#include "engine/io/AbstractReader.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/collision/CollisionInfo.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Masklist.h"
#include "engine/models/collision/Pixelmask.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "engine/utils/motion/TweenManager.h"
#include "ByNameCalls.h"
#include "engine_Support.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "support/BehaviorEngine.h"

namespace kettrin::core_by_name {
namespace {

using behavior::Script;
using models::Actor;
using models::collision::Mask;
using platform::Value;

using testing::byname::call;
using testing::byname::field;
using testing::byname::member;
using testing::byname::setField;

using testing::byname::make;

Value point(double x, double y) { return behavior::PointValue::of(platform::Point(x, y)); }
Value pointList(const std::vector<std::pair<double, double>>& xy) {
  Value out = Value::newList();
  for (auto [x, y] : xy) out.list()->push_back(point(x, y));
  return out;
}
std::vector<std::pair<double, double>> coords(const Value& list) {
  std::vector<std::pair<double, double>> out;
  for (const Value& p : *list.list()) out.emplace_back(field(p, "x").number(), field(p, "y").number());
  return out;
}

// ---- the running scene ----

// The game model's reset is reachable by name; the scene the engine runs stays the engine's
// until it leaves it, and the frames go on with it.
TEST(ByNameRunningScene, TheSceneRunsOnAfterTheGameModelIsResetByName) {
  testing::EngineFixture f;
  Engine& e = f.start();
  f.frame(10);
  ASSERT_TRUE(e.scene);
  models::Scene* running = e.scene.get();
  platform::ClassRegistry::find("com.kettrin.models.GameModel")->getStatic("resetStatics").call({});
  f.frame(10);
  f.frame(10);
  ASSERT_EQ(e.scene.get(), running);
  EXPECT_EQ(e.scene->name, "Start");
  EXPECT_EQ(e.scene->sceneWidth, 1000);
  // Written back by name, it is still the one the engine runs.
  setField(Value(&e), "scene", field(Value(&e), "scene"));
  EXPECT_EQ(e.scene.get(), running);
}

// ---- gravity ----

TEST(ByNameGravity, WithAWorldTheVectorByNameIsTheWorldsGravity) {
  testing::EngineFixture f;
  Engine& e = f.start();
  ASSERT_TRUE(e.world);
  call("setGravity", {Value(0.5), Value(-3)});
  Value g = call("getGravity");
  EXPECT_DOUBLE_EQ(field(g, "x").number(), 0.5);
  EXPECT_DOUBLE_EQ(field(g, "y").number(), -3);
  // Changing its fields by name changes the world's gravity.
  setField(g, "x", Value(2));
  setField(g, "y", Value(7.5));
  EXPECT_EQ(e.world->getGravity().x, 2);
  EXPECT_EQ(e.world->getGravity().y, 7.5);
  // It is the live object: a later setGravity shows in the value held.
  call("setGravity", {Value(-1), Value(4)});
  EXPECT_DOUBLE_EQ(field(g, "x").number(), -1);
  EXPECT_DOUBLE_EQ(field(g, "y").number(), 4);
  // Once its engine is gone the value reads as zero instead of a freed vector.
  f.engine.reset();
  EXPECT_EQ(field(g, "x").number(), 0);
}

TEST(ByNameGravity, WithoutAWorldEveryCallGivesDummyVec) {
  testing::BehaviorEngine fixture;
  ASSERT_FALSE(fixture.engine->world);
  call("setGravity", {Value(3), Value(4)});
  Value one = call("getGravity");
  call("setGravity", {Value(-1), Value(0.5)});
  Value two = call("getGravity");
  EXPECT_EQ(one.object(), two.object());
  EXPECT_EQ(one.object(), Script::staticClass().getStatic("dummyVec").object());
  EXPECT_DOUBLE_EQ(field(one, "x").number(), -1);
  EXPECT_DOUBLE_EQ(field(one, "y").number(), 0.5);
  Script::dummyVec = physics::KpVec2(0, 0);
}

// ---- an actor's own mask ----

struct SimpleActors : ::testing::Test {
  testing::BehaviorEngine fixture;
  std::unique_ptr<Actor> a, b;

  void SetUp() override {
    Engine::NO_PHYSICS = true;
    a = simple(1);
    b = simple(2);
  }
  void TearDown() override { Engine::NO_PHYSICS = false; }

  // A 32 x 32 simple-physics actor at the scene origin.
  std::unique_ptr<Actor> simple(int32_t id) {
    return std::make_unique<Actor>(fixture.engine.get(), id, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr, nullptr,
                                   false, false, false, false, models::ActorShape{}, true, false,
                                   models::PhysicsMode::SIMPLE_PHYSICS);
  }
};

TEST_F(SimpleActors, WritingAnActorsOwnMaskBackByNameKeepsItColliding) {
  struct Case {
    const char* what;
    std::function<void(Actor&)> give;
  };
  const Case cases[] = {
      {"a mask the engine gave", [](Actor& x) { x.set_shape(std::make_shared<models::collision::Hitbox>(32, 32)); }},
      {"a mask made by name",
       [](Actor& x) { setField(Value(&x), "shape", make("com.kettrin.models.collision.Hitbox", {Value(32), Value(32)})); }},
  };
  for (const Case& c : cases) {
    c.give(*a);
    b->set_shape(std::make_shared<models::collision::Hitbox>(32, 32));
    Mask* before = a->get_shape();
    ASSERT_NE(before, nullptr) << c.what;
    Value actor(a.get());
    setField(actor, "shape", field(actor, "shape"));
    EXPECT_EQ(a->get_shape(), before) << c.what;
    EXPECT_EQ(before->parent, a.get()) << c.what;
    // The set_shape member too, and its answer is the actor's mask.
    EXPECT_EQ(member(actor, "set_shape", {member(actor, "get_shape")}).object(), before) << c.what;
    // Still colliding with the actor it overlaps.
    EXPECT_TRUE(member(field(actor, "shape"), "collide", {field(Value(b.get()), "shape")}).boolValue()) << c.what;
  }
}

TEST_F(SimpleActors, AMaskOfAListMovesToAnActorByNameAndTheListsMaskIsDetached) {
  Value list = make("com.kettrin.models.collision.Masklist",
                    {Value::newList(), Value(b.get())});
  Value box = make("com.kettrin.models.collision.Hitbox", {Value(10), Value(10)});
  member(list, "add", {box});
  EXPECT_EQ(field(list, "count").intValue(), 1);
  Value actor(a.get());
  Value old = make("com.kettrin.models.collision.Hitbox");
  setField(actor, "shape", old);
  // A member met as a handle is shared with its list, not lost.
  setField(actor, "shape", member(list, "getMask", {Value(0)}));
  EXPECT_EQ(a->get_shape(), box.object());
  EXPECT_EQ(old.as<Mask>()->parent, nullptr);
  // Anything else is no mask.
  setField(actor, "shape", Value("text"));
  EXPECT_EQ(a->get_shape(), nullptr);
}

// ---- masks as their own classes ----

TEST(ByNameMasks, EachMaskAnswersAsItsOwnClassAndAsAMask) {
  auto picture = std::make_shared<platform::BitmapData>(3, 2);
  struct Case {
    const char* name;
    std::vector<Value> args;
  };
  const Case cases[] = {
      {"com.kettrin.models.collision.Mask", {}},
      {"com.kettrin.models.collision.Hitbox", {Value(4), Value(5)}},
      {"com.kettrin.models.collision.Grid", {Value(568), Value(320), Value(16), Value(16)}},
      {"com.kettrin.models.collision.Pixelmask", {Value(picture)}},
      {"com.kettrin.models.collision.Masklist", {Value::newList(), Value()}},
  };
  const platform::ClassInfo& mask = Mask::staticClass();
  for (const Case& c : cases) {
    Value v = make(c.name, c.args);
    ASSERT_NE(v.as<Mask>(), nullptr) << c.name;
    EXPECT_EQ(v.as<platform::Reflected>()->classInfo().name(), c.name);
    EXPECT_TRUE(v.as<platform::Reflected>()->classInfo().derivesFrom(mask)) << c.name;
    EXPECT_EQ(field(v, "_class").text(), c.name);
  }
  // Sizes from the arguments and the image.
  Value grid = make("com.kettrin.models.collision.Grid", {Value(568), Value(320), Value(16), Value(16)});
  EXPECT_EQ(field(grid, "columns").intValue(), 35);
  EXPECT_EQ(field(grid, "rows").intValue(), 20);
  EXPECT_EQ(field(grid, "tileWidth").intValue(), 16);
  EXPECT_EQ(field(grid, "groupID").intValue(), 1);
  Value pixels = make("com.kettrin.models.collision.Pixelmask", {Value(picture)});
  EXPECT_EQ(field(pixels, "width").intValue(), 3);
  EXPECT_EQ(field(pixels, "height").intValue(), 2);
  EXPECT_EQ(field(pixels, "threshold").intValue(), 1);
  // The constructors' errors.
  EXPECT_THROW(make("com.kettrin.models.collision.Grid", {Value(0), Value(320), Value(16), Value(16)}), std::exception);
  EXPECT_THROW(make("com.kettrin.models.collision.Pixelmask", {Value("not an image")}), std::exception);
}

TEST(ByNameMasks, AGridsCellsAndAListsBoxByName) {
  Value grid = make("com.kettrin.models.collision.Grid", {Value(96), Value(96), Value(16), Value(16)});
  member(grid, "setRect", {Value(2), Value(3), Value(2), Value(2)});
  EXPECT_TRUE(member(grid, "getTile", {Value(2), Value(3)}).boolValue());
  EXPECT_TRUE(member(grid, "getTile", {Value(3), Value(4)}).boolValue());
  EXPECT_FALSE(member(grid, "getTile", {Value(1), Value(3)}).boolValue());
  member(grid, "clearTile", {Value(2), Value(3)});
  EXPECT_FALSE(member(grid, "getTile", {Value(2), Value(3)}).boolValue());
  member(grid, "setTile", {Value(0), Value(0)});
  EXPECT_TRUE(field(grid, "data").list()->at(0).list()->at(0).boolValue());

  // A list of (0, 0, 10, 10) and (20, 5, 4, 30) covers (0, 0, 24, 35); a member's width
  // changed by name reaches the list's box.
  Value first = make("com.kettrin.models.collision.Hitbox", {Value(10), Value(10)});
  Value second = make("com.kettrin.models.collision.Hitbox", {Value(4), Value(30), Value(20), Value(5)});
  Value members = Value::newList();
  members.list()->push_back(first);
  members.list()->push_back(second);
  Value list = make("com.kettrin.models.collision.Masklist", {members, Value()});
  const std::vector<std::pair<const char*, int32_t>> box = {{"x", 0}, {"y", 0}, {"width", 24}, {"height", 35}};
  for (auto [name, expected] : box) EXPECT_EQ(field(list, name).intValue(), expected) << name;
  EXPECT_EQ(field(first, "list").object(), list.object());
  setField(second, "width", Value(10));
  EXPECT_EQ(field(list, "width").intValue(), 30);
  EXPECT_EQ(member(list, "getMask", {Value(1)}).object(), second.object());
  EXPECT_TRUE(member(list, "getMask", {Value(-1)}).isNull());
  member(list, "remove", {first});
  EXPECT_EQ(field(list, "count").intValue(), 1);
  EXPECT_TRUE(field(first, "list").isNull());
  // An empty list has the box (100000, 100000, -100000, -100000).
  Value empty = make("com.kettrin.models.collision.Masklist", {Value::newList(), Value()});
  EXPECT_EQ(field(empty, "x").intValue(), 100000);
  EXPECT_EQ(field(empty, "width").intValue(), -100000);
}

TEST(ByNameMasks, FieldsThatWouldBreakTheirHoldersAreReadOnly) {
  Value list = make("com.kettrin.models.collision.Masklist", {Value::newList(), Value()});
  Value box = make("com.kettrin.models.collision.Hitbox");
  struct Case {
    Value object;
    const char* name;
  };
  const Case cases[] = {{box, "list"},    {box, "lastCheckedMask"}, {box, "_check"}, {list, "count"},
                        {list, "_count"}, {list, "_masks"},          {list, "_temp"}};
  for (const Case& c : cases) {
    try {
      setField(c.object, c.name, Value());
      ADD_FAILURE() << c.name << " took a write";
    } catch (const platform::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Read-only field:") + c.name);
    }
  }
  // A write that is allowed is stored.
  setField(box, "groupID", Value(5));
  EXPECT_EQ(box.as<Mask>()->groupID, 5);
  setField(box, "collideTypes", Value::list({Value(1), Value(4)}));
  EXPECT_EQ(box.as<Mask>()->collideTypes, (std::vector<int32_t>{1, 4}));
}

// Every member of every mask, called by name with nothing, with texts and with masks without
// a parent: none crashes (the tests answer false, or the mask's own error is thrown).
TEST(ByNameMasks, EveryMemberTakesMissingAndWrongArguments) {
  auto picture = std::make_shared<platform::BitmapData>(2, 2);
  std::vector<Value> masks = {
      make("com.kettrin.models.collision.Mask"),
      make("com.kettrin.models.collision.Hitbox"),
      make("com.kettrin.models.collision.Grid", {Value(32), Value(32), Value(16), Value(16)}),
      make("com.kettrin.models.collision.Pixelmask", {Value(picture)}),
      make("com.kettrin.models.collision.Masklist", {Value::newList(), Value()}),
  };
  const std::vector<std::vector<Value>> argumentLists = {
      {}, {Value("t"), Value("t"), Value("t")}, {masks[0], masks[1], masks[2]}, {masks[4], masks[3], masks[1]}};
  for (const Value& m : masks) {
    for (const platform::ClassInfo* cls = &m.as<platform::Reflected>()->classInfo(); cls; cls = cls->base()) {
      for (const auto& method : cls->ownMethods()) {
        for (const auto& args : argumentLists) {
          try {
            method.call(*m.as<platform::Reflected>(), args);
          } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Mask must be attached to a parent Entity") << method.name;
          }
        }
      }
      for (const auto& f : cls->ownFields()) {
        Value v = f.get(*m.as<platform::Reflected>());
        if (auto* check = v.map().get()) {
          for (const auto& [name, test] : *check) EXPECT_FALSE(test.call(std::vector<Value>{masks[4]}).boolValue());
        }
      }
    }
  }
}

// ---- collision records ----

TEST(ByNameCollisionInfo, ThePoolByName) {
  const platform::ClassInfo* info = platform::ClassRegistry::find("com.kettrin.models.collision.CollisionInfo");
  ASSERT_NE(info, nullptr);
  info->getStatic("resetStatics").call(std::vector<Value>{});
  Value fresh = info->getStatic("getCollisionInfo").call(std::vector<Value>{});
  EXPECT_TRUE(field(fresh, "solidCollision").boolValue());
  EXPECT_EQ(field(fresh, "max").number(), 0);
  setField(fresh, "max", Value(3.5));
  setField(fresh, "solidCollision", Value(false));
  info->getStatic("recycle").call(std::vector<Value>{fresh});
  EXPECT_EQ(info->getStatic("infoArray").list()->size(), 1u);
  // A recycled record comes back with the values it had.
  Value again = info->getStatic("getCollisionInfo").call(std::vector<Value>{});
  EXPECT_EQ(again.object(), fresh.object());
  EXPECT_EQ(field(again, "max").number(), 3.5);
  // The record refers to its masks without keeping them.
  {
    Value mask = make("com.kettrin.models.collision.Hitbox");
    setField(again, "maskA", mask);
    EXPECT_EQ(field(again, "maskA").object(), mask.object());
  }
  EXPECT_TRUE(field(again, "maskA").isNull());
  member(again, "reset");
  EXPECT_EQ(field(again, "max").number(), 0);
  EXPECT_TRUE(field(again, "solidCollision").boolValue());
  info->getStatic("resetStatics").call(std::vector<Value>{});
}

// ---- shapes scaled by name ----

TEST(ByNameShapes, ScaleShapeScalesTheShapeGiven) {
  const platform::ClassInfo& actor = Actor::staticClass();
  physics::KpCircleShape circle(1);
  circle.setLocalPosition(physics::KpVec2(2, 0));
  Value scaleShape = actor.getStatic("scaleShape");
  scaleShape.call(std::vector<Value>{Value(&circle), behavior::VectorValue::of(physics::KpVec2(0, 0)), Value(2)});
  EXPECT_EQ(circle.getRadius(), 2);
  EXPECT_EQ(circle.getLocalPosition().x, 2);
  EXPECT_EQ(circle.getLocalPosition().y, 0);

  physics::KpPolygonShape poly;
  poly.setAsArray({physics::KpVec2(2, 0), physics::KpVec2(2, 2), physics::KpVec2(0, 2), physics::KpVec2(0, 0)}, 4);
  scaleShape.call(std::vector<Value>{Value(&poly), behavior::VectorValue::of(physics::KpVec2(1, 0)), Value(3)});
  bool found = false;
  for (int32_t i = 0; i < poly.getVertexCount(); ++i) {
    if (poly.getVertices()[i].x == 4 && poly.getVertices()[i].y == 0) found = true;
  }
  EXPECT_TRUE(found);
}

// ---- polygons: the points themselves, never copies ----

TEST(ByNamePolygons, MakeCCWReversesTheArrayStoredByName) {
  // Counter-clockwise with y up: kept as given by the constructor.
  Value square = pointList({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  Value poly = make("com.kettrin.utils.PolyDecompBayazit", {square});
  ASSERT_FALSE(poly.isNull());
  // The same point objects, in a new array (normalising never changes the one given).
  Value points = field(poly, "points");
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(points.list()->at(i).object(), square.list()->at(i).object());

  // A clockwise array stored by name is stored as it is, then reversed in place.
  Value clockwise = pointList({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  std::vector<platform::Object*> objects;
  for (const Value& p : *clockwise.list()) objects.push_back(p.object());
  setField(poly, "points", clockwise);
  EXPECT_EQ(field(poly, "points").list(), clockwise.list());
  member(poly, "makeCCW");
  EXPECT_EQ(coords(clockwise), (std::vector<std::pair<double, double>>{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(clockwise.list()->at(i).object(), objects[3 - i]);
  // `at` gives the point object itself: a change to it is a change to the polygon.
  setField(member(poly, "at", {Value(-1)}), "x", Value(1));
  EXPECT_EQ(field(clockwise.list()->at(3), "x").number(), 1);
}

TEST(ByNamePolygons, PiecesRangesAndIntersectionsShareOrMakePoints) {
  // The square with a V-shaped notch: two pieces of five points, both ending in the one new
  // point (5, 0); every other point is the caller's own object.
  Value notch = pointList({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}});
  Value poly = make("com.kettrin.utils.PolyDecompBayazit", {notch});
  std::vector<Value> pieces;
  Value collect = Value::function([&](std::span<const Value> args) {
    pieces.push_back(field(args[0], "points"));
    return Value();
  });
  member(poly, "decompose", {collect});
  ASSERT_EQ(pieces.size(), 2u);
  using Coords = std::vector<std::pair<double, double>>;
  EXPECT_EQ(coords(pieces[0]), (Coords{{10, 0}, {10, 10}, {6, 10}, {5, 5}, {5, 0}}));
  EXPECT_EQ(coords(pieces[1]), (Coords{{5, 5}, {4, 10}, {0, 10}, {0, 0}, {5, 0}}));
  EXPECT_EQ(pieces[0].list()->back().object(), pieces[1].list()->back().object());
  EXPECT_EQ(pieces[0].list()->at(0).object(), notch.list()->at(1).object());
  EXPECT_EQ(pieces[1].list()->at(3).object(), notch.list()->at(0).object());

  // polyFromRange(k, k) is the whole polygon starting at point k.
  Value square = make("com.kettrin.utils.PolyDecompBayazit", {pointList({{0, 0}, {10, 0}, {10, 10}, {0, 10}})});
  Value range = member(square, "polyFromRange", {Value(2), Value(2)});
  EXPECT_EQ(coords(field(range, "points")), (Coords{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
  EXPECT_EQ(field(range, "points").list()->at(0).object(), field(square, "points").list()->at(2).object());

  // The lines through (0, 0)-(10, 10) and (0, 10)-(10, 0) meet at (5, 5); parallel ones do not.
  const platform::ClassInfo* cls = platform::ClassRegistry::find("com.kettrin.utils.PolyDecompBayazit");
  Value intersection = cls->getStatic("getIntersection");
  Value x = intersection.call(std::vector<Value>{point(0, 0), point(10, 10), point(0, 10), point(10, 0)});
  EXPECT_DOUBLE_EQ(field(x, "x").number(), 5);
  EXPECT_DOUBLE_EQ(field(x, "y").number(), 5);
  EXPECT_TRUE(intersection.call(std::vector<Value>{point(0, 0), point(1, 0), point(0, 1), point(5, 1)}).isNull());
}

// ---- readers ----

TEST(ByNameReaders, TheBackgroundReaderAcceptsOnlyBackgrounds) {
  Value reader = make("com.kettrin.io.BackgroundReader");
  ASSERT_NE(reader.as<io::AbstractReader>(), nullptr);
  const std::vector<std::pair<const char*, bool>> cases = {
      {"MbsBackground", true}, {"mbsbackground", false}, {"MbsTileset", false}, {"MbsMusic", false}};
  for (auto [type, accepted] : cases) EXPECT_EQ(member(reader, "accepts", {Value(type)}).boolValue(), accepted) << type;
  // A text is no record: read gives nothing.
  EXPECT_TRUE(member(reader, "read", {Value("MbsBackground")}).isNull());
}

// ---- script fields written by name ----

TEST(ByNameScriptFields, PropertyListsAreStoredAndThePairsAndTweensAreReadOnly) {
  testing::BehaviorEngine fixture;
  utils::motion::TweenManager::resetStatics();
  behavior::SceneScript first, second;
  std::vector<double> heard;
  Value fn = Value::function([&](std::span<const Value> args) {
    heard.push_back(args[0].number());
    return Value();
  });
  Value one(&first), two(&second);
  member(one, "addPropertyChangeListener", {Value("Speed"), Value("Power"), fn});
  // The lists written into another script are stored there, shared: its property changes
  // reach the callback.
  setField(two, "propertyChangeListeners", field(one, "propertyChangeListeners"));
  EXPECT_EQ(second.propertyChangeListeners.size(), 2u);
  EXPECT_EQ(second.propertyChangeListeners["Speed"], first.propertyChangeListeners["Speed"]);
  setField(two, "checkProperties", Value(true));
  member(two, "propertyChanged", {Value("Speed"), Value(3.0)});
  EXPECT_EQ(heard, (std::vector<double>{3.0}));
  // A map of other values stores no lists.
  Value junk = Value::newMap();
  junk.map()->set("Speed", Value(5));
  setField(two, "propertyChangeListeners", junk);
  EXPECT_TRUE(second.propertyChangeListeners.empty());

  for (const char* name : {"equalityPairs", "attributeTweens"}) {
    Value before = field(one, name);
    try {
      setField(one, name, Value::newMap());
      ADD_FAILURE() << name << " took a write";
    } catch (const platform::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Read-only field:") + name);
    }
  }
  EXPECT_EQ(first.equalityPairs.size(), 1u);
  EXPECT_TRUE(first.attributeTweens.empty());
  utils::motion::TweenManager::resetStatics();
}

}  // namespace
}  // namespace kettrin::core_by_name
