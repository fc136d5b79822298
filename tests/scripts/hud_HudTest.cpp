// The heart bars (the cap at the bar's length and the animation of the health value) and the
// screen-placed HUD pieces (corner frame, knife icons, map cover and the single pieces).
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "support/scenario/Scenario.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;
namespace game = scripts::game;

namespace {

// Shared by the tests below except the banner's, which needs a view that can move away from x 0.
constexpr int32_t kHudScene = 36;

// Builds the name a type's script is looked up by, so 961 gives "ActorEvents_961". The scenario
// finds the script to disable or restart through it.
std::string hudEventsOf(int32_t typeID) { return "ActorEvents_" + std::to_string(typeID); }

// Each call makes a new list, so an item pushed into one scenario's list cannot turn up in
// another's.
platform::ListPtr hudItems(std::initializer_list<const char*> items) {
  auto list = std::make_shared<std::vector<Value>>();
  for (const char* i : items) list->push_back(Value(std::string(i)));
  return list;
}

TEST(HealthDisplay, CapsAtTheBarLengthAndShowsWholeValues) {
  struct Case {
    int32_t bar;
    Value health;
    Value healthAfter;  // null: left absent
    const char* animation;
  };
  // The first row is over its bar: 9 on the five-heart bar shows "5" and is written back to the
  // attribute as 5. The others are at or below their length and stay as they are. The last has no
  // health value at all, which shows like 0 but must not create the attribute.
  const Case cases[] = {
      {game::actortype::HEARTS_5, Value(9), Value(5), "5"},
      {game::actortype::HEARTS_7, Value(7), Value(7), "7"},
      {game::actortype::HEARTS_3, Value(2), Value(2), "2"},
      {game::actortype::HEARTS_4, Value(0), Value(0), "0"},
      {game::actortype::HEARTS_6, Value(), Value(), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    Scenario s({.scene = kHudScene});
    auto& attrs = s.engine().gameAttributes;
    // A null here means the attribute is taken out, not stored as null, so that the bar meets a
    // missing value.
    if (c.health.isNull()) {
      attrs.remove(game::attr::PLAYER_HEALTH);
    } else {
      s.setAttribute(game::attr::PLAYER_HEALTH, c.health);
    }
    Actor* bar = s.create(c.bar, 0, 0);
    ASSERT_NE(bar, nullptr);
    // No row expects "1", so a matching animation after the step can only have been set by the
    // bar's update.
    bar->setAnimation("1");
    s.step();
    EXPECT_TRUE(bar->isAnchoredToScreen());
    EXPECT_EQ(bar->getAnimation(), c.animation);
    if (c.healthAfter.isNull()) {
      EXPECT_FALSE(attrs.contains(game::attr::PLAYER_HEALTH)) << "an absent value stays absent";
    } else {
      EXPECT_EQ(platform::asNumber(s.attribute(game::attr::PLAYER_HEALTH)), c.healthAfter.number());
    }
  }
}

TEST(HealthDisplay, OddValuesAndADisabledBarLeaveEverythingAlone) {
  // Neither a negative nor a fractional value may be clamped, rounded or written back; both are
  // below the bar's length, so the cap does not apply either.
  const Value odd[] = {Value(-1), Value(2.5)};
  for (const Value& v : odd) {
    SCOPED_TRACE(v.toString());
    Scenario s({.scene = kHudScene});
    s.setAttribute(game::attr::PLAYER_HEALTH, v);
    Actor* bar = s.create(game::actortype::HEARTS_5, 0, 0);
    bar->setAnimation("3");
    s.step(2);
    EXPECT_EQ(bar->getAnimation(), "3");
    EXPECT_EQ(s.attribute(game::attr::PLAYER_HEALTH), v);
  }
  Scenario s({.scene = kHudScene});
  s.setAttribute(game::attr::PLAYER_HEALTH, Value(9));
  Actor* bar = s.create(game::actortype::HEARTS_5, 0, 0);
  bar->setAnimation("2");
  // Switched off after the bar is made but before the first step, so it is the update that must
  // stay silent. With the script on, 9 would become 5 here.
  s.script(bar, hudEventsOf(game::actortype::HEARTS_5))->wrapper->enabled = false;
  s.step(2);
  EXPECT_EQ(bar->getAnimation(), "2");
  EXPECT_EQ(platform::asNumber(s.attribute(game::attr::PLAYER_HEALTH)), 9) << "a disabled bar does not cap";
}

TEST(HealthDisplay, ASteadyValueDoesNotRestartTheAnimation) {
  Scenario s({.scene = kHudScene});
  s.setAttribute(game::attr::PLAYER_HEALTH, Value(4));
  Actor* bar = s.create(game::actortype::HEARTS_5, 0, 0);
  s.step();
  ASSERT_EQ(bar->getAnimation(), "4");
  bar->setAnimation("4");  // no restart either way; the listener must not set a different one
  const double before = bar->getX();
  s.step(5);
  EXPECT_EQ(bar->getAnimation(), "4");
  EXPECT_EQ(bar->getX(), before) << "the bar keeps the position it was created at";
}

// Runs the actor's script start again after giving the actor a size of the figures, so that
// placements can be checked for sizes other than the stand-in pictures'.
void hudRestartSized(Scenario& s, Actor* a, double w, double h) {
  // The size must be in place before init() runs, as the placement is worked out there. Whatever
  // the start creates is created once more by this second run.
  a->cacheWidth = w;
  a->cacheHeight = h;
  s.script(a, hudEventsOf(a->typeID))->init();
}

// After a restart there may be two companions, one from each start. The last in the list is taken
// as the one placed with the given size.
Actor* hudLast(Scenario& s, int32_t type) {
  auto all = s.actors(type);
  return all.empty() ? nullptr : all.back();
}

TEST(HudPieces, CornerPiecesAndCompanionsStandByTheScreenSize) {
  Scenario s({.scene = kHudScene});
  ASSERT_EQ(kettrin::behavior::Script::getScreenWidth(), 568);
  ASSERT_EQ(kettrin::behavior::Script::getScreenHeight(), 320);
  Actor* left = s.create(961, 50, 50);
  hudRestartSized(s, left, 96, 64);
  // The left piece sits in the bottom left corner, y 320 - 64 = 256, and its companion starts at
  // its right edge, x 96.
  EXPECT_EQ(left->getX(), 0);
  EXPECT_EQ(left->getY(), 256);
  Actor* companion = hudLast(s, 963);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion->getX(), 96);
  EXPECT_EQ(companion->getY(), 256);

  Actor* right = s.create(957, 50, 50);
  hudRestartSized(s, right, 80, 48);
  // Bottom right corner: 568 - 80 = 488 and 320 - 48 = 272. The knife icon stands 128 further
  // left, at 360, on the same y.
  EXPECT_EQ(right->getX(), 488);
  EXPECT_EQ(right->getY(), 272);
  Actor* knife = hudLast(s, 959);
  ASSERT_NE(knife, nullptr);
  EXPECT_EQ(knife->getX(), 360);
  EXPECT_EQ(knife->getY(), 272);
  EXPECT_FALSE(left->isAnchoredToScreen());
  EXPECT_FALSE(right->isAnchoredToScreen());
}

TEST(HudPieces, SetUpActorsLeaveOnlyTheirCornerPiece) {
  const struct {
    int32_t setUp, piece;
    double x;  // the stand-in pictures: left plate 96x32, right plate 128x32
  } cases[] = {{949, 961, 0}, {953, 957, 440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setUp);
    Scenario s({.scene = kHudScene});
    // Counted first because the scene may already hold such a piece; only the increase by one is
    // checked.
    const std::size_t before = s.actors(c.piece).size();
    Actor* setUp = s.create(c.setUp, 200, 100);
    EXPECT_TRUE(setUp->recycled) << "the set-up actor is gone after its start";
    ASSERT_EQ(s.actors(c.piece).size(), before + 1);
    Actor* piece = hudLast(s, c.piece);
    // No restart with a chosen size here, so the picture's own size counts: 568 - 128 = 440 for
    // the right plate, and 320 - 32 = 288 for both.
    EXPECT_EQ(piece->getX(), c.x);
    EXPECT_EQ(piece->getY(), 288);
  }
}

TEST(HudPieces, KnifeIconsAndTheMapCoverFollowTheItemsAtStart) {
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned);
    Scenario s({.scene = kHudScene});
    // The list has to be set before the actors are created, since they read it only at their
    // start.
    s.setAttribute(game::attr::ITEMS_LIST, Value(owned ? hudItems({game::item::KNIVES, game::item::MAP}) : hudItems({})));
    for (int32_t icon : game::actortype::KNIFE_ICONS) {
      // An icon without knives stays alive undrawn, whereas the cover is recycled once the map is
      // owned.
      Actor* a = s.create(icon, 10, 10);
      EXPECT_EQ(a->drawsImage(), owned) << icon;
    }
    Actor* cover = s.create(game::actortype::MAP_COVER, 0, 159);
    EXPECT_EQ(cover->recycled, owned);
    if (!owned) {
      EXPECT_TRUE(cover->isAnchoredToScreen());
      EXPECT_EQ(cover->getY(), 159);
    }
  }
  Scenario s({.scene = kHudScene});
  s.setAttribute(game::attr::ITEMS_LIST, Value(hudItems({})));
  Actor* icon = s.create(955, 10, 10);
  // Changes the stored list in place after the icon's start; three steps later the icon must still
  // be undrawn.
  kettrin::behavior::Script::getGameAttribute(game::attr::ITEMS_LIST).list()->push_back(Value(std::string("Knives")));
  s.step(3);
  EXPECT_FALSE(icon->drawsImage()) << "the icon does not watch the list";
  s.engine().gameAttributes.remove(game::attr::ITEMS_LIST);
  EXPECT_FALSE(s.create(959, 10, 10)->drawsImage()) << "no list holds no knives";
  EXPECT_FALSE(s.create(game::actortype::MAP_COVER, 0, 159)->recycled) << "no list holds no map";
}

TEST(HudPieces, SinglePiecesPlacedByTheScreenAndTheView) {
  Scenario s({.scene = kHudScene});
  Actor* corner = s.create(832, 100, 100);
  hudRestartSized(s, corner, 30, 30);
  // 568 - 30 - 2 = 536, a margin of 2 from the right edge and from the top.
  EXPECT_EQ(corner->getX(), 536);
  EXPECT_EQ(corner->getY(), 2);

  Actor* origin = s.create(973, 100, 100);
  EXPECT_TRUE(origin->isAnchoredToScreen());
  EXPECT_EQ(origin->getX(), 0);
  EXPECT_EQ(origin->getY(), 0);

}

TEST(HudPieces, TheBannerCentresItselfInTheViewWhereItStarts) {
  Scenario s({.scene = game::scene::CONTINUE_SCENES[0]});  // a scene wider than the screen
  // The camera is given the view's centre: half the screen, 284 by 160, is added so that the
  // view's left edge comes to x 1000.
  s.engine().moveCamera(1000 + 284, 160);
  ASSERT_EQ(kettrin::behavior::Script::getScreenX(), 1000);
  Actor* banner = s.create(game::actortype::SAVING_DISPLAY, 100, 77);
  hudRestartSized(s, banner, 100, 32);
  // The view's left edge plus half the space left over: 1000 + (568 - 100) / 2 = 1234, whatever x
  // the banner was created at.
  EXPECT_EQ(banner->getX(), 1234);
  EXPECT_EQ(banner->getY(), 77) << "y unchanged";
}

}  // namespace
