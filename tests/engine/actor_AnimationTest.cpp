// Animation switches with and without a shape change, the regions around them, mass kept,
// and the tweens: zero-length, on a paused actor, and flips of the body's shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actor_Fixture.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/models/Actor.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/Region.h"
#include "engine/models/actor/ActorTweenProperties.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/FixtureDef.h"
#include "engine/models/actor/Sprite.h"
#include "engine/utils/motion/TweenManager.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "platform/bitmap/BitmapData.h"

using kettrin::Engine;
using kettrin::models::Actor;
using kettrin::models::PhysicsMode;
using kettrin::models::Region;
using kettrin::models::actor::Animation;
using kettrin::models::actor::FixtureDef;
using kettrin::models::actor::FixtureDefMap;
using kettrin::models::actor::Sprite;
using kettrin::testing::ActorFixture;
using kettrin::utils::motion::TweenManager;

namespace {

// Builds a map with one box under key 0. The sizes are half extents, so boxShapes(1.5, 1) is 3
// wide and 2 high. Every call makes new objects, so two animations with equal boxes still hold
// different definitions.
std::shared_ptr<FixtureDefMap> boxShapes(double hw, double hh, bool sensor = false) {
  auto s = std::make_shared<physics::KpPolygonShape>();
  s->setAsBox(hw, hh);
  auto def = std::make_shared<FixtureDef>();
  def->own(s);
  def->density = 1;
  def->isSensor = sensor;
  def->groupID = -1000;
  auto map = std::make_shared<FixtureDefMap>();
  (*map)[0] = def;
  return map;
}

// A sprite of 20 x 20 animations: "a" and "b" share one box, "c" is larger, "s" is a sensor.
struct Shapes {
  Sprite sprite{1, -1, "shapes", 0, true};
  Shapes() {
    add(0, "a", boxShapes(1, 1));
    add(1, "b", boxShapes(1, 1));
    add(2, "c", boxShapes(1.5, 1));
    add(3, "s", boxShapes(1, 1, true));
  }
  // Each animation is given the address of this object's sprite, so a Shapes must stay where it
  // was constructed.
  void add(int32_t id, const std::string& name, std::shared_ptr<FixtureDefMap> shapes) {
    auto anim = std::make_shared<Animation>(id, name, &sprite, nullptr, shapes, false, false, 20, 20, 10, 10,
                                            std::vector<int32_t>{100}, 1, 1, 1);
    // The frame is sized in real pixels from Engine::SCALE as it stands now, so that scale must be
    // set before a Shapes is constructed.
    anim->frames = {std::make_shared<platform::BitmapData>(static_cast<int>(20 * Engine::SCALE),
                                                           static_cast<int>(20 * Engine::SCALE))};
    sprite.animations[id] = anim;
  }
};

// A ready scene: an actor showing "a" inside a region that logs its enter and exit events. The
// listeners capture this, so a Scene must not be copied or moved.
struct Scene {
  // Declared before shapes because members are constructed in this order, and the frames of shapes
  // depend on the scale the world is made with.
  ActorFixture world;
  Shapes shapes;
  Actor* hero = nullptr;
  Region* region = nullptr;
  std::vector<std::string> events;
  explicit Scene(double scale = 1) : world(false, scale) {
    // Without gravity the actor stays in place while the world steps, so an exit can come only
    // from the animation switches.
    world.gravity.y = 0;
    // adopt takes over the actor and hands back a plain pointer. hero and region are therefore
    // borrowed from the world and must not be deleted here.
    hero = world.adopt(std::make_unique<Actor>(&world.engine(), 1, 3, 100, 100, -1, 20, 20, &shapes.sprite, nullptr,
                                               nullptr, nullptr, false, false, false, false,
                                               kettrin::models::ActorShape{}, true, true));
    auto box = std::make_shared<physics::KpPolygonShape>();
    box->setAsBox(5, 5);
    region = world.adopt(std::make_unique<Region>(&world.engine(), 0, 0, kettrin::models::ShapeList{box},
                                                  platform::Rectangle()));
    region->ID = 9;
    (*world.engine().regions)[9] = region;
    region->setXY(110, 110);
    region->whenActorEntersListeners->add(
        [this](Actor*, kettrin::models::RegionListeners&) { events.push_back("enter"); });
    region->whenActorExitsListeners->add(
        [this](Actor*, kettrin::models::RegionListeners&) { events.push_back("exit"); });
    // The steps let the first contact form and be announced, so every test starts with one "enter"
    // in the log.
    world.step({hero}, 2);
  }
};

TEST(ActorAnimation, SwitchKeepingTheShapeKeepsTheBody) {
  for (double scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    Scene s(scale);
    EXPECT_EQ(s.hero->getAnimation(), "a");
    EXPECT_DOUBLE_EQ(s.hero->cacheWidth, 20);
    ASSERT_EQ(s.events, (std::vector<std::string>{"enter"}));
    s.events.clear();
    // A rebuild replaces the body's fixtures, so an unchanged first fixture shows that the switch
    // left the body alone. "a" and "b" have separate but equal definitions, so the comparison must
    // go by geometry, not by pointer.
    physics::KpFixture* before = s.hero->body->getFixtureList();
    s.hero->setAnimation("b");
    EXPECT_EQ(s.hero->body->getFixtureList(), before) << "same geometry: no rebuild";
    EXPECT_EQ(s.hero->getAnimation(), "b");
    EXPECT_EQ(s.hero->currAnimation->parent(), s.hero);
    // Events are announced during a step, so a wrong exit or enter would show up only after these.
    s.world.step({s.hero}, 2);
    EXPECT_TRUE(s.events.empty());
    EXPECT_TRUE(s.region->containsActor(s.hero));
  }
}

// A rebuild ends the body's contacts and starts the actor's contact tables afresh.
bool rebuiltBy(Scene& s, const std::string& name, bool forced = false) {
  // The step lets contacts form again after an earlier rebuild. Without a contact the region
  // checks that follow would prove nothing, hence the failure below.
  s.world.step({s.hero});
  const auto* tables = s.hero->regionContacts.get();
  if (tables->empty()) ADD_FAILURE() << "not touching the region before switching to " << name;
  s.hero->switchAnimation(name, forced);
  // Only the address is compared, because the old table may already be gone.
  return s.hero->regionContacts.get() != tables;
}

// Takes the largest x of the corners in body coordinates, which is the half width only for a box
// centred on the body's origin. The cast is unchecked, so the first fixture must be a polygon.
double halfWidth(Actor* a) {
  auto* poly = static_cast<physics::KpPolygonShape*>(a->body->getFixtureList()->getShape());
  double right = -1e9;
  for (int32_t i = 0; i < poly->getVertexCount(); ++i) right = std::max(right, poly->getVertices()[i].x);
  return right;
}

TEST(ActorAnimation, SwitchChangingTheShapeRebuildsAndStaysInTheRegion) {
  Scene s;
  s.events.clear();
  // Box "c" has area 6 against 4 for "a", so a mass worked out anew from density 1 would grow by
  // half.
  const double mass = s.hero->getMass();
  EXPECT_FALSE(rebuiltBy(s, "b"));
  EXPECT_TRUE(rebuiltBy(s, "c"));
  EXPECT_NEAR(halfWidth(s.hero), 1.5, 1e-12);
  EXPECT_EQ(s.hero->getMass(), mass) << "the actor's mass survives the rebuild";
  EXPECT_TRUE(s.region->containsActor(s.hero)) << "added again at once: the new box still overlaps";
  s.world.step({s.hero}, 2);
  EXPECT_TRUE(s.events.empty()) << "left and came back within one step: nothing announced";

  EXPECT_TRUE(rebuiltBy(s, "s")) << "a different sensor flag rebuilds";
  EXPECT_TRUE(s.hero->body->getFixtureList()->isSensor());
  // "s" and "a" have equal boxes and differ only in the sensor flag, so this switch shows that the
  // flag alone causes a rebuild.
  EXPECT_TRUE(rebuiltBy(s, "a"));
  EXPECT_FALSE(rebuiltBy(s, "a")) << "the present animation: nothing happens";
  EXPECT_TRUE(rebuiltBy(s, "a", true)) << "forced: rebuilt";
  // An unknown name leaves the present animation in place.
  s.hero->setAnimation("missing");
  EXPECT_EQ(s.hero->getAnimation(), "a");
  s.world.step({s.hero}, 2);
  EXPECT_TRUE(s.events.empty());
}

TEST(ActorAnimation, FlipsMirrorTheBodyShapes) {
  Scene s;
  // Looks the fixture up on every call and copies its corners, since a flip may replace the shape
  // and leave an older pointer dangling.
  auto corners = [&] {
    auto* poly = static_cast<physics::KpPolygonShape*>(s.hero->body->getFixtureList()->getShape());
    return std::vector<physics::KpVec2>(poly->getVertices().begin(),
                                        poly->getVertices().begin() + poly->getVertexCount());
  };
  const auto original = corners();
  // Flips mirror about the body's local centre, not its origin, so a corner at x moves to 2 * c.x
  // - x.
  const physics::KpVec2 c = s.hero->body->getLocalCenter();
  s.hero->growTo(-1, 1, 0);
  auto flipped = corners();
  ASSERT_EQ(flipped.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    // One mirror turns the winding round, and polygon shapes need a fixed winding, so the corners
    // are stored backwards: with four, flipped[0] matches original[3].
    const auto& v = original[original.size() - 1 - i];  // reversed to keep the winding
    EXPECT_NEAR(flipped[i].x, 2 * c.x - v.x, 1e-12);
    EXPECT_NEAR(flipped[i].y, v.y, 1e-12);
  }
  s.hero->growTo(-1, -1, 0);  // now flipped on both axes relative to the start: order kept
  auto both = corners();
  // Two mirrors amount to a half turn, which keeps the winding, so corners are compared index by
  // index.
  for (std::size_t i = 0; i < original.size(); ++i) {
    EXPECT_NEAR(both[i].x, 2 * c.x - original[i].x, 1e-12);
    EXPECT_NEAR(both[i].y, 2 * c.y - original[i].y, 1e-12);
  }
  EXPECT_EQ(s.hero->realScaleX, -1);
  EXPECT_EQ(s.hero->bodyScale->y, -1);
}

TEST(ActorTweens, ZeroLengthAndPausedActors) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::SIMPLE_PHYSICS, 100, 100, 20, 20);
  a->fadeTo(0, 0);
  EXPECT_EQ(a->alpha(), 0) << "done within the call";
  a->fadeTo(1, 0.0004);
  EXPECT_EQ(a->alpha(), 1) << "0.4 ms is no time at all";

  a->paused = true;
  a->tweenProps->pause();
  a->moveBy(10, 0, 0.02);  // a new tween runs even while the actor is paused
  // Durations are in seconds and updates in milliseconds: two updates of 10 cover the 0.02 s, so
  // the tween is finished and inactive afterwards.
  TweenManager::update(10);
  TweenManager::update(10);
  EXPECT_DOUBLE_EQ(a->getX(false), 100);
  EXPECT_FALSE(a->tweenProps->xy.active);

  a->paused = false;
  a->spinBy(90, 0.02);
  // 10 of 20 ms is half way, 45 of the 90 degrees. The update after the cancellation must add
  // nothing.
  TweenManager::update(10);
  a->cancelTweens();
  TweenManager::update(10);
  EXPECT_DOUBLE_EQ(a->realAngle, 45) << "a cancelled tween leaves the value where it was";
}

TEST(ActorTweens, PhysicsSpinStartsFromTheBody) {
  ActorFixture world;
  Actor* a = world.makeActor(PhysicsMode::NORMAL_PHYSICS, 100, 100, 20, 20);
  // The angle is set on the body behind the actor's back. A turn by zero ends where it starts, so
  // a tween starting from a stale angle of the actor would overwrite the 0.5.
  a->body->setAngle(0.5);
  a->spinBy(0, 0);
  EXPECT_NEAR(a->body->getAngle(), 0.5, 1e-12);
}

}  // namespace
