// Writes by name that size, share or refuse what their holder keeps: a grid's cells and counts,
// a script's property-change lists, an animation player's durations, and the fields that a
// write by name must store or refuse with "Read-only field:".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ByNameCalls.h"
#include "engine/behavior/SceneScript.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/G.h"
#include "engine/models/GameModel.h"
#include "engine/models/GroupDef.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/collision/Grid.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "support/BehaviorEngine.h"

namespace kettrin::safety_by_name {
namespace {

using platform::Value;
using testing::byname::field;
using testing::byname::member;
using testing::byname::setField;


// A grid of 4 columns and 3 rows of 16-pixel cells.
Value smallGrid() {
  return testing::byname::make("com.kettrin.models.collision.Grid", {Value(64), Value(48), Value(16), Value(16)});
}

Value rowOf(std::initializer_list<bool> cells) {
  Value row = Value::newList();
  for (bool c : cells) row.list()->push_back(Value(c));
  return row;
}

bool tileAt(const Value& grid, int32_t column, int32_t row) {
  return member(grid, "getTile", {Value(column), Value(row)}).boolValue();
}

// ---- a grid's cells and counts ----

TEST(ByNameGrid, CellsWrittenWithFewerRowsThanTheGridAreReadAndSetWhereTheGridHasThem) {
  Value grid = smallGrid();
  auto* g = grid.as<models::collision::Grid>();
  ASSERT_NE(g, nullptr);
  // One row written: the cells given answer as given, the rows not given are clear.
  setField(grid, "data", Value::list({rowOf({false, true})}));
  EXPECT_EQ(field(grid, "rows").intValue(), 3);
  EXPECT_TRUE(tileAt(grid, 1, 0));
  EXPECT_FALSE(tileAt(grid, 0, 0));
  EXPECT_FALSE(tileAt(grid, 2, 0)) << "a cell beyond its row is clear";
  EXPECT_FALSE(tileAt(grid, 1, 2)) << "a row that data lacks is clear";
  // A cell of a row that data lacks can still be set, inside the grid; outside nothing happens.
  member(grid, "setTile", {Value(3), Value(2)});
  EXPECT_TRUE(tileAt(grid, 3, 2));
  EXPECT_FALSE(tileAt(grid, 3, 1));
  member(grid, "setTile", {Value(1), Value(3)});
  member(grid, "setTile", {Value(4), Value(0)});
  EXPECT_FALSE(tileAt(grid, 1, 3));
  EXPECT_FALSE(tileAt(grid, 4, 0));
  EXPECT_LE(g->data.size(), 3u);
  // setRect over the edge sets only the cells inside.
  member(grid, "setRect", {Value(2), Value(1), Value(5), Value(5)});
  EXPECT_TRUE(tileAt(grid, 3, 2));
  EXPECT_TRUE(tileAt(grid, 2, 1));
  EXPECT_LE(g->data.size(), 3u);
  for (const auto& row : g->data) EXPECT_LE(row.size(), 4u);
  // No rows at all: every cell reads clear, and setting one still works.
  setField(grid, "data", Value::newList());
  EXPECT_FALSE(tileAt(grid, 1, 0));
  member(grid, "setTile", {Value(0), Value(1)});
  EXPECT_TRUE(tileAt(grid, 0, 1));
  setField(grid, "data", Value("no rows"));
  EXPECT_FALSE(tileAt(grid, 0, 1));
}

TEST(ByNameGrid, CellsWrittenBeyondTheGridWidenItsCountsToHoldThem) {
  Value grid = smallGrid();
  Value rows = Value::newList();
  for (int r = 0; r < 5; ++r) rows.list()->push_back(rowOf({false, false, false, false, false, r == 4}));
  setField(grid, "data", rows);
  EXPECT_EQ(field(grid, "rows").intValue(), 5);
  EXPECT_EQ(field(grid, "columns").intValue(), 6);
  EXPECT_TRUE(tileAt(grid, 5, 4));
  EXPECT_TRUE(member(grid, "checkTile", {Value(5), Value(4)}).boolValue());
  member(grid, "clearTile", {Value(5), Value(4)});
  EXPECT_FALSE(tileAt(grid, 5, 4));
  EXPECT_EQ(field(grid, "data").list()->size(), 5u);
}

TEST(ByNameGrid, CountsWrittenByNameKeepTheCellsInsideThem) {
  Value grid = smallGrid();
  auto* g = grid.as<models::collision::Grid>();
  member(grid, "setRect", {Value(0), Value(0), Value(4), Value(3)});
  // Larger: the new cells are clear and can be set.
  setField(grid, "rows", Value(10));
  setField(grid, "columns", Value(8));
  EXPECT_TRUE(tileAt(grid, 3, 2));
  EXPECT_FALSE(tileAt(grid, 7, 9));
  member(grid, "setTile", {Value(7), Value(9)});
  EXPECT_TRUE(tileAt(grid, 7, 9));
  EXPECT_EQ(g->data.size(), 10u);
  // Smaller: the cells beyond are dropped, and stay clear when the counts grow again.
  setField(grid, "rows", Value(2));
  setField(grid, "columns", Value(1));
  EXPECT_EQ(g->data.size(), 2u);
  for (const auto& row : g->data) EXPECT_LE(row.size(), 1u);
  EXPECT_TRUE(tileAt(grid, 0, 1));
  EXPECT_FALSE(tileAt(grid, 1, 1));
  setField(grid, "rows", Value(3));
  setField(grid, "columns", Value(4));
  EXPECT_FALSE(tileAt(grid, 3, 2));
  // Negative counts hold nothing.
  setField(grid, "rows", Value(-3));
  EXPECT_TRUE(g->data.empty());
  EXPECT_FALSE(tileAt(grid, 0, 0));
  member(grid, "setTile", {Value(0), Value(0)});
  EXPECT_FALSE(tileAt(grid, 0, 0));
}

TEST(ByNameGrid, SizesWrittenByNameReachTheCellCountsAndCellSizeByTheRuntimesRule) {
  // The cell box read by name is the grid's own: its sizes written with numbers no Int holds
  // read back as the runtime converts them (truncated; NaN and the infinities 0; past the
  // range the low 32 bits).
  const double nan = std::nan("");
  struct Case {
    double written;
    int32_t read;
  };
  for (const Case c : {Case{nan, 0}, Case{HUGE_VAL, 0}, Case{-HUGE_VAL, 0}, Case{2147483648.0, -2147483647 - 1},
                       Case{-2147483649.0, 2147483647}, Case{16.9, 16}}) {
    SCOPED_TRACE(c.written);
    Value grid = smallGrid();
    Value tile = field(grid, "_tile");
    setField(tile, "width", Value(c.written));
    setField(tile, "height", Value(c.written));
    EXPECT_EQ(field(grid, "tileWidth").intValue(), c.read);
    EXPECT_EQ(member(grid, "get_tileHeight").intValue(), c.read);
    // Cells are still looked up without fault.
    member(grid, "setTile", {Value(1), Value(1)});
    EXPECT_TRUE(tileAt(grid, 1, 1));
  }
  // The counts are the truncated quotients: the lowest Int over -1 keeps its low 32 bits.
  const models::collision::Grid wide(-2147483647 - 1, -2147483647 - 1, -1, -1);
  EXPECT_EQ(wide.columns, -2147483647 - 1);
  EXPECT_EQ(wide.rows, -2147483647 - 1);
  Value small = testing::byname::make("com.kettrin.models.collision.Grid", {Value(-7), Value(7), Value(2), Value(-2)});
  EXPECT_EQ(field(small, "columns").intValue(), -3);
  EXPECT_EQ(field(small, "rows").intValue(), -3);
}

// ---- a script's property-change lists ----

TEST(ByNamePropertyLists, APlainListOfFunctionsBecomesAListenerListThatHearsTheChange) {
  testing::BehaviorEngine fixture;
  behavior::SceneScript script;
  Value s(&script);
  std::vector<std::string> heard;
  auto fn = [&heard](const char* who) {
    return Value::function([&heard, who](std::span<const Value> args) {
      heard.push_back(std::string(who) + "=" + args[0].toString());
      // The list comes last, as for every callback.
      EXPECT_NE(args[1].as<platform::Reflected>(), nullptr);
      return Value();
    });
  };
  Value lists = Value::newMap();
  lists.map()->set("Speed", Value::list({fn("a"), Value(7), fn("b")}));
  setField(s, "propertyChangeListeners", lists);
  setField(s, "checkProperties", Value(true));
  member(s, "propertyChanged", {Value("Speed"), Value(4)});
  EXPECT_EQ(heard, (std::vector<std::string>{"a=4", "b=4"}));
  // Read back, the entry is a listener list of the two callbacks.
  Value back = field(s, "propertyChangeListeners");
  ASSERT_TRUE(back.isMap());
  const Value* speed = back.map()->find("Speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(field(*speed, "length").intValue(), 2);
  member(s, "propertyChanged", {Value("Power"), Value(1)});
  EXPECT_EQ(heard.size(), 2u);
}

// ---- an animation player's durations ----

TEST(ByNameDurations, AnElementWrittenIntoTheFrameDurationsChangesHowLongThatFrameShows) {
  models::actor::Animation model(0, "walk", nullptr, nullptr, nullptr, true, false, 30, 10, 0, 0, {100, 100, 100}, 3, 3,
                                 1);
  graphics::BitmapAnimation player(&model);
  graphics::BitmapAnimation other(&model);
  Value p(&player);
  Value durations = member(p, "getFrameDurations");
  ASSERT_TRUE(durations.isList());
  EXPECT_EQ(durations.list(), field(p, "durations").list()) << "one array, by either name";
  (*durations.list())[0] = Value(30);
  // 10 ms steps: frame 0 now lasts 30 ms, so the 4th step (timer 40 > 30) shows frame 1.
  for (int step = 1; step <= 3; ++step) {
    player.update(10);
    EXPECT_EQ(player.getCurrentFrame(), 0) << step;
  }
  player.update(10);
  EXPECT_EQ(player.getCurrentFrame(), 1);
  // Until its first change the array is the model's, so another player of the model keeps
  // the same time.
  for (int step = 0; step < 4; ++step) other.update(10);
  EXPECT_EQ(other.getCurrentFrame(), 1);
  // After a change of its own, the player's array is apart and the written element stays.
  player.setFrameDuration(2, 50);
  Value own = member(p, "getFrameDurations");
  EXPECT_NE(own.list(), durations.list());
  (*own.list())[1] = Value(20);
  // Frame 1 began with 10 ms carried over: 20 ms is not past 20, 30 ms is.
  player.update(10);
  EXPECT_EQ(player.getCurrentFrame(), 1);
  player.update(10);
  EXPECT_EQ(player.getCurrentFrame(), 2);
  // Elements that are no numbers, and an array cut short, count as 0.
  own.list()->clear();
  player.update(10);
  EXPECT_EQ(player.getCurrentFrame(), 0);
}

// ---- writes stored or refused ----

void expectRefused(const Value& object, const char* name) {
  auto* r = object.as<platform::Reflected>();
  ASSERT_NE(r, nullptr) << name;
  const Value before = r->getField(name);
  try {
    r->setField(name, Value(1));
    ADD_FAILURE() << name << " took a write";
  } catch (const platform::ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("Read-only field:") + name);
  }
  EXPECT_EQ(r->getField(name).toString(), before.toString()) << name;
}

void expectStaticRefused(const char* className, const char* name) {
  const platform::ClassInfo* info = platform::ClassRegistry::find(className);
  ASSERT_NE(info, nullptr) << className;
  const Value before = info->getStatic(name);
  try {
    info->setStatic(name, Value(99));
    ADD_FAILURE() << className << "." << name << " took a write";
  } catch (const platform::ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("Read-only field:") + name);
  }
  EXPECT_EQ(info->getStatic(name).toString(), before.toString()) << name;
}

// A field that refuses writes, checked on the class's table where an object of it takes a
// running scene to make.
void expectTableRefuses(const char* className, const char* name) {
  const platform::ClassInfo* info = platform::ClassRegistry::find(className);
  ASSERT_NE(info, nullptr) << className;
  const platform::ClassInfo::Field* f = info->findField(name);
  ASSERT_NE(f, nullptr) << className << "." << name;
  EXPECT_FALSE(static_cast<bool>(f->set)) << className << "." << name << " is writable";
}

TEST(ByNameWrites, FieldsThatTheirHolderOwnsOrComputesRefuseWritesWithTheRuntimesError) {
  testing::BehaviorEngine fixture;
  // Constants.
  for (const char* c : {"LEFT", "RIGHT", "CENTER"}) expectStaticRefused("com.kettrin.graphics.fonts.TextAlign", c);
  for (const char* c : {"Protanopia", "Deuteranomaly", "Tritanopia", "Achromatomaly"}) {
    expectStaticRefused("com.kettrin.utils.ColorDeficiencyTypes", c);
  }
  expectStaticRefused("com.kettrin.models.GameModel", "instance");
  // A bitmap's size and transparency are fixed when it is made.
  Value bitmap(std::make_shared<platform::BitmapData>(3, 2, true, 0));
  for (const char* f : {"width", "height", "transparent"}) expectRefused(bitmap, f);
  EXPECT_EQ(field(bitmap, "width").intValue(), 3);
  // An animation's sprite, a listener list's length, the engine's groups by name.
  models::actor::Animation anim(0, "a", nullptr, nullptr, nullptr, false, false, 1, 1, 0, 0, {10}, 1, 1, 1);
  expectRefused(Value(&anim), "parent");
  behavior::SceneScript script;
  member(Value(&script), "addPropertyChangeListener", {Value("Speed"), Value(), Value::function([](auto) { return Value(); })});
  Value lists = field(Value(&script), "propertyChangeListeners");
  ASSERT_NE(lists.map()->find("Speed"), nullptr);
  expectRefused(*lists.map()->find("Speed"), "length");
  expectRefused(Value(fixture.engine.get()), "reverseGroups");
  // The rest, by their tables: what the engine fills and owns.
  const std::pair<const char*, const char*> owned[] = {
      {"openfl.events.Event", "type"},
      {"openfl.events.KeyboardEvent", "type"},
      {"openfl.events.MouseEvent", "type"},
      {"openfl.events.TouchEvent", "type"},
      {"com.kettrin.models.scene.Tile", "parent"},
      {"com.kettrin.models.scene.Layer", "tiles"},
      {"com.kettrin.models.actor.Sprite", "width"},
      {"com.kettrin.models.actor.Sprite", "height"},
      {"com.kettrin.models.actor.Collision", "thisActor"},
      {"com.kettrin.models.actor.Collision", "otherActor"},
      {"com.kettrin.models.actor.Collision", "actorA"},
      {"com.kettrin.models.actor.Collision", "actorB"},
      {"com.kettrin.models.actor.Collision", "thisShape"},
      {"com.kettrin.models.actor.Collision", "otherShape"},
      {"com.kettrin.models.actor.Collision", "points"},
      {"com.kettrin.behavior.Behavior", "script"},
      {"com.kettrin.utils.LazyIntMap", "map"},
      {"com.kettrin.utils.LazyStringMap", "map"},
  };
  for (auto [cls, name] : owned) expectTableRefuses(cls, name);
}

TEST(ByNameWrites, TheGameModelsListsAndCollisionMapAreStored) {
  testing::BehaviorEngine fixture;
  models::GameModel* model = models::GameModel::get();
  ASSERT_NE(model, nullptr);
  Value m(model);
  // The groups read back and written again are the model's own definitions.
  Value groups = field(m, "groups");
  ASSERT_TRUE(groups.isList());
  const std::size_t count = groups.list()->size();
  ASSERT_GT(count, 0u);
  auto def = std::make_shared<models::GroupDef>(77, "Extra");
  groups.list()->push_back(Value(def));
  groups.list()->push_back(Value("no group"));
  setField(m, "groups", groups);
  ASSERT_EQ(model->groups.size(), count + 2);
  EXPECT_EQ(model->groups[count], def);
  EXPECT_EQ(model->groups[count + 1], nullptr) << "a value of another class is stored as null";
  Value pairs = field(m, "collisionGroups");
  setField(m, "collisionGroups", Value::newList());
  EXPECT_TRUE(model->collisionGroups.empty());
  setField(m, "collisionGroups", pairs);
  EXPECT_EQ(model->collisionGroups.size(), pairs.list()->size());
  // The collision map: rows of any length; a pair outside a short row does not collide.
  const platform::ClassInfo& info = models::GameModel::staticClass();
  info.setStatic("collisionMap", Value::list({rowOf({false, true}), rowOf({true})}));
  EXPECT_TRUE(models::GameModel::collides(0, 1));
  EXPECT_TRUE(models::GameModel::collides(1, 0));
  EXPECT_FALSE(models::GameModel::collides(1, 1));
  EXPECT_FALSE(models::GameModel::collides(2, 0));
  EXPECT_EQ(info.getStatic("collisionMap").list()->size(), 2u);
}

// ---- game scripts made by name ----

TEST(ByNameScripts, AnActorScriptMadeByNameWithoutItsActorRunsNoMember) {
  // Made by name with no actor (or a value that is none) and outside a behaviour, a game script
  // would act on no actor in its members: each call is the runtime's error, its fields still
  // read and write.
  for (const Value& owner : {Value(), Value(3), Value("hero")}) {
    SCOPED_TRACE(owner.toString());
    const Value args[] = {Value(0), owner, Value()};
    Value script = testing::byname::make("scripts.Design_6_6_Pointer", {args[0], args[1], args[2]});
    ASSERT_FALSE(script.isNull());
    EXPECT_THROW(member(script, "init", {}), platform::Error);
    EXPECT_TRUE(field(script, "actor").isNull());
  }
}

TEST(ByNameWrites, ADrawingContextWhoseDefaultFontIsWrittenNullDrawsNoText) {
  graphics::G g;
  g.setField("font", Value());
  g.setField("defaultFont", Value());
  g.callMember("drawString", std::vector<Value>{Value("A"), Value(0), Value(0)});
  EXPECT_EQ(g.font, nullptr);
}

}  // namespace
}  // namespace kettrin::safety_by_name
