// Collision masks: the dispatch table by class, hitbox and grid geometry, mask lists and
// their group filter, pixel masks and the misuse errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/models/Actor.h"
#include "engine/models/GameModel.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/collision/CollisionInfo.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Mask.h"
#include "engine/models/collision/Masklist.h"
#include "engine/models/collision/Pixelmask.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

using kettrin::models::Actor;
using kettrin::models::GameModel;
using kettrin::models::PhysicsMode;
using namespace kettrin::models::collision;

namespace {

// A parent actor without a body whose collision box is (x, y, w, h).
std::unique_ptr<Actor> parentAt(double x, double y, double w, double h, int32_t group = 3) {
  // The actor has no engine and is built at 0, 0; the box is written into its fields below, so no
  // update is needed before a mask can be tested.
  auto a = std::make_unique<Actor>(nullptr, 1, group, 0, 0, -1, w, h, nullptr, nullptr, nullptr, nullptr, false, false,
                                   false, false, kettrin::models::ActorShape{}, true, false,
                                   PhysicsMode::SIMPLE_PHYSICS);
  a->colX = x;
  a->colY = y;
  a->cacheWidth = w;
  a->cacheHeight = h;
  return a;
}

// Builds a mask and ties it to its parent. A mask that is not in a list needs this step, because
// collide throws without a parent. The parent is held by plain reference here, so the caller keeps
// the actor alive as long as the mask is tested.
template <class M, class... Args>
std::shared_ptr<M> attached(Actor& parent, Args&&... args) {
  auto m = std::make_shared<M>(std::forward<Args>(args)...);
  m->assignTo(&parent);
  return m;
}

// The collision map is static, so it is built anew before each test and emptied after it; no test
// sees the groups of the one before.
class MaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Groups 0..3 all collide with each other, except 0 with 2.
    GameModel::collisionMap.assign(4, std::vector<bool>(4, true));
    // Both directions are cleared so the answer does not depend on which mask is asked.
    GameModel::collisionMap[0][2] = GameModel::collisionMap[2][0] = false;
  }
  void TearDown() override { GameModel::collisionMap.clear(); }
};

TEST_F(MaskTest, DispatchTableCollidesEveryPairOfKinds) {
  struct Case {
    const char* name;
    double ax, ay, bx, by;  // corners of the two 16 x 16 parents
    bool hit;
  };
  // Boxes that only share an edge do not overlap; one pixel further in, they do.
  const Case cases[] = {{"apart", 0, 0, 40, 0, false},
                        {"edge", 0, 0, 16, 0, false},
                        {"overlap", 0, 0, 15, 0, true},
                        {"below edge", 0, 0, 0, 16, false},
                        {"corner overlap", 0, 0, 15, 15, true}};
  // Parent A covers 0 to 16 on each axis. With B at x 16 the boxes only touch, which is no hit;
  // with B at x 15 they share one column of pixels. The same answer is expected from each pairing,
  // whichever kind of mask is asked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = parentAt(c.ax, c.ay, 16, 16);
    auto b = parentAt(c.bx, c.by, 16, 16);
    auto maskA = attached<Mask>(*a);
    auto maskB = attached<Mask>(*b);
    auto boxA = attached<Hitbox>(*a, 16, 16);
    auto boxB = attached<Hitbox>(*b, 16, 16);
    EXPECT_EQ(maskA->collide(maskB.get()), c.hit) << "mask-mask";
    EXPECT_EQ(boxA->collide(boxB.get()), c.hit) << "hitbox-hitbox";
    EXPECT_EQ(boxA->collide(maskB.get()), c.hit) << "hitbox-mask";
    EXPECT_EQ(maskA->collide(boxB.get()), c.hit) << "mask-hitbox (the hitbox's test)";
    // The list takes its parent in the constructor, so the hitbox inside it needs no assignTo of
    // its own.
    auto listB = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{std::make_shared<Hitbox>(16, 16)},
                                            b.get());
    EXPECT_EQ(boxA->collide(listB.get()), c.hit) << "hitbox-list";
    EXPECT_EQ(maskA->collide(listB.get()), c.hit) << "mask-list";
  }
}

// Each class's tests, by the class name of the other mask: Mask has Mask and Masklist, Hitbox adds
// Hitbox, Grid and Pixelmask add Pixelmask, and Masklist has what Hitbox built.
TEST_F(MaskTest, EachClassHasTheTestsOfItsConstructors) {
  auto parent = parentAt(0, 0, 16, 16);
  auto picture = std::make_shared<platform::BitmapData>(4, 4);
  struct Case {
    const char* what;
    std::shared_ptr<Mask> mask;
    std::vector<std::string> names;
  };
  const std::string mask = Mask::kMaskClass, hitbox = Mask::kHitboxClass, list = Mask::kMasklistClass,
                    pixels = Mask::kPixelmaskClass;
  // The order of the names matters as well as their presence, since the whole vector is compared
  // below. A test added to a class must be added here in the same place.
  const Case cases[] = {
      {"mask", std::make_shared<Mask>(), {mask, list}},
      {"hitbox", std::make_shared<Hitbox>(8, 8), {hitbox, mask, list}},
      {"grid", std::make_shared<Grid>(64, 64, 16, 16), {hitbox, mask, list, pixels}},
      {"pixel mask", std::make_shared<Pixelmask>(picture), {hitbox, mask, list, pixels}},
      {"mask list", std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{}, parent.get()), {hitbox, mask, list}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> names;
    for (const Mask::Check& check : c.mask->_check) names.emplace_back(check.className);
    EXPECT_EQ(names, c.names);
    for (const std::string& name : c.names) EXPECT_NE(c.mask->findCheck(name), nullptr) << name;
    // A class name without a test gives null, not some default test.
    EXPECT_EQ(c.mask->findCheck("com.kettrin.models.collision.Other"), nullptr);
  }
  // Built once for a class: two hitboxes hold the same tests, each run on the mask it is asked of.
  auto a = parentAt(0, 0, 16, 16), b = parentAt(40, 0, 16, 16);
  // near and other sit on the same parent and cover the same box, while far starts at x 40, beyond
  // their right edge at 16. Equal data pointers show the table is shared, and the differing
  // results show that sharing it does not mix up the masks.
  auto near = attached<Hitbox>(*a, 16, 16), far = attached<Hitbox>(*b, 16, 16), other = attached<Hitbox>(*a, 16, 16);
  EXPECT_EQ(near->_check.data(), far->_check.data());
  EXPECT_TRUE(near->collide(other.get()));
  EXPECT_FALSE(far->collide(other.get()));
}

TEST_F(MaskTest, HitboxOffsetsAndLastBounds) {
  auto a = parentAt(100, 50, 32, 32);
  auto b = parentAt(120, 50, 32, 32);
  auto inner = attached<Hitbox>(*a, 10, 10, 2, 3);  // covers (102, 53) to (112, 63)
  auto other = attached<Hitbox>(*b, 8, 8, 0, 4);    // covers (120, 54)
  // The first box ends at x 112 and the second starts at 120, so there is a gap of 8.
  EXPECT_FALSE(inner->collide(other.get()));
  EXPECT_EQ(inner->set_width(19), 19);  // now reaches 121
  EXPECT_TRUE(inner->collide(other.get()));
  // The bounds are in scene coordinates: parent 100, 50 plus offset 2, 3, with the new width of
  // 19. They belong to the last collide call, so they are read after it.
  EXPECT_EQ(inner->lastBounds, platform::Rectangle(102, 53, 19, 10));
  EXPECT_EQ(inner->lastCheckedMask, inner.get());
}

TEST_F(MaskTest, GridCellsByFloorAndClip) {
  // The terrain is 4 by 4 cells of 16. The two set cells cover x 0 to 16, y 0 to 16 and x 16 to
  // 32, y 32 to 48.
  auto terrain = parentAt(0, 0, 64, 64, 1);
  auto grid = attached<Grid>(*terrain, 64, 64, 16, 16);
  grid->setTile(0, 0);
  grid->setTile(1, 2);
  struct Case {
    const char* name;
    double x, y;
    int32_t w, h;
    bool hit;
  };
  // Cell numbers must be rounded down, not towards zero. A box from x -5 to -1 lies in column -1,
  // but -5 / 16 cut towards zero would give column 0 and a false hit. At the far side an edge
  // exactly on 16 still belongs to column 0, so a width of 16 misses the cell in column 1 and a
  // width of 17 hits it.
  const Case cases[] = {
      {"column 0 only", 0, 0, 16, 16, true},
      {"right edge on the boundary stays out of column 1", 0, 32, 16, 16, false},
      {"17 wide reaches column 1", 0, 32, 17, 16, true},
      {"left of the grid does not reach column 0", -5, 0, 4, 4, false},
      {"above the grid does not reach row 0", 0, -8, 8, 7, false},
      {"overlapping from the left reaches column 0", -5, 0, 10, 4, true},
      {"clear cell", 32, 32, 16, 16, false},
      {"beyond the grid", 200, 200, 16, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mover = parentAt(c.x, c.y, c.w, c.h);
    auto box = attached<Hitbox>(*mover, c.w, c.h);
    // A plain mask has no size of its own and stands for the parent's whole box, so both
    // directions test the same rectangle.
    auto whole = attached<Mask>(*mover);
    EXPECT_EQ(box->collide(grid.get()), c.hit) << "hitbox against grid";
    EXPECT_EQ(grid->collide(whole.get()), c.hit) << "grid against the parent's box";
  }
  // The box covers x 20 to 30 and y 36 to 46, wholly inside the cell at column 1, row 2. The grid
  // records the bounds of that cell, not of the mover, and the box records the grid's group, 1.
  auto mover = parentAt(20, 36, 10, 10);
  auto box = attached<Hitbox>(*mover, 10, 10);
  ASSERT_TRUE(box->collide(grid.get()));
  EXPECT_EQ(grid->lastBounds, platform::Rectangle(16, 32, 16, 16));
  EXPECT_EQ(box->lastColID, 1);
}

TEST_F(MaskTest, GridCellsAndSizes) {
  // 568 / 16 is 35.5, and the half column is dropped; 320 / 16 is exactly 20.
  Grid grid(568, 320, 16, 16);
  EXPECT_EQ(grid.columns, 35);
  EXPECT_EQ(grid.rows, 20);
  EXPECT_EQ(grid.groupID, 1);
  EXPECT_FALSE(grid.getTile(3, 3));  // a row never set
  // Column, row, then width and height in cells: this fills columns 2 and 3 of rows 3 and 4, so
  // column 4 stays clear.
  grid.setRect(2, 3, 2, 2, true);
  for (auto [c, r] : {std::pair{2, 3}, {3, 3}, {2, 4}, {3, 4}}) EXPECT_TRUE(grid.getTile(c, r));
  EXPECT_FALSE(grid.getTile(4, 3));
  // A width of 0 fills no cell, whatever the height.
  grid.setRect(10, 10, 0, 3, true);
  EXPECT_FALSE(grid.getTile(10, 10));
  // Cells outside the grid are ignored on writing and read as clear. Column 35 is one past the
  // last, since columns run from 0 to 34.
  grid.setTile(-1, 0);
  grid.setTile(35, 0);
  EXPECT_FALSE(grid.getTile(-1, 0));
  grid.clearRect(2, 3, 1, 1);
  EXPECT_FALSE(grid.getTile(2, 3));
  EXPECT_TRUE(grid.getTile(3, 3));
  // Each case has exactly one zero among the four sizes, so each size is shown to be checked by
  // itself.
  for (auto [w, h, tw, th] : {std::tuple{0, 10, 1, 1}, {10, 0, 1, 1}, {10, 10, 0, 1}, {10, 10, 1, 0}}) {
    try {
      Grid bad(w, h, tw, th);
      // Reached only if the constructor did not throw; without it a missing error would pass
      // unnoticed.
      ADD_FAILURE() << "no error for a zero size";
    } catch (const platform::Error& e) {
      EXPECT_STREQ(e.what(), "Illegal Grid, sizes cannot be 0.");
    }
  }
}

TEST_F(MaskTest, PixelmasksNeverCollideAndGridsSayWhy) {
  // Both parents cover the same square, so the boxes surely overlap and a result of false can come
  // only from the rule for pixel masks.
  auto a = parentAt(0, 0, 16, 16);
  auto b = parentAt(0, 0, 16, 16);
  auto pixels = attached<Pixelmask>(*a, std::make_shared<platform::BitmapData>(16, 16, true, 0xFFFFFFFFu));
  // The width is taken from the bitmap.
  EXPECT_EQ(pixels->_width, 16);
  auto box = attached<Hitbox>(*b, 16, 16);
  auto other = attached<Pixelmask>(*b, std::make_shared<platform::BitmapData>(4, 4, true, 0xFFFFFFFFu));
  EXPECT_FALSE(pixels->collide(box.get()));
  EXPECT_FALSE(box->collide(pixels.get()));
  EXPECT_FALSE(pixels->collide(other.get()));

  std::vector<std::string> lines;
  // The sink writes into a local vector, so it has to be removed before that vector goes out of
  // scope. The collisions above ran before it was set and are not counted.
  platform::log::setSink([&](const std::string& line, bool) { lines.push_back(line); });
  auto terrain = parentAt(0, 0, 64, 64, 1);
  auto grid = attached<Grid>(*terrain, 64, 64, 16, 16);
  grid->setTile(0, 0);
  EXPECT_FALSE(grid->collide(pixels.get()));
  // Removed before the ASSERT, which returns from the test at once when it fails and would leave
  // the sink pointing at a dead vector.
  platform::log::setSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  // The line says what this engine does, and nothing else.
  EXPECT_NE(lines[0].find("Pixel masks never collide on this platform: a grid tested against a pixel mask reports no "
                          "collision."),
            std::string::npos)
      << lines[0];

  try {
    Pixelmask bad(nullptr);
    ADD_FAILURE() << "no error for a missing image";
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "Invalid Pixelmask source image.");
  }
}

TEST_F(MaskTest, MaskWithoutParentThrows) {
  Mask lonely;
  auto b = parentAt(0, 0, 16, 16);
  auto other = attached<Mask>(*b);
  try {
    lonely.collide(other.get());
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "Mask must be attached to a parent Entity");
  }
}

TEST_F(MaskTest, MasklistBoxFollowsItsMembers) {
  auto a = parentAt(0, 0, 32, 40);
  // The first box spans 0 to 10 on both axes, the second x 20 to 24 and y 5 to 35. The smallest
  // box around both is 24 wide and 35 high.
  auto first = std::make_shared<Hitbox>(10, 10, 0, 0);
  auto second = std::make_shared<Hitbox>(4, 30, 20, 5);
  auto list = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{first, second}, a.get());
  EXPECT_EQ((std::vector<int32_t>{list->_x, list->_y, list->_width, list->_height}),
            (std::vector<int32_t>{0, 0, 24, 35}));
  // The list's constructor gives each member its parent and a link back to the list; that link is
  // how a later change of size finds its way up.
  EXPECT_EQ(first->parent, a.get());
  EXPECT_EQ(first->list, list.get());

  // A change inside reaches every enclosing list.
  auto outer = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{list}, a.get());
  // The second box now reaches 20 + 10 = 30. Neither list is told directly: the setter passes the
  // change to the inner list, and from there it goes to the outer one.
  second->set_width(10);
  EXPECT_EQ(list->_width, 30);
  EXPECT_EQ(outer->_width, 30);

  // With no member to shrink it, the box stays inside out, with a far position and negative sizes.
  // Code that reads a list's box has to allow for this.
  Masklist empty({}, a.get());
  EXPECT_EQ((std::vector<int32_t>{empty._x, empty._y, empty._width, empty._height}),
            (std::vector<int32_t>{100000, 100000, -100000, -100000}));
  EXPECT_FALSE(empty.solid);
  EXPECT_EQ(empty.getMask(0), nullptr);
}

TEST_F(MaskTest, MasklistMembership) {
  auto a = parentAt(0, 0, 32, 32, 2);
  // The inherited group is settled when the member joins the list, from the parent actor's group,
  // which is 2 here.
  auto inherit = std::make_shared<Hitbox>(4, 4, 0, 0, false, GameModel::INHERIT_ID);
  auto b = std::make_shared<Hitbox>(4, 4, 8, 0);
  auto c = std::make_shared<Hitbox>(4, 4, 16, 0);
  Masklist list({inherit, b, c}, a.get());
  EXPECT_EQ(inherit->groupID, 2) << "a member of group -1000 takes its parent's group";
  EXPECT_TRUE(list.solid);
  // A negative index gives null, while one past the end wraps round.
  EXPECT_EQ(list.getMask(-1), nullptr);
  EXPECT_EQ(list.getMask(4), b.get());  // 4 modulo 3

  // remove cuts both links of a member, to the list and to the parent. It returns the mask it was
  // given even when that mask was not in the list, so the result does not tell whether anything
  // was removed.
  EXPECT_EQ(list.remove(b.get()), b.get());
  EXPECT_EQ(b->list, nullptr);
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(list.get_count(), 2);
  EXPECT_EQ(list.remove(b.get()), b.get()) << "not a member: unchanged";
  EXPECT_EQ(list.get_count(), 2);

  // With b gone the list holds inherit and c, so index 1 is c. Here only the link to the list is
  // cut.
  list.removeAt(1);
  EXPECT_EQ(c->list, nullptr);
  EXPECT_EQ(c->parent, a.get()) << "removeAt keeps the parent";
  list.removeAll();
  EXPECT_EQ(list.get_count(), 0);
  EXPECT_EQ(inherit->parent, a.get());
}

TEST_F(MaskTest, MasklistFiltersByCollisionMapExceptForRegions) {
  auto player = parentAt(0, 0, 16, 16, 0);
  auto other = parentAt(8, 0, 16, 16, 2);
  // The boxes cover x 0 to 16 and 8 to 24, so they overlap throughout and only the group filter
  // decides each result.
  auto list = std::make_shared<Masklist>(std::vector<std::shared_ptr<Mask>>{std::make_shared<Hitbox>(16, 16, 0, 0,
                                                                                                     true, 0)},
                                         player.get());
  auto target = attached<Hitbox>(*other, 16, 16, 0, 0, true, 2);
  EXPECT_FALSE(list->collide(target.get())) << "groups 0 and 2 do not collide";
  // The group is changed on the mask while its actor stays in group 2; the filter goes by the
  // mask's own group.
  target->groupID = 3;
  EXPECT_TRUE(list->collide(target.get()));
  EXPECT_EQ(list->lastColID, 3);
  EXPECT_EQ(list->lastCheckedMask, list->getMask(0));
  target->groupID = GameModel::REGION_ID;
  EXPECT_TRUE(list->collide(target.get())) << "regions are not filtered";
  // The map has rows 0 to 3 only, so 99 must be caught before it is used as an index.
  target->groupID = 99;
  EXPECT_FALSE(list->collide(target.get())) << "a group outside the map collides with nothing";
}

TEST_F(MaskTest, TwoListsRecordTheirHittingMembers) {
  auto a = parentAt(0, 0, 32, 32, 3);
  auto b = parentAt(20, 0, 32, 32, 3);
  auto a1 = std::make_shared<Hitbox>(8, 8, 0, 0, true, 3);
  auto a2 = std::make_shared<Hitbox>(8, 8, 24, 0, true, 3);  // reaches x 32
  auto b1 = std::make_shared<Hitbox>(8, 8, 0, 0, true, 3);   // at x 20..28
  // a1 covers x 0 to 8 and misses b1; a2 covers 24 to 32 and overlaps it from 24 to 28. The hit is
  // therefore found only at the second member, and that one must be recorded. Each list also
  // records its own side of the pair, so a caller can ask either.
  Masklist listA({a1, a2}, a.get());
  Masklist listB({b1}, b.get());
  ASSERT_TRUE(listA.collide(&listB));
  EXPECT_EQ(listA.lastCheckedMask, a2.get());
  EXPECT_EQ(listB.lastCheckedMask, b1.get());
  EXPECT_EQ(listB.lastBounds, platform::Rectangle(20, 0, 8, 8));
}

TEST_F(MaskTest, ProjectionAndInfoPool) {
  auto a = parentAt(0, 0, 10, 20);
  // The box is 10 wide and its origin lies 2 to the right of its centre, where the offset is
  // measured from. Along the x axis the projection runs from the origin, hence 0 - 2 = -2 to 10 -
  // 2 = 8; the height plays no part.
  a->currOffset = platform::Point(2, 0);
  Mask m;
  m.assignTo(a.get());
  CollisionInfo info;
  m.projectMask(platform::Point(1, 0), info);
  EXPECT_EQ(info.min, -2);
  EXPECT_EQ(info.max, 8);

  // Resets the pool first, so records left by an earlier test cannot be handed out here.
  CollisionInfo::resetStatics();
  auto fresh = CollisionInfo::getCollisionInfo();
  EXPECT_TRUE(fresh->solidCollision);
  fresh->max = 5;
  // The plain pointer is kept only to compare addresses, since recycle takes over the ownership.
  CollisionInfo* raw = fresh.get();
  CollisionInfo::recycle(std::move(fresh));
  auto again = CollisionInfo::getCollisionInfo();
  EXPECT_EQ(again.get(), raw);
  // Fields are not cleared on reuse, so whoever takes a record must set those it relies on.
  EXPECT_EQ(again->max, 5) << "a pooled record comes back as it was";
}

}  // namespace
