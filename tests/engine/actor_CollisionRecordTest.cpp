// Collision records and points: the pools, mirroring, responses and the pre-solve hook.
#include <gtest/gtest.h>

#include <memory>

#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/actor/Group.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"
#include "physics/dynamics/contacts/KpContact.h"

using kettrin::models::actor::Collision;
using kettrin::models::actor::CollisionPoint;
using kettrin::models::actor::Group;

namespace {

// Checks collision records and points on their own, with a small physics world only for the
// pre-solve hook. Records and points come from static pools and responses sit in a static table,
// so state would pass from one test to the next; the fixture resets both classes before and after
// each test. The tests follow a record from get through recycle, into its mirrored twin made by
// switchData, and down to the point list that the two share. Raw addresses tell a reused object
// from a new one.
class CollisionRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Collision::resetStatics();
    CollisionPoint::resetStatics();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(CollisionRecordTest, PoolHandsBackRecycledRecordsCleared) {
  auto fresh = Collision::get();
  EXPECT_FALSE(fresh->thisFromTop);
  EXPECT_TRUE(fresh->points->empty());
  fresh->thisFromTop = true;
  fresh->groupA = 7;
  fresh->bounds = platform::Rectangle(1, 2, 3, 4);
  fresh->points->push_back(CollisionPoint::get(1, 1, 0, 1));
  Collision* raw = fresh.get();
  Collision::recycle(fresh);
  // The local handle has to go before the next get, because a record that is still held elsewhere
  // is not handed out again.
  fresh.reset();
  auto again = Collision::get();
  EXPECT_EQ(again.get(), raw);
  EXPECT_FALSE(again->thisFromTop);
  EXPECT_EQ(again->groupA, 7) << "clear keeps the group numbers";
  EXPECT_EQ(again->bounds, platform::Rectangle(0, 0, 0, 0));
  EXPECT_TRUE(again->points->empty());
  EXPECT_TRUE(CollisionPoint::freedCollisionPoints.empty()) << "clear drops points without pooling them";
}

// Recycling clears a record at once, but whether it can be reused depends on who still holds it.
TEST_F(CollisionRecordTest, RecordKeptByAListenerIsNotReused) {
  auto record = Collision::get();
  std::shared_ptr<Collision> kept = record;  // a listener holds on to it
  record->thisFromLeft = true;
  Collision::recycle(record);
  record.reset();
  auto next = Collision::get();
  EXPECT_NE(next.get(), kept.get());
  EXPECT_FALSE(kept->thisFromLeft) << "recycling cleared it, but nothing reuses it while held";
  // The flag is set again after recycling, so a later get that took or cleared this record would
  // show in the last check.
  kept->thisFromLeft = true;
  auto another = Collision::get();
  EXPECT_NE(another.get(), kept.get());
  EXPECT_TRUE(kept->thisFromLeft);
}

TEST_F(CollisionRecordTest, SwitchDataMirrorsAndLinks) {
  Collision original;
  // Without a target there is nothing to fill, so the call gives null back. It works even for a
  // record on the stack, which no shared_ptr owns.
  EXPECT_EQ(original.switchData(nullptr), nullptr);
  auto a = std::make_shared<Collision>();
  a->thisFromTop = true;
  a->otherFromBottom = true;
  a->thisCollidedWithTile = true;
  a->otherCollidedWithSensor = true;
  a->groupA = 3;
  a->groupB = 4;
  a->solidCollision = true;
  a->points->push_back(CollisionPoint::get(1, 2, 0, 1));
  auto mirror = std::make_shared<Collision>();
  // These two are set beforehand to show that switchData leaves the target's own bounds and remove
  // flag alone.
  mirror->bounds = platform::Rectangle(9, 9, 9, 9);
  mirror->remove = true;
  EXPECT_EQ(a->switchData(mirror.get()), mirror.get());
  EXPECT_TRUE(mirror->otherFromTop);
  EXPECT_TRUE(mirror->thisFromBottom);
  EXPECT_TRUE(mirror->otherCollidedWithTile);
  EXPECT_TRUE(mirror->thisCollidedWithSensor);
  EXPECT_FALSE(mirror->thisFromTop);
  EXPECT_EQ(mirror->points, a->points) << "the point list is shared";
  // The this and other flags trade places, but groupA is copied straight across: it stays 3 and
  // does not become 4.
  EXPECT_EQ(mirror->groupA, 3);
  EXPECT_TRUE(mirror->solidCollision);
  EXPECT_EQ(mirror->bounds, platform::Rectangle(9, 9, 9, 9));
  EXPECT_TRUE(mirror->remove);
  // The links are weak in both directions, so a linked pair does not keep itself alive.
  EXPECT_EQ(mirror->linkedCollision.lock(), a);
  EXPECT_EQ(a->linkedCollision.lock(), mirror);
  mirror.reset();
  EXPECT_TRUE(a->linkedCollision.expired()) << "a dropped mirror reads as gone, not dangling";
}

// The storage of a gone record's points serves later records: each must still start with a
// list of its own, empty, and never the list a living mirror holds.
TEST_F(CollisionRecordTest, ARecordMadeAfterOthersAreGoneHasAnEmptyListOfItsOwn) {
  {
    // The inner scope ends this record, and with it the last hold on its two points, before the
    // next record is made.
    auto gone = std::make_shared<Collision>();
    gone->reservePoints(2);
    gone->points->push_back(CollisionPoint::get(1, 2, 0, 1));
    gone->points->push_back(CollisionPoint::get(3, 4, 0, 1));
  }
  auto next = std::make_shared<Collision>();
  EXPECT_TRUE(next->points->empty()) << "a new record starts with no points";
  next->reservePoints(2);
  EXPECT_TRUE(next->points->empty()) << "room for points is no points";
  EXPECT_GE(next->points->capacity(), 2u);
  next->points->push_back(CollisionPoint::get(8, 9, 1, 0));
  ASSERT_EQ(next->points->size(), 1u);
  EXPECT_EQ(next->points->front()->x, 8);

  auto a = std::make_shared<Collision>();
  a->points->push_back(CollisionPoint::get(5, 6, 0, -1));
  auto mirror = std::make_shared<Collision>();
  a->switchData(mirror.get());
  a.reset();  // the list lives on with the mirror
  // Each later record dies at the end of its round, so its storage can serve the next one. The
  // mirror's list is still in use and must not turn up among them.
  for (int i = 0; i < 3; ++i) {
    auto later = std::make_shared<Collision>();
    later->reservePoints(1);
    EXPECT_NE(later->points, mirror->points);
    EXPECT_TRUE(later->points->empty());
    later->points->push_back(CollisionPoint::get(7, 8, 1, 0));
  }
  // Room is only taken into an empty list: points already there stay.
  mirror->reservePoints(4);
  ASSERT_EQ(mirror->points->size(), 1u);
  ASSERT_EQ(mirror->points->size(), 1u) << "the mirror's points are its own";
  EXPECT_EQ(mirror->points->front()->x, 5);
  EXPECT_EQ(mirror->points->front()->normalY, -1);

  // A mirror cleared while its original lives gets a list of its own, empty, not a spare one
  // that another record still uses.
  auto original = std::make_shared<Collision>();
  original->points->push_back(CollisionPoint::get(9, 9, 0, 1));
  auto other = std::make_shared<Collision>();
  original->switchData(other.get());
  // Clearing has to detach the mirror from the shared list. Emptying that list in place would also
  // take the point from the other record, which must still count 1.
  other->clear();
  EXPECT_NE(other->points, original->points);
  EXPECT_TRUE(other->points->empty());
  EXPECT_EQ(original->points->size(), 1u);
}

TEST_F(CollisionRecordTest, PointPoolIsLastInFirstOut) {
  auto p = CollisionPoint::get(1, 2, 3, 4);
  // The address outlives the handle, so it can prove that the second get returned the freed object
  // with new values.
  CollisionPoint* raw = p.get();
  CollisionPoint::free(p);
  auto q = CollisionPoint::get(5, 6, 7, 8);
  EXPECT_EQ(q.get(), raw);
  EXPECT_EQ(q->x, 5);
  EXPECT_EQ(q->normalY, 8);
}

TEST_F(CollisionRecordTest, ResponsesAreStoredBothWays) {
  Group enemies(4, "Enemies");
  Group players(0, "Players");
  Collision::addResponse(platform::Value(&enemies), platform::Value(&players), "sensor");
  EXPECT_EQ(Collision::collisionResponses[4][0], "sensor");
  EXPECT_EQ(Collision::collisionResponses[0][4], "sensor");
  // Naming the groups in reverse order replaces the earlier entry, because a pair has one response
  // stored under both orders.
  Collision::addResponse(platform::Value(&players), platform::Value(&enemies), "solid");
  EXPECT_EQ(Collision::collisionResponses[4][0], "solid");
  // A plain number wrapped in a Value is not a Group, so its side is filed under -1, not under 7.
  Collision::addResponse(platform::Value(7), platform::Value(&players), "sensor");
  EXPECT_EQ(Collision::collisionResponses[-1][0], "sensor");
  EXPECT_EQ(enemies.toString(), "[Group 4,Enemies]");
}

// Two overlapping boxes in groups 1 and 2 have a touching contact after one step.
struct TouchingPair {
  physics::KpVec2 gravity{0, 0};
  physics::KpWorld world{gravity, false};
  physics::KpContact* contact = nullptr;
  // Four by four entries, all true, so groups 1 and 2 are within range and may collide.
  physics::KpContactFilter::CollisionMap everything{4, std::vector<bool>(4, true)};
  TouchingPair() {
    physics::KpContactFilter::setCollisionMap(&everything);
    physics::KpPolygonShape box;
    box.setAsBox(1, 1);
    for (int i = 0; i < 2; ++i) {
      physics::KpBodyDef def;
      def.type = physics::KpBody::kp_dynamicBody;
      // The centres are 1.5 apart and the half-width is 1: the boxes cover -1 to 1 and 0.5 to 2.5
      // and overlap by 0.5.
      def.position = physics::KpVec2(i * 1.5, 0);
      def.groupID = i + 1;
      physics::KpBody* b = world.createBody(def);
      physics::KpFixtureDef fd;
      fd.shape = &box;
      fd.density = 1;
      b->createFixture(fd);
    }
    world.step(0.01, 3, 3);
    contact = world.getContactList();
  }
  // The filter holds a static pointer to this object's map, so it must be cleared before the map
  // is destroyed.
  ~TouchingPair() { physics::KpContactFilter::setCollisionMap(nullptr); }
};

TEST_F(CollisionRecordTest, PreSolveDisablesSensorPairsOnly) {
  struct Case {
    const char* name;
    int32_t from, to;
    const char* response;
    bool enabled;
  };
  // The pair is always in groups 1 and 2. The first case files its response under 5 and 6, so the
  // lookup for group 1 finds nothing and the contact stays enabled.
  const Case cases[] = {{"no map for the first group", 5, 6, "sensor", true},
                        {"sensor", 1, 2, "sensor", false},
                        {"other response", 1, 2, "solid", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset, the response stored by one round would still be there in the next.
    Collision::resetStatics();
    Collision::addResponse(c.from, c.to, c.response);
    TouchingPair pair;
    ASSERT_NE(pair.contact, nullptr);
    // Enabled beforehand, so a disabled contact afterwards can only be the work of preSolve.
    pair.contact->setEnabled(true);
    Collision::preSolve(pair.contact, nullptr);
    EXPECT_EQ(pair.contact->isEnabled(), c.enabled);
  }
}

}  // namespace
