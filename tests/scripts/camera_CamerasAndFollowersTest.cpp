// The cameras, the follower and the wrap-around at the view's edges, on actors of the
// stand-in world with their listeners called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"

using kettrin::Engine;
using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace {

void cameraUpdate(Actor* a) { Engine::invokeListeners2(a->whenUpdatedListeners, 10.0); }

// A player in scene 8 with only the named camera behaviour on.
Actor* cameraRig(Scenario& s, const char* camera, double x) {
  Actor* p = s.create(480, x, 100, 1);
  for (const char* name : {"On Ground", "Animation Manager", "Walking", "Jumping", "Falling", "Slowdown",
                           "Knife Throw", "Ride Platforms", "Smooth Camera", "Camera Follow Player", "Pause Game",
                           "Die in Pit"}) {
    p->disableBehavior(name);
  }
  p->enableBehavior(camera);
  return p;
}

TEST(Cameras, TheSmoothCameraClosesASixteenthOfTheGapEachStep) {
  Scenario s({.scene = 8});
  Actor* p = cameraRig(s, "Smooth Camera", 500);
  kettrin::behavior::Script* cam = s.script(p, "Smooth Camera");
  EXPECT_EQ(cam->getField("_Delay"), Value(16)) << "the data's 15, plus one";
  EXPECT_EQ(cam->getField("_auxX"), Value(p->getXCenter())) << "starts at the actor's centre";
  EXPECT_EQ(cam->getField("_auxY"), Value(p->getYCenter()));

  cam->setField("_auxX", Value(p->getXCenter() - 160));
  cameraUpdate(p);
  EXPECT_DOUBLE_EQ(cam->getField("_auxX").number(), p->getXCenter() - 150);
  EXPECT_DOUBLE_EQ(Engine::cameraX / Engine::SCALE, p->getXCenter() - 150 - 284);
  EXPECT_DOUBLE_EQ(Engine::cameraY, 0) << "the view stays inside a scene as tall as the screen";

  // Near the scene's left edge the point follows on while the view stops at 0.
  cam->setField("_auxX", Value(-400));
  cameraUpdate(p);
  EXPECT_LT(cam->getField("_auxX").number(), 0);
  EXPECT_DOUBLE_EQ(Engine::cameraX, 0);
}

TEST(Cameras, TheFollowCameraCentresOnTheActorAtHalfTheSceneHeight) {
  Scenario s({.scene = 8});
  Actor* p = cameraRig(s, "Camera Follow Player", 600);
  cameraUpdate(p);
  EXPECT_DOUBLE_EQ(Engine::cameraX / Engine::SCALE, p->getXCenter() - 284);
  EXPECT_DOUBLE_EQ(Engine::cameraY, 0);
  s.script(p, "Camera Follow Player")->setField("_XOffset", Value(100));
  cameraUpdate(p);
  EXPECT_DOUBLE_EQ(Engine::cameraX / Engine::SCALE, p->getXCenter() + 100 - 284);
  p->setX(1100);
  cameraUpdate(p);
  EXPECT_DOUBLE_EQ(Engine::cameraX / Engine::SCALE, 1152 - 568) << "stops at the scene's right edge";
}

TEST(Cameras, TheFollowCameraSwitchesItselfOffInTheBossRoom) {
  Scenario s({.scene = 8});
  Actor* p = cameraRig(s, "Camera Follow Player", 600);
  cameraUpdate(p);
  const double placed = Engine::cameraX;
  s.setAttribute("Location List", Value::list({Value("R")}));
  p->setX(200);
  cameraUpdate(p);
  EXPECT_EQ(Engine::cameraX, placed) << "not moved";
  EXPECT_FALSE(p->isBehaviorEnabled("Camera Follow Player"));
}

TEST(Followers, EasedSpeedGrowsWithTheDistanceAndStopsAtTheMargin) {
  // The follower is of the caverns' atlas, held here besides the room's own.
  Scenario s({.scene = 8, .player = {{192, 160}}, .atlases = {3}});
  Actor* player = s.actor(480);
  ASSERT_NE(player, nullptr);
  Actor* f = s.create(593, 0, 0);
  ASSERT_NE(f, nullptr);
  kettrin::behavior::Script* follow = s.script(f, "Follow Target");
  EXPECT_EQ(follow->getField("_TargetActor"), Value(player)) << "found at its start";
  const double diagonal = std::sqrt(568.0 * 568 + 320.0 * 320);
  EXPECT_DOUBLE_EQ(follow->getField("_ScreenDiagonal").number(), diagonal);
  follow->setField("_Speed", Value(30));
  follow->setField("_Easing", Value(true));
  // The follower's centre 326 px left of the player's.
  f->setX(player->getXCenter() - 326 - 16);
  f->setY(player->getYCenter() - 16);
  cameraUpdate(f);
  ASSERT_NEAR(follow->getField("_Distance").number(), 326, 0.5);
  const double expected = follow->getField("_Distance").number() / diagonal * 30 + 5;
  EXPECT_NEAR(expected, 20, 0.05);
  EXPECT_NEAR(f->getXVelocity(), expected, 1e-9);
  EXPECT_NEAR(f->getYVelocity(), 0, 1e-9);
  EXPECT_NEAR(follow->getField("_Direction").number(), 0, 1e-9);

  // Easing off: the plain speed; at the margin: stopped.
  follow->setField("_Easing", Value(false));
  cameraUpdate(f);
  EXPECT_NEAR(f->getXVelocity(), 30, 1e-9);
  follow->setField("_Margin", Value(follow->getField("_Distance")));
  cameraUpdate(f);
  EXPECT_EQ(f->getXVelocity(), 0);

  // Touching the target stops it for that step only.
  follow->setField("_Margin", Value(0));
  follow->setField("_Collided", Value(true));
  cameraUpdate(f);
  EXPECT_EQ(f->getXVelocity(), 0);
  cameraUpdate(f);
  EXPECT_NEAR(f->getXVelocity(), 30, 1e-9);
}

TEST(Followers, AFollowerFindsTheLivePlayerWhenItsTargetIsRecycled) {
  Scenario s({.scene = 8, .player = {{192, 160}}});
  Actor* first = s.actor(480);
  Actor* f = s.create(593, 600, 100);
  kettrin::behavior::Script* follow = s.script(f, "Follow Target");
  ASSERT_EQ(follow->getField("_TargetActor"), Value(first));
  // The player replaced by another actor, as a hurt replaces it.
  Actor* second = s.create(480, 900, 160, 1);
  ASSERT_NE(second, first);
  kettrin::behavior::Script::recycleActor(first);
  cameraUpdate(f);
  EXPECT_EQ(follow->getField("_TargetActor"), Value(second));
  EXPECT_GT(f->getXVelocity(), 0) << "heads for the live player, to its right";
  // With no live player at all it keeps its last velocity.
  kettrin::behavior::Script::recycleActor(second);
  f->setXVelocity(3);
  cameraUpdate(f);
  EXPECT_EQ(f->getXVelocity(), 3);
}

TEST(Followers, WithNoPlayerTheFollowerIsLeftAlone) {
  Scenario s({.scene = 8});
  Actor* f = s.create(593, 600, 100);
  f->setXVelocity(3);
  cameraUpdate(f);
  EXPECT_EQ(f->getXVelocity(), 3);
}

TEST(WrapAround, ActorsLeavingTheViewComeBackAtTheOtherEdge) {
  Scenario s({.scene = 8});
  Actor* leaf = s.create(595, 100, 100);
  ASSERT_NE(leaf, nullptr);
  EXPECT_TRUE(leaf->alwaysSimulates());
  ASSERT_EQ(leaf->getHeight(), 16);
  struct Case {
    double wrap, y, after;
  };
  // The view's top is 0 and it is 320 high; the leaf is 16 high.
  const Case cases[] = {
      {16, -1, 304},   // 15 px of it below the top: placed 16 px above the bottom
      {16, 0, 0},      // exactly 16 px: stays
      {16, 305, 0},    // top edge 15 px above the bottom: bottom edge 16 px below the top
      {16, 304, 304},  // exactly 16 px: stays
      {0, -16, -16},   // W 0: wholly out is needed
      {0, -17, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    s.script(leaf, "Wrap Around Screen")->setField("_WrapY", Value(c.wrap));
    leaf->setX(100);
    leaf->setY(c.y);
    cameraUpdate(leaf);
    EXPECT_EQ(leaf->getY(), c.after);
  }
  // The left and right edges do not wrap.
  s.script(leaf, "Wrap Around Screen")->setField("_WrapY", Value(16));
  leaf->setY(100);
  leaf->setX(-40);
  cameraUpdate(leaf);
  EXPECT_EQ(leaf->getX(), -40);
}

}  // namespace
