// The contact filter by collision groups and the listener's actor and region bookkeeping.
#include <gtest/gtest.h>

#include "dynamics_support.h"
#include "physics/dynamics/KpContactFilter.h"
#include "physics/dynamics/KpContactListener.h"
#include "physics/dynamics/contacts/KpContactFactory.h"

namespace physics {
namespace {

using testing::FakeActor;
using testing::TestWorld;

// Checks which group pairs the default contact filter lets through, then drives the default
// contact listener with real contacts and looks at what it wrote into fake actors. The listener
// tests build overlapping boxes, let the contact manager begin the contact, and then end it by
// hand through endContact. Keys tie the two halves together: a contact gets one when it begins,
// and the actors' tables are filled and emptied under it. The key counter, the collision map and
// the sensor response test are static, so a value set in one test lasts until something sets it
// again.
struct GroupCase {
  int32_t fixtureA, bodyA, fixtureB, bodyB;
  bool collide;
};

TEST(KpContactFilterTest, CollisionGroupTable) {
  // The world has already installed its map by address, so changing t.map below changes what the
  // filter reads.
  TestWorld t;
  // Ten groups; 3 collides with 3 and 5 with 2 only.
  t.map.assign(10, std::vector<bool>(10, false));
  t.map[3][3] = true;
  // Both directions are filled in, so the order of the two fixtures does not matter for this pair.
  t.map[5][2] = t.map[2][5] = true;
  // A fixture group of -1000 falls back to the body's group: the third row becomes 5 against 2 and
  // collides, while the fourth keeps the fixture's own 4 and does not. Group 99 lies beyond the
  // ten rows of the map and must give an answer without indexing it. The rows with -2 pass even
  // against 99, but not against 1 or -1.
  const GroupCase cases[] = {
      {3, 3, 3, 3, true},        {3, 3, 2, 3, false},       {-1000, 5, 2, 3, true},  {4, 5, 2, 3, false},
      {-1, 3, -2, 3, false},     {-2, 3, 1, 3, false},      {-2, 3, 0, 3, true},     {-2, 3, -2, 3, true},
      {-2, 3, 99, 3, true},      {99, 3, 3, 3, false},      {3, 3, 99, 3, false},    {-3, 3, 3, 3, false},
      {-1000, -1, 3, 3, false},  {-1000, -2, 1, 3, false},  {-1000, 3, -1000, 3, true},
  };
  // One pair of fixtures serves all rows, since the filter reads the groups at the time of the
  // call.
  KpBody* a = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpBody* b = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpFixture* fa = t.box(a, 1, 1);
  KpFixture* fb = t.box(b, 1, 1);
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fixtureA << "/" << c.bodyA << " vs " << c.fixtureB << "/" << c.bodyB);
    fa->groupID = c.fixtureA;
    a->groupID = c.bodyA;
    fb->groupID = c.fixtureB;
    b->groupID = c.bodyB;
    EXPECT_EQ(KpContactFilter::kp_defaultFilter.shouldCollide(fa, fb), c.collide);
  }
  EXPECT_TRUE(KpContactFilter::kp_defaultFilter.rayCollide(nullptr, fa));
}

TEST(KpContactFilterTest, WithoutAMapOnlyRegionsCollide) {
  TestWorld t;
  // No cleanup is needed: the destructor of t puts back the map that was set before it.
  KpContactFilter::setCollisionMap(nullptr);
  KpBody* a = t.body(KpBody::kp_dynamicBody, 0, 0);
  KpFixture* fa = t.box(a, 1, 1);
  KpFixture* fb = t.box(t.body(KpBody::kp_dynamicBody, 0, 0), 1, 1);
  EXPECT_FALSE(KpContactFilter::kp_defaultFilter.shouldCollide(fa, fb));
  // A -2 on one side is enough, even though the other fixture keeps group 3.
  fb->groupID = -2;
  EXPECT_TRUE(KpContactFilter::kp_defaultFilter.shouldCollide(fa, fb));
}

// Two touching fixtures whose actors the test chooses; the contact is stepped into touching.
class ListenerTest : public ::testing::Test {
 protected:
  // The boxes are 1 high and their centres 0.5 apart, so they overlap by half. findNewContacts
  // creates the contact and collide then finds it touching, which makes the listener record it.
  // The upper body is new and has just this one contact, so the head of its list is the right one.
  // A test that calls this twice passes another bx to keep the pairs apart.
  KpContact* touch(FakeActor* a, FakeActor* b, double bx = 0) {
    KpBody* ba = t.body(KpBody::kp_dynamicBody, bx, 0);
    KpBody* bb = t.body(KpBody::kp_dynamicBody, bx, 0.5);
    t.box(ba, 0.5, 0.5, 1, 0.2, a);
    t.box(bb, 0.5, 0.5, 1, 0.2, b);
    t.world.m_contactManager.findNewContacts();
    KpContact* c = bb->getContactList()->contact;
    t.world.m_contactManager.collide();
    EXPECT_TRUE(c->isTouching());
    return c;
  }
  TestWorld t{0, 0};
  KpContactListener& listener = KpContactListener::kp_defaultListener;
};

TEST_F(ListenerTest, KeysCountUpAcrossContacts) {
  FakeActor a, b, c, d;
  // The counter is static and carries over from earlier tests, so the test fixes its start.
  KpContactListener::KEY_LOCK = 40;
  KpContact* first = touch(&a, &b);
  KpContact* second = touch(&c, &d, 10);
  EXPECT_EQ(first->key, 40);
  EXPECT_EQ(second->key, 41);
  EXPECT_EQ(KpContactListener::KEY_LOCK, 42);
}

TEST_F(ListenerTest, KeyCountStaysNonNegativeAfterTheLargestInt) {
  FakeActor a, b;
  KpContactListener::KEY_LOCK = std::numeric_limits<int32_t>::max();
  KpContact* c = touch(&a, &b);
  EXPECT_EQ(c->key, std::numeric_limits<int32_t>::max());
  // The largest int is still handed out as a key; the counter then restarts at 0 instead of
  // overflowing into negative keys.
  EXPECT_EQ(KpContactListener::KEY_LOCK, 0);
}

TEST_F(ListenerTest, TwoActorsRecordAndDropTheContact) {
  FakeActor a, b;
  KpContact* c = touch(&a, &b);
  const int32_t key = c->key;
  EXPECT_EQ(a.contacts.at(key), c);
  EXPECT_EQ(b.contacts.at(key), c);
  EXPECT_EQ(a.contactCount, 1);
  EXPECT_EQ(b.contactCount, 1);
  // Plants a collision record under the contact's key, to show that ending the contact also
  // removes it and lowers the count from 1 to 0.
  a.collisions[key] = 1;
  a.collisionsCount = 1;

  listener.endContact(c);
  EXPECT_TRUE(a.contacts.empty());
  EXPECT_EQ(a.contactCount, 0);
  EXPECT_EQ(b.contactCount, 0);
  EXPECT_TRUE(a.collisions.empty());
  EXPECT_EQ(a.collisionsCount, 0);

  // Ending the same contact again changes nothing.
  listener.endContact(c);
  EXPECT_EQ(a.contactCount, 0);
  EXPECT_EQ(b.contactCount, 0);
}

TEST_F(ListenerTest, ActorWithoutTablesAndFixtureWithoutActor) {
  FakeActor a, b;
  // An actor without tables gets nothing stored, and the other side must still be counted up and
  // down correctly.
  b.tables = false;
  KpContact* c = touch(&a, &b);
  EXPECT_EQ(a.contactCount, 1);
  EXPECT_TRUE(b.contacts.empty());
  listener.endContact(c);
  EXPECT_EQ(a.contactCount, 0);

  FakeActor x;
  // A fixture with no actor leaves just one side to update.
  KpContact* d = touch(&x, nullptr, 10);
  EXPECT_EQ(x.contactCount, 1);
  listener.endContact(d);
  EXPECT_EQ(x.contactCount, 0);
}

struct RegionPairCase {
  const char* name;
  FakeActor::Kind a, b;
  bool regionContact;
};

TEST_F(ListenerTest, ClassificationOfRegionContacts) {
  using K = FakeActor::Kind;
  const RegionPairCase cases[] = {
      {"actor in region", K::Ordinary, K::Region, true},
      {"region on actor", K::Region, K::Ordinary, true},
      {"region on terrain", K::Region, K::Terrain, false},
      {"two regions", K::Region, K::Region, false},
      {"actor on terrain", K::Ordinary, K::Terrain, false},
  };
  double x = 0;
  for (const RegionPairCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    FakeActor a(rc.a), b(rc.b);
    KpContact* c = touch(&a, &b, x);
    // Bodies of earlier rounds stay in the world, so each round is placed 10 units further on.
    x += 10;
    if (rc.regionContact) {
      // The table lists the region on either side, so it is picked by kind and not by position.
      FakeActor& region = rc.a == K::Region ? a : b;
      FakeActor& actor = rc.a == K::Region ? b : a;
      EXPECT_EQ(region.inside.size(), 1u);
      EXPECT_EQ(actor.regionContacts.size(), 1u);
      // A region contact goes into the region table and leaves the ordinary contact count alone.
      EXPECT_EQ(actor.contactCount, 0);
      listener.endContact(c);
      EXPECT_TRUE(region.inside.empty());
      EXPECT_TRUE(actor.regionContacts.empty());
    } else {
      // Pairs with terrain, and two regions together, are counted like ordinary contacts and put
      // no one inside.
      EXPECT_EQ(a.contactCount, 1);
      EXPECT_EQ(b.contactCount, 1);
      EXPECT_TRUE(a.inside.empty() && b.inside.empty());
      listener.endContact(c);
      EXPECT_EQ(a.contactCount, 0);
      EXPECT_EQ(b.contactCount, 0);
    }
  }
}

TEST_F(ListenerTest, ActorWithTwoFixturesLeavesTheRegionWithTheLastContact) {
  for (bool recycled : {false, true}) {
    SCOPED_TRACE(recycled ? "recycled" : "live");
    TestWorld w(0, 0);
    FakeActor region(FakeActor::Kind::Region), actor;
    KpBody* rb = w.body(KpBody::kp_staticBody, 0, 0);
    // The region is large enough to hold both of the actor's fixtures, which gives two contacts
    // for one actor.
    w.box(rb, 2, 2, 0, 0.2, &region);
    KpBody* ab = w.body(KpBody::kp_dynamicBody, 0, 0);
    w.box(ab, 0.5, 0.5, 1, 0.2, &actor);
    w.circle(ab, 0.5, 1, &actor);
    w.world.m_contactManager.findNewContacts();
    w.world.m_contactManager.collide();
    ASSERT_EQ(w.world.getContactCount(), 2);
    EXPECT_EQ(region.entered.size(), 1u);
    EXPECT_EQ(actor.regionContacts.size(), 2u);

    // The flag is set after both contacts have begun, so it affects the ending alone.
    actor.recycled = recycled;
    KpContactEdge* edge = ab->getContactList();
    listener.endContact(edge->contact);
    // A live actor still has its second contact and stays inside; a recycled one leaves with the
    // first ending.
    EXPECT_EQ(region.inside.empty(), recycled);
    // Ending by hand does not unlink the contact, so the next edge can still be followed.
    listener.endContact(edge->next->contact);
    EXPECT_TRUE(region.inside.empty());
  }
}

TEST_F(ListenerTest, PooledContactEndedByHandBeforeItBeginsChangesNothing) {
  FakeActor a, region(FakeActor::Kind::Region);
  KpContact* first = touch(&a, &region);
  ASSERT_EQ(region.inside.size(), 1u);
  // The engine ends the contact by hand (recycling the actor), then the manager destroys it.
  listener.endContact(first);
  t.world.m_contactManager.destroy(first);
  // Destroying a contact that was already ended must not report a second exit.
  ASSERT_EQ(region.left.size(), 1u);

  // A new actor-region pair close enough for a contact but not touching takes the pooled object.
  FakeActor c, region2(FakeActor::Kind::Region);
  KpBody* bc = t.body(KpBody::kp_dynamicBody, 10, 0);
  // The boxes are 0.05 apart: near enough for the broad phase to create a contact, too far to
  // touch.
  KpBody* br = t.body(KpBody::kp_dynamicBody, 10, 1.05);
  t.box(bc, 0.5, 0.5, 1, 0.2, &c);
  t.box(br, 0.5, 0.5, 1, 0.2, &region2);
  t.world.m_contactManager.findNewContacts();
  KpContact* second = bc->getContactList()->contact;
  // The same address proves that the pooled object was reused, which is what could carry over an
  // old key.
  ASSERT_EQ(second, first);
  t.world.m_contactManager.collide();
  ASSERT_FALSE(second->isTouching());
  EXPECT_EQ(second->key, KpContactListener::kNoKey);

  // Ending it by hand (the new actor is recycled) must not report an exit that never began.
  c.recycled = true;
  listener.endContact(second);
  EXPECT_TRUE(region2.left.empty());
  EXPECT_TRUE(region.left.size() == 1u);
}

TEST_F(ListenerTest, PreSolveDisablesSensorResponsePairsForOneStep) {
  FakeActor a, b;
  KpContact* c = touch(&a, &b);
  // The test set below accepts 4 and 7 in that order only, so the groups follow the contact's own
  // fixture order.
  c->getFixtureA()->getBody()->groupID = 4;
  c->getFixtureB()->getBody()->groupID = 7;
  KpContactListener::setSensorResponseTest([](int32_t gA, int32_t gB) { return gA == 4 && gB == 7; });
  listener.preSolve(c, nullptr);
  EXPECT_FALSE(c->isEnabled());
  c->update(&listener);  // enabled again, then the same pre-solve disables it
  EXPECT_FALSE(c->isEnabled());
  // The test function is static and would otherwise stay in force for later tests.
  KpContactListener::setSensorResponseTest(nullptr);
  c->update(&listener);
  EXPECT_TRUE(c->isEnabled());
}

}  // namespace
}  // namespace physics
