// Layer order, top / middle / bottom and lookups; groups, joints, regions and units.
#include <gtest/gtest.h>

#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Layer.h"
#include "engine_Support.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/joints/KpLineJoint.h"
#include "physics/dynamics/joints/KpRevoluteJoint.h"

namespace kettrin {
namespace {

using testing::EngineFixture;
using testing::SceneSpec;

// Writes scene 0 with the given layers before the engine starts.
struct LayersTest : ::testing::Test {
  EngineFixture f;
  // The layer list replaces the two layers of startScene() while its id and size stay. The scene
  // has to be written before f.start(), because that call constructs the Engine.
  Engine& startWith(std::vector<SceneSpec::Layer> layers) {
    SceneSpec s = testing::startScene();
    s.layers = std::move(layers);
    writeScene(f.game, s);
    return f.start();
  }
  // Child 0 is drawn first, so the names run from the back to the front. The cast result is used
  // unchecked, so every child of `master` must be a RegularLayer.
  std::vector<std::string> masterOrder(Engine& e) {
    std::vector<std::string> names;
    for (int i = 0; i < e.master->numChildren(); ++i) {
      names.push_back(dynamic_cast<Engine::RegularLayer*>(e.master->getChildAt(i))->layerName);
    }
    return names;
  }
};

TEST_F(LayersTest, SceneOrdersAreReversedIntoDrawingOrder) {
  Engine& e = startWith({SceneSpec::interactive(0, "A", 0), SceneSpec::interactive(1, "B", 1),
                         SceneSpec::interactive(2, "C", 2)});
  // Scene order 0 means the front. With three layers, A goes from order 0 to 2 and C from 2 to 0,
  // so A is drawn last and lies on top.
  EXPECT_EQ(masterOrder(e), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(e.bottomLayer->layerName, "C");
  EXPECT_EQ(e.middleLayer->layerName, "B");
  EXPECT_EQ(e.topLayer->layerName, "A");
  EXPECT_EQ(e.getLayerByName("A")->order, 2);
}

TEST_F(LayersTest, BackgroundLayerInTheMiddleCountsOnlyActorLayersForTheMiddle) {
  Engine& e = startWith({SceneSpec::interactive(0, "A", 0), SceneSpec::image(1, "B", 1, 40),
                         SceneSpec::interactive(2, "C", 2)});
  EXPECT_EQ(e.bottomLayer->layerName, "C");
  // Without the image layer B only C and A count. With two actor layers the middle is the upper
  // one, so middle and top are the same layer here.
  EXPECT_EQ(e.middleLayer->layerName, "A");
  EXPECT_EQ(e.topLayer->layerName, "A");
  // bringForward passes over the background layer.
  models::Actor* a = e.createActorOfType(
      dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(21).get()), 0, 0, 2);
  ASSERT_EQ(a->layer->layerName, "C");
  e.bringForward(a);
  EXPECT_EQ(a->layer->layerName, "A");
  // The actor is already on the topmost layer, so a further step forward leaves it there. The
  // sendBackward after sendToBack checks the same at the other end.
  e.bringForward(a);
  EXPECT_EQ(a->layer->layerName, "A");
  e.sendToBack(a);
  e.sendBackward(a);
  EXPECT_EQ(a->layer->layerName, "C");
  // An actor asked onto the background layer goes to the top layer, with a log line.
  e.moveActorToLayer(a, e.getLayerById(1));
  EXPECT_EQ(a->layer, e.topLayer);
  EXPECT_TRUE(f.logged("holds no actors"));
}

TEST_F(LayersTest, OrdersWithGapsOrRepeatsAreRenumbered) {
  Engine& e = startWith({SceneSpec::interactive(0, "A", 5), SceneSpec::interactive(1, "B", 5),
                         SceneSpec::interactive(2, "C", 9)});
  EXPECT_EQ(masterOrder(e), (std::vector<std::string>{"C", "B", "A"}));
  // Scene orders 5, 5 and 9 become 2, 1 and 0. Of the two equal ones, A, listed first and with the
  // lower ID, ends above B.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e.layersToDraw->at(k)->order, k);
}

TEST_F(LayersTest, LookupsFallBackToTheTopLayer) {
  Engine& e = f.start();
  EXPECT_EQ(e.getLayerById(-1), nullptr);
  // ID -1 gives null, while an unknown ID gives the top layer unless the second argument is false.
  // The quiet lookup must come first: the log accumulates, so after the loud one the line would be
  // found anyway.
  EXPECT_EQ(e.getLayerById(99, false), nullptr);
  EXPECT_FALSE(f.logged("Layer ID \"99\""));
  EXPECT_EQ(e.getLayerById(99), e.topLayer);
  EXPECT_TRUE(f.logged("Layer ID \"99\" does not exist"));
  EXPECT_EQ(e.getLayerByName("nope"), e.topLayer);
  EXPECT_EQ(e.getLayerByOrder(5), e.topLayer);
  EXPECT_TRUE(f.logged("Layer order identifier \"5\" is not FRONT, MIDDLE, or BACK."));
  EXPECT_EQ(e.getNextLayerID(), 2);
  // With one factor given, y takes the same value. The later call passes 0 for y, which must count
  // as a real value and not as a missing one.
  e.setScrollFactor(0, 0.5);
  EXPECT_DOUBLE_EQ(e.getLayerById(0)->scrollFactorY, 0.5);
  e.setScrollFactor(0, 0.5, 0);
  EXPECT_DOUBLE_EQ(e.getLayerById(0)->scrollFactorY, 0);
  // Target orders are clamped to the existing range. With two layers, -3 becomes 0 and 100 becomes
  // 1.
  e.moveLayerToOrder(e.getLayerById(0), -3);
  EXPECT_EQ(e.getLayerById(0)->order, 0);
  e.moveLayerToOrder(e.getLayerById(0), 100);
  EXPECT_EQ(e.getLayerById(0)->order, 1);
}

TEST(WorldTest, SceneJointWhoseActorIsMissingIsLoggedAndSkipped) {
  EngineFixture f;
  SceneSpec s = testing::startScene();
  SceneSpec::Placement p;
  p.aid = 1;
  p.typeID = 20;
  s.actors.push_back(p);
  p.aid = 2;
  p.x = 60;
  s.actors.push_back(p);
  SceneSpec::Joint good;
  good.id = 3;
  good.actor1 = 1;
  good.actor2 = 2;
  // The copy differs from the good joint only in its ID and in naming actor 99, so nothing else
  // can explain why it is skipped.
  SceneSpec::Joint bad = good;
  bad.id = 4;
  bad.actor2 = 99;
  s.joints = {good, bad};
  writeScene(f.game, s);
  Engine& e = f.start();
  ASSERT_NE(e.scene, nullptr);
  EXPECT_NE(e.getJoint(3), nullptr);
  EXPECT_EQ(e.getJoint(4), nullptr);
  EXPECT_TRUE(f.logged("Joint 4: no actor 99"));
}

TEST(WorldTest, GroupsJointsRegionsAndUnits) {
  EngineFixture f;
  Engine& e = f.start();
  // The two lookups fail differently: an unknown name gives the actor group, an unknown ID gives
  // null.
  EXPECT_EQ(e.getGroupByName("no such group"), e.getGroup(models::GameModel::ACTOR_ID));
  EXPECT_EQ(e.getGroup(-1000), nullptr);
  EXPECT_EQ(e.getGroupByName("Regions")->ID, -2);

  models::Region* r = e.createBoxRegion(10, 20, 40, 30);
  EXPECT_EQ(r->ID, 0);
  ASSERT_NE(r->body, nullptr);
  // The region is given by its corner, but its body sits at the centre: 10 + 40 / 2 = 30 and 20 +
  // 30 / 2 = 35, in pixels once scaled.
  EXPECT_NEAR(r->body->getPosition().x * Engine::physicsScale, 30, 1e-9);
  EXPECT_NEAR(r->body->getPosition().y * Engine::physicsScale, 35, 1e-9);
  EXPECT_EQ(e.createCircularRegion(0, 0, 5)->ID, 1);
  e.removeRegion(0);
  EXPECT_FALSE(e.isInRegion(nullptr, r));
  EXPECT_TRUE(f.logged("Region does not exist."));

  auto* type = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(20).get());
  models::Actor* a = e.createActorOfType(type, 100, 100, 0);
  ASSERT_NE(a->body, nullptr);
  // Asking for the next ID does not reserve it, so the hinge made afterwards still gets 0.
  EXPECT_EQ(e.nextJointID(), 0);
  physics::KpRevoluteJoint* hinge = e.createHingeJoint(a->body);
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(hinge->ID, 0);
  physics::KpVec2 dir(3, 4);
  physics::KpLineJoint* slide = e.createSlidingJoint(a->body, nullptr, &dir, 5, false, true, true, -50, 50, 1, 20);
  ASSERT_NE(slide, nullptr);
  // The sliding joint was made with ID 5, so the next ID follows the highest one in use and the
  // gap from 1 to 4 is not filled.
  EXPECT_EQ(e.nextJointID(), 6);
  // Limits and motor speed are passed in pixels and stored in physics units at 10 pixels each: -50
  // and 50 become -5 and 5, and 20 becomes 2.
  EXPECT_NEAR(slide->getLowerLimit(), -5, 1e-9);
  EXPECT_NEAR(slide->getUpperLimit(), 5, 1e-9);
  EXPECT_NEAR(slide->getMotorSpeed(), 2, 1e-9);
  e.destroyJoint(hinge);
  EXPECT_EQ(e.getJoint(0), nullptr);

  physics::KpVec2 v(1.5, -2);
  // The vector is converted in place and returned by reference, so the caller's own value changes.
  EXPECT_EQ(&Engine::vToPixelUnits(v), &v);
  EXPECT_DOUBLE_EQ(v.x, 15);
  EXPECT_DOUBLE_EQ(v.y, -20);
  EXPECT_DOUBLE_EQ(Engine::toPhysicalUnits(25), 2.5);
  EXPECT_EQ(e.getPhysicalWidth(), 0);
}

}  // namespace
}  // namespace kettrin
