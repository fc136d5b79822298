// Sizes, counts and indices written by name: whatever a script writes, the reads, writes and
// steps that use them stay inside what the object holds, the counts and the storage agree, and
// a size beyond what one call may make the engine hold is refused with the runtime's error.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ByNameCalls.h"
#include "engine/behavior/ValueForms.h"
#include "engine/Engine.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Masklist.h"
#include "engine/models/collision/Pixelmask.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tile.h"
#include "engine/utils/Utils.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "support/BehaviorEngine.h"

namespace kettrin::sizes_by_name {
namespace {

using platform::Value;
using testing::byname::field;
using testing::byname::member;
using testing::byname::setField;


// Whether a write by name was refused with a runtime error naming the value as too large.
bool refused(const std::function<void()>& write) {
  try {
    write();
  } catch (const platform::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    return true;
  }
  return false;
}

// ---- grids of cells: a collision grid and a tile layer ----

// One holder of cells behind the two classes: its counts by name, one cell set and read, and
// what it stores.
struct Cells {
  const char* name;
  const char* rowsField;
  const char* columnsField;
  Value holder;
  std::function<void(int32_t row, int32_t column)> set;
  std::function<bool(int32_t row, int32_t column)> get;
  std::function<void(int32_t& storedRows, std::size_t& widest)> stored;
};

// A grid of 4 columns and 3 rows of 16-pixel cells.
Cells grid() {
  Value g = testing::byname::make("com.kettrin.models.collision.Grid", {Value(64), Value(48), Value(16), Value(16)});
  auto* raw = g.as<models::collision::Grid>();
  return {"Grid",
          "rows",
          "columns",
          g,
          [g](int32_t r, int32_t c) { member(g, "setTile", {Value(c), Value(r)}); },
          [g](int32_t r, int32_t c) { return member(g, "getTile", {Value(c), Value(r)}).boolValue(); },
          [raw](int32_t& rows, std::size_t& widest) {
            rows = static_cast<int32_t>(raw->data.size());
            widest = 0;
            for (const auto& line : raw->data) widest = std::max(widest, line.size());
          }};
}

// A tile layer of 4 columns and 3 rows, outside any scene; its cells take one tile.
Cells tileLayer(models::scene::Tile* tile) {
  auto layer = std::make_shared<models::scene::TileLayer>(0, nullptr, 4, 3);
  models::scene::TileLayer* raw = layer.get();
  return {"TileLayer",
          "numRows",
          "numCols",
          Value(std::shared_ptr<platform::Reflected>(layer)),
          [raw, tile](int32_t r, int32_t c) { raw->setTileAt(r, c, tile, false); },
          [raw](int32_t r, int32_t c) { return raw->getTileAt(r, c) != nullptr; },
          [raw](int32_t& rows, std::size_t& widest) {
            // Every row of the cells and of the autotile values is as wide as the layer.
            rows = static_cast<int32_t>(raw->rows.size());
            EXPECT_EQ(raw->autotileData.size(), raw->rows.size());
            widest = 0;
            for (std::size_t r = 0; r < raw->rows.size(); ++r) {
              EXPECT_EQ(raw->rows[r].size(), static_cast<std::size_t>(raw->numCols)) << r;
              EXPECT_EQ(raw->autotileData[r].size(), static_cast<std::size_t>(raw->numCols)) << r;
              widest = std::max(widest, raw->rows[r].size());
            }
          }};
}

TEST(ByNameSizes, AGridOfCellsKeepsItsCellsInsideItsCountsAndRefusesCountsBeyondTheLimit) {
  struct Write {
    bool rows;  // else the columns
    int32_t value;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
    int32_t rows, columns;  // the counts after the writes (a refused write leaves them)
    bool refusedLast;
  };
  const Case cases[] = {
      {"more rows", {{true, 10}}, 10, 4, false},
      {"more columns", {{false, 9}}, 3, 9, false},
      {"fewer of both", {{true, 1}, {false, 2}}, 1, 2, false},
      {"no rows", {{true, 0}}, 0, 4, false},
      {"the most rows", {{true, 65536}}, 65536, 4, false},
      {"the most cells", {{true, 2048}, {false, 2048}}, 2048, 2048, false},
      {"rows beyond the limit", {{true, 65537}}, 3, 4, true},
      {"the largest count", {{false, INT32_MAX}}, 3, 4, true},
      {"cells beyond the limit", {{true, 2048}, {false, 2048}, {false, 2049}}, 2048, 2048, true},
  };
  models::scene::Tile tile(1, 0, "", 0, {}, nullptr, nullptr, nullptr);
  for (const Case& k : cases) {
    for (Cells cells : {grid(), tileLayer(&tile)}) {
      SCOPED_TRACE(std::string(cells.name) + ": " + k.what);
      // Every cell of the first grid set, so that the kept ones show.
      for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 4; ++c) cells.set(r, c);
      }
      bool wasRefused = false;
      for (const Write& w : k.writes) {
        wasRefused = refused([&] { setField(cells.holder, w.rows ? cells.rowsField : cells.columnsField, Value(w.value)); });
      }
      EXPECT_EQ(wasRefused, k.refusedLast);
      EXPECT_EQ(field(cells.holder, cells.rowsField).intValue(), k.rows);
      EXPECT_EQ(field(cells.holder, cells.columnsField).intValue(), k.columns);
      // The cells kept read as set, the new ones clear; the last cell inside can be set, and
      // the cells just outside can neither be set nor read.
      if (k.rows > 0 && k.columns > 0) {
        EXPECT_TRUE(cells.get(0, 0));
      }
      if (k.rows > 3 && k.columns > 0) {
        EXPECT_FALSE(cells.get(3, 0));
      }
      if (k.rows > 0 && k.columns > 0) {
        cells.set(k.rows - 1, k.columns - 1);
        EXPECT_TRUE(cells.get(k.rows - 1, k.columns - 1));
      }
      for (auto [r, c] : {std::pair{k.rows, 0}, std::pair{0, k.columns}, std::pair{-1, 0}, std::pair{0, -1}}) {
        cells.set(r, c);
        EXPECT_FALSE(cells.get(r, c)) << r << "," << c;
      }
      int32_t storedRows = 0;
      std::size_t widest = 0;
      cells.stored(storedRows, widest);
      EXPECT_LE(storedRows, k.rows);
      EXPECT_LE(widest, static_cast<std::size_t>(k.columns));
    }
  }
}

TEST(ByNameSizes, AGridIsMadeAndFilledByNameOnlyWithinTheLimits) {
  // Made: a grid of more cells than the limit is refused, whatever the pixel sizes say.
  EXPECT_TRUE(refused([] { testing::byname::make("com.kettrin.models.collision.Grid", {Value(INT32_MAX), Value(16), Value(1), Value(16)}); }));
  EXPECT_TRUE(refused([] { testing::byname::make("com.kettrin.models.collision.Grid", {Value(4096), Value(4096), Value(1), Value(1)}); }));
  EXPECT_TRUE(refused([] {
    testing::byname::make("com.kettrin.models.collision.Grid", {Value(INT32_MIN), Value(16), Value(-1), Value(16)});
  }));
  Cells cells = grid();
  auto* g = cells.holder.as<models::collision::Grid>();
  // Cells written by name that would widen the grid beyond the limit: every row the same list
  // of cells, so the list is small and the cells it would make are not.
  Value wide = Value::newList();
  for (int c = 0; c < 4096; ++c) wide.list()->push_back(Value(true));
  Value rows = Value::newList();
  for (int r = 0; r < 2048; ++r) rows.list()->push_back(wide);
  EXPECT_TRUE(refused([&] { setField(cells.holder, "data", rows); }));
  EXPECT_EQ(field(cells.holder, "rows").intValue(), 3);
  EXPECT_EQ(field(cells.holder, "columns").intValue(), 4);
  EXPECT_LE(g->data.size(), 3u);
  // A rectangle over the whole range of positions sets the grid's own cells, and only them.
  member(cells.holder, "setRect", {Value(INT32_MIN), Value(INT32_MIN), Value(INT32_MAX), Value(INT32_MAX)});
  member(cells.holder, "setRect", {Value(0), Value(0), Value(INT32_MAX), Value(INT32_MAX)});
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 4; ++c) EXPECT_TRUE(cells.get(r, c)) << r << "," << c;
  }
  ASSERT_EQ(g->data.size(), 3u);
  for (const auto& line : g->data) EXPECT_EQ(line.size(), 4u);
  member(cells.holder, "clearRect", {Value(2), Value(1), Value(INT32_MAX), Value(INT32_MAX)});
  EXPECT_FALSE(cells.get(2, 3));
  EXPECT_TRUE(cells.get(0, 1));
}

// ---- masks named as another class ----

// A mask's `_class` is a field written by name, and the tests between two masks are found by
// it: a mask named as a class it is not is never tested as that class (which would read it as
// an object it is not), and named back it answers as before (the two hitboxes overlap).
TEST(ByNameSizes, AMaskNamedAsAnotherClassIsNeverTestedAsThatClass) {
  testing::BehaviorEngine fixture;
  Engine::NO_PHYSICS = true;
  auto simple = [&fixture](int32_t id) {
    return std::make_unique<models::Actor>(fixture.engine.get(), id, 3, 0, 0, -1, 32, 32, nullptr, nullptr, nullptr,
                                           nullptr, false, false, false, false, models::ActorShape{}, true, false,
                                           models::PhysicsMode::SIMPLE_PHYSICS);
  };
  auto a = simple(1), b = simple(2);
  using models::collision::Mask;
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Mask>()> make;
    const char* namedAs;
    // What a hitbox's test against it answers once renamed: a test found for the name and
    // declined, or (a name the hitbox has no test for) the other mask's own test of hitboxes.
    bool hitboxAnswers;
  };
  const Case cases[] = {
      {"a plain mask named a hitbox", [] { return std::make_shared<Mask>(); }, Mask::kHitboxClass, false},
      {"a plain mask named a list", [] { return std::make_shared<Mask>(); }, Mask::kMasklistClass, false},
      {"a hitbox named a pixel mask", [] { return std::make_shared<models::collision::Hitbox>(32, 32); },
       Mask::kPixelmaskClass, true},
      {"a hitbox named a list", [] { return std::make_shared<models::collision::Hitbox>(32, 32); }, Mask::kMasklistClass,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const bool hitbox = std::string(k.what).rfind("a hitbox", 0) == 0;
    a->set_shape(std::make_shared<models::collision::Hitbox>(32, 32));
    b->set_shape(k.make());
    const Value mine = field(Value(a.get()), "shape"), theirs = field(Value(b.get()), "shape");
    const std::string own = field(theirs, "_class").text();
    const bool asMade = member(mine, "collide", {theirs}).boolValue();
    setField(theirs, "_class", Value(k.namedAs));
    EXPECT_EQ(field(theirs, "_class").text(), k.namedAs);
    EXPECT_EQ(member(mine, "collide", {theirs}).boolValue(), k.hitboxAnswers);
    // A grid and a pixel mask find their tests by the name as well.
    for (const Value& other : {testing::byname::make("com.kettrin.models.collision.Grid", {Value(64), Value(64), Value(16), Value(16)}),
                               testing::byname::make("com.kettrin.models.collision.Pixelmask",
                                          {Value(std::make_shared<platform::BitmapData>(4, 4))})}) {
      auto* m = other.as<Mask>();
      ASSERT_NE(m, nullptr);
      m->parent = a.get();
      EXPECT_FALSE(m->collide(theirs.as<Mask>()));
    }
    setField(theirs, "_class", Value(own));
    EXPECT_EQ(member(mine, "collide", {theirs}).boolValue(), asMade);
    if (hitbox) {
      EXPECT_TRUE(asMade);
    }
  }
  Engine::NO_PHYSICS = false;
}

// ---- an animation and its players ----

TEST(ByNameSizes, AnAnimationsFramesAndAPlayersIndicesStayInsideTheFramesThereAre) {
  struct Case {
    const char* what;
    const char* field;  // on the model ("model.") or on the player
    int32_t value;
    bool refusedWrite;
  };
  const Case cases[] = {
      {"a frame index past the frames", "frameIndex", 1000000, false},
      {"the largest frame index", "frameIndex", INT32_MAX, false},
      {"a negative frame index", "frameIndex", -7, false},
      {"more frames than the durations", "numFrames", INT32_MAX, false},
      {"a negative frame count", "numFrames", -1, false},
      {"a shared frame past the durations", "model.sharedFrameIndex", INT32_MAX, false},
      {"more frames to load", "model.frameCount", 8, false},
      {"frames beyond the limit", "model.frameCount", 4097, true},
      {"frames wider than the limit", "model.frameWidth", INT32_MAX, true},
      {"frames taller than the limit", "model.frameHeight", 1 << 22, true},
      {"a larger frame", "model.frameWidth", 512, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Three frames of 10 x 10 in a strip of 30 x 10, 100 ms each, looping.
    models::actor::Animation model(0, "walk", nullptr, nullptr, nullptr, true, false, 30, 10, 0, 0, {100, 100, 100}, 3,
                                   3, 1);
    graphics::BitmapAnimation player(&model);
    const std::string name = k.field;
    const bool onModel = name.rfind("model.", 0) == 0;
    const Value holder = onModel ? Value(&model) : Value(&player);
    const char* f = onModel ? k.field + 6 : k.field;
    const Value before = field(holder, f);
    EXPECT_EQ(refused([&] { setField(holder, f, Value(k.value)); }), k.refusedWrite);
    EXPECT_EQ(field(holder, f).intValue(), k.refusedWrite ? before.intValue() : k.value);
    // Filtered frames are made lazily for the frame shown; the steps go on past every frame.
    auto filter = std::make_shared<platform::ColorMatrixFilter>();
    setField(Value(&player), "filter", Value::list({Value(filter)}));
    for (int step = 0; step < 8; ++step) {
      player.update(60);
      model.update(60);
    }
    player.setFrame(2);
    player.updateBitmap();
    EXPECT_LE(player.frames ? player.frames->size() : 0, model.frames.size());
    EXPECT_LE(player.filteredFrames ? player.filteredFrames->size() : 0, model.frames.size());
    player.reset();
    EXPECT_EQ(player.getCurrentFrame(), 0);
  }
}

// ---- a polygon's point list ----

TEST(ByNameSizes, APolygonRangeTakesThePointsItNamesAndRefusesMoreThanTheLimit) {
  // A square: no two points close, no three on a line.
  auto point = [](double x, double y) { return behavior::PointValue::of(platform::Point(x, y)); };
  Value square = testing::byname::make("com.kettrin.utils.PolyDecompBayazit",
                            {Value::list({point(0, 0), point(10, 0), point(10, 10), point(0, 10)})});
  ASSERT_EQ(field(square, "points").list()->size(), 4u);
  struct Case {
    int32_t lower, upper;
    int points;  // -1: refused
  };
  const Case cases[] = {
      {0, 2, 3},                      // lower to upper
      {2, 0, 3},                      // from lower round to upper
      {INT32_MAX - 2, INT32_MAX, 3},  // indices wrap, up to the largest
      {5, -3, 0},                     // past the end, and before the start: no point
      {0, 70000, -1},
      {INT32_MIN, INT32_MAX, -1},
      {INT32_MAX, INT32_MIN, 0},
      {-70000, -70001, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.lower) + ".." + std::to_string(k.upper));
    Value piece;
    const bool wasRefused = refused([&] { piece = member(square, "polyFromRange", {Value(k.lower), Value(k.upper)}); });
    EXPECT_EQ(wasRefused, k.points < 0);
    if (k.points >= 0) {
      Value points = field(piece, "points");
      ASSERT_TRUE(points.isList());
      EXPECT_EQ(static_cast<int>(points.list()->size()), k.points);
    }
  }
}

// The frame list of a range by name: each skip+1-th number from the first to the last, up or
// down; a range of more values than the limit is refused, however it is given.
TEST(ByNameSizes, AFrameRangeByNameListsItsFramesAndRefusesMoreThanTheLimit) {
  auto frames = [](int32_t from, int32_t to, int32_t skip) {
    return utils::Utils::staticClass().getStatic("frames").call(
        std::vector<Value>{Value(from), Value(to), Value(skip)});
  };
  struct Case {
    int32_t from, to, skip;
    std::vector<int32_t> expected;
    bool refusedRange = false;
  };
  const Case cases[] = {
      {0, 4, 0, {0, 1, 2, 3, 4}},
      {0, 4, 1, {0, 2, 4}},
      {4, 0, 1, {4, 2, 0}},
      {3, 3, 5, {3}},
      {0, 4, -2, {0, 1, 2, 3, 4}},  // a negative skip steps by one
      {0, 1 << 22, 0, {}, true},
      {INT32_MIN, INT32_MAX, 0, {}, true},
      {INT32_MAX, INT32_MIN, 0, {}, true},
      {INT32_MIN, INT32_MAX, 1 << 20, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.from) + ".." + std::to_string(k.to) + " skip " + std::to_string(k.skip));
    Value list;
    const bool wasRefused = refused([&] { list = frames(k.from, k.to, k.skip); });
    EXPECT_EQ(wasRefused, k.refusedRange);
    if (!wasRefused && !k.expected.empty()) {
      EXPECT_EQ(testing::byname::ints(list), k.expected);
    }
  }
}

}  // namespace
}  // namespace kettrin::sizes_by_name
