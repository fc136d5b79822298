// Actor types: body definitions from the record, the gravity rule, behaviour placements with
// their values and the event script, and graphics through the sprite, also when the sprite ID
// names something that is not a sprite.
#include <gtest/gtest.h>

#include "engine/io/ActorTypeReader.h"
#include "engine/io/mbs/Typedefs.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Sprite.h"
#include "mbs/io/MbsReader.h"
#include "physics/dynamics/KpBody.h"
#include "res_Support.h"
#include "tools/mbswriter/MbsWriter.h"

using namespace kettrin;
using namespace kettrin::io::mbs;
using kettrin::models::actor::ActorType;
using kettrin::models::actor::Sprite;
using physics::KpBody;
using res_test::ResourceTest;

namespace {

class ActorTypeTest : public ResourceTest {
 protected:
  ActorType* type(int32_t id) { return dynamic_cast<ActorType*>(Data::get()->resources->get(id).get()); }
};

// An actor type record of the given body type, gravity flag and event script, read back.
std::shared_ptr<ActorType> readType(int32_t bodyType, bool ignoreGravity, int32_t eventID) {
  auto w = MbsWriter::create(Typedefs::get());
  MbsActorType t(w);
  t.allocateNew();
  t.setId(7);
  t.setName("T");
  t.setBodyType(bodyType);
  t.setIgnoreGravity(ignoreGravity);
  t.setEventSnippetID(eventID);
  t.createSnippets(0);
  w->setRoot(t);
  auto r = MbsReader::create(Typedefs::get(), false, true);
  r->readData(w->toBytes(), "type.mbs");
  io::ActorTypeReader reader;
  return std::dynamic_pointer_cast<ActorType>(reader.read(r->getRoot()));
}

}  // namespace

TEST_F(ActorTypeTest, BodyDefinitionFromTheRecord) {
  ActorType* hero = type(Ids::HERO_TYPE);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->toString(), "Hero");
  EXPECT_EQ(hero->sID, "20,Hero");
  EXPECT_EQ(hero->spriteID, Ids::HERO_SPRITE);
  EXPECT_EQ(hero->groupID, 0);
  EXPECT_EQ(hero->physicsMode, 0);
  EXPECT_TRUE(hero->pausable);
  EXPECT_TRUE(hero->autoScale);
  EXPECT_FALSE(hero->ignoreGravity);
  const auto& def = *hero->bodyDef;
  EXPECT_EQ(def.type, KpBody::kp_dynamicBody);
  EXPECT_TRUE(def.fixedRotation);
  EXPECT_TRUE(def.bullet);
  EXPECT_FALSE(def.allowSleep);
  EXPECT_TRUE(def.awake);
  EXPECT_TRUE(def.active);
  EXPECT_EQ(def.friction, 0.5);
  EXPECT_EQ(def.bounciness, 0.25);
  EXPECT_EQ(def.mass, 2);
  EXPECT_EQ(def.aMass, 3);
  EXPECT_FLOAT_EQ(def.linearDamping, 0.1f);
  EXPECT_FLOAT_EQ(def.angularDamping, 0.2f);
  EXPECT_EQ(def.groupID, 3);

  ActorType* coin = type(Ids::COIN_TYPE);
  EXPECT_EQ(coin->physicsMode, 1);
  EXPECT_EQ(coin->groupID, 5);
}

TEST_F(ActorTypeTest, BodyTypesAndGravity) {
  struct Case {
    int32_t stored;
    int32_t body;
    bool typeIgnoresGravity;
  } cases[] = {{0, KpBody::kp_staticBody, true},   {1, KpBody::kp_kinematicBody, true},
               {2, KpBody::kp_dynamicBody, false}, {3, KpBody::kp_dynamicBody, false},
               {-1, KpBody::kp_dynamicBody, false}};
  for (const auto& c : cases) {
    auto t = readType(c.stored, false, -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bodyDef->type, c.body) << c.stored;
    EXPECT_EQ(t->ignoreGravity, c.typeIgnoresGravity) << c.stored;
    // The body definition keeps the record's own flag.
    EXPECT_FALSE(t->bodyDef->ignoreGravity) << c.stored;
  }
  EXPECT_TRUE(readType(2, true, -1)->ignoreGravity);
  EXPECT_TRUE(readType(2, true, -1)->bodyDef->ignoreGravity);
}

TEST_F(ActorTypeTest, PlacementsWithTheirValuesAndTheEventScript) {
  const auto& b = *type(Ids::HERO_TYPE)->behaviorValues;
  // The disabled placement 101 is left out; the event script 102 comes last.
  EXPECT_EQ(b.keys(), (std::vector<std::string>{"100", "102"}));
  const auto& walking = **b.find("100");
  EXPECT_EQ(walking.behaviorID, Ids::WALKING_BEHAVIOR);
  EXPECT_TRUE(walking.enabled);
  const auto& v = walking.values;
  EXPECT_EQ(v.keys(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_TRUE(v.find("1")->isInt());
  EXPECT_EQ(v.find("1")->intValue(), 250);
  EXPECT_TRUE(v.find("2")->isFloat());
  EXPECT_EQ(v.find("2")->floatValue(), 3.5);
  EXPECT_EQ(v.find("3")->text(), "hello");
  EXPECT_EQ(v.find("4")->boolValue(), true);
  EXPECT_EQ(v.find("5")->toString(), "[1,a,true]");
  ASSERT_TRUE(v.find("6")->isMap());
  EXPECT_EQ(v.find("6")->map()->find("keys")->map()->find("more")->toString(), "[1,two]");
  // A "list" whose stored list is not a dynamic list gives null.
  EXPECT_TRUE(v.find("7")->isNull());

  const auto& events = **b.find("102");
  EXPECT_EQ(events.behaviorID, Ids::EVENTS_BEHAVIOR);
  EXPECT_TRUE(events.enabled);
  EXPECT_EQ(events.values.size(), 0u);

  EXPECT_EQ(type(Ids::COIN_TYPE)->behaviorValues->size(), 0u);
  auto t = readType(2, false, 12);
  EXPECT_EQ(t->behaviorValues->keys(), (std::vector<std::string>{"12"}));
}

TEST_F(ActorTypeTest, GraphicsAreTheSpritesAndABadSpriteIdGivesNone) {
  // The coin type's atlas is not active: its sprite's frames load only through the type.
  ActorType* coin = type(Ids::COIN_TYPE);
  coin->loadGraphics();
  EXPECT_TRUE(log.has("sprite-11-0.png"));
  ASSERT_NE(coin->getSprite(), nullptr);
  EXPECT_EQ(coin->getSprite()->ID, Ids::COIN_SPRITE);

  // Sprite ID 20 is the hero actor type: logged, no graphics, no recursion.
  ActorType* broken = type(Ids::BROKEN_TYPE);
  EXPECT_EQ(broken->getSprite(), nullptr);
  broken->loadGraphics();
  broken->unloadGraphics();
  broken->reloadGraphics(-1);
  EXPECT_TRUE(log.has("Actor type Broken: resource 20 (Hero) is not a sprite"));

  // A type that names itself.
  broken->spriteID = Ids::BROKEN_TYPE;
  EXPECT_EQ(broken->getSprite(), nullptr);
  EXPECT_TRUE(log.has("names itself"));
  broken->spriteID = 4242;
  EXPECT_EQ(broken->getSprite(), nullptr);
  EXPECT_TRUE(log.has("resource 4242 does not exist"));
}
