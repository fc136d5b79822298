// Places of the world a player must be able to trust: the grass at the edge of scene 14's lava
// holds a player (only stepping into the gap burns it), no enemy reaches a player in its first
// second at any arrival point, nothing hurts a player who continues a game at a statue and
// stands there, and the options screen's save slot reads as the save stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/models/Actor.h"
#include "support/scenario/Scenario.h"
#include "tools/builder/Source.h"

using kettrin::models::Actor;
using kettrin::testing::Scenario;
using platform::Value;

namespace safe_places_test {

constexpr int kPlayer = 480, kWalker = 567, kBurnt = 877;
// The player's solid box inside its 64 x 64 frame; standing on the floor row (y 288) puts its
// top-left corner at y 224.
constexpr int kBoxLeft = 20, kBoxRight = 44, kStandingY = 224;

// Scene 14: lava in the floor gap at x 640-736 (columns 20-22), grass on both sides; the room's
// walker is taken out so that only the lava can hurt.
Scenario::Start lavaRoom(double x, double y) { return {.scene = 14, .attributes = {{"Player Health", Value(3)}}, .player = {{x, y}}}; }
void withoutWalkers(Scenario& s) {
  for (Actor* walker : s.actors(kWalker)) s.engine().recycleActor(walker);
}

TEST(LavaEdge, APlayerStandingOnTheGrassAtTheEdgeLives) {
  struct Spot {
    const char* what;
    double x;
  };
  const Spot spots[] = {
      {"left grass, the box's right side at the gap", 640 - kBoxRight},
      {"left grass, the box half over the gap", 640 - kBoxLeft - 12},
      {"left grass, the box all but off it", 640 - kBoxLeft - 2},
      {"right grass, the box's left side at the gap", 736 - kBoxLeft},
      {"right grass, the box half over the gap", 736 - kBoxRight + 12},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    Scenario s(lavaRoom(spot.x, kStandingY));
    withoutWalkers(s);
    Actor* player = s.actor(kPlayer);
    ASSERT_NE(player, nullptr);
    s.step(100);
    EXPECT_TRUE(player->isAlive());
    EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 3);
    EXPECT_NEAR(player->getY(), kStandingY, 1) << "it stands on the grass";
  }
}

TEST(LavaEdge, WalkingUpToTheLavaInShortStepsBurnsOnlyOnceInTheGap) {
  // Right held for 0.14 s, then let go, again and again, as a player feels for the brink.
  Scenario s(lavaRoom(560, kStandingY));
  withoutWalkers(s);
  Actor* player = s.actor(kPlayer);
  ASSERT_NE(player, nullptr);
  s.step(20);
  double lastY = player->getY(), lastX = player->getX();
  for (int stepsTaken = 0; player->isAlive() && stepsTaken < 60; ++stepsTaken) {
    s.press("Right");
    for (int i = 0; i < 34 && player->isAlive(); ++i) {
      if (i == 14) s.release("Right");
      lastY = player->getY();
      lastX = player->getX();
      s.step();
    }
    s.release("Right");
  }
  ASSERT_FALSE(player->isAlive()) << "the walk ends in the lava";
  EXPECT_GT(lastX + kBoxLeft, 640 - 1) << "burnt while its box was still over the grass";
  EXPECT_GT(lastY, kStandingY + 1) << "burnt before it had sunk into the gap";
  EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 2);
  EXPECT_NE(s.actor(kBurnt), nullptr);
}

TEST(LavaEdge, APlayerFallingIntoTheGapBurns) {
  for (double x : {640.0 - kBoxLeft + 4, 656.0, 736.0 - kBoxRight - 4}) {
    SCOPED_TRACE(x);
    Scenario s(lavaRoom(x, 160));
    withoutWalkers(s);
    Actor* player = s.actor(kPlayer);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(s.stepUntil([&] { return !player->isAlive(); }, 200)) << "the player falls into the lava";
    EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 2);
    EXPECT_NE(s.actor(kBurnt), nullptr);
  }
}

struct Arrival {
  const char* how;
  int scene;
  double x, y;
};

// Where the world brings a player into a room: each door's and room exit's arrival, and the
// first room of a new game.
const Arrival kArrivals[] = {
    {"D8a", 0, 64, 224},     {"D8b", 9, 64, 224},      {"D0a", 8, 64, 224},      {"D9a", 8, 1056, 224},
    {"D9b", 10, 64, 224},    {"D10a", 9, 2784, 160},   {"D10b", 11, 64, 224},    {"D11a", 10, 448, 224},
    {"L1", 14, 64, 224},     {"D14a", 11, 352, 224},   {"D14b", 7, 64, 224},     {"D7a", 14, 1632, 224},
    {"D7b", 29, 64, 224},    {"D7c", 17, 64, 224},     {"D29a", 7, 464, 96},     {"D17a", 7, 256, 224},
    {"D17b", 16, 64, 224},   {"D16a", 17, 1024, 224},  {"D16b", 18, 64, 224},    {"D18a", 16, 1680, 160},
    {"D18b", 19, 64, 224},   {"D19a", 18, 352, 160},   {"L2", 15, 64, 224},      {"D15a", 19, 928, 224},
    {"D15b", 20, 64, 224},   {"D20a", 15, 1056, 224},  {"D20b", 2, 64, 160},     {"D20c", 30, 64, 224},
    {"D2a", 20, 288, 224},   {"D30a", 20, 1024, 224},  {"D30b", 36, 64, 224},    {"D30c", 22, 64, 224},
    {"D36a", 30, 464, 64},   {"D22a", 30, 448, 224},   {"L3", 26, 64, 224},      {"D26a", 22, 928, 224},
    {"D26b", 25, 64, 224},   {"D25a", 26, 1632, 224},  {"D25b", 23, 64, 224},    {"D23a", 25, 2320, 128},
    {"D23b", 32, 64, 224},   {"D32a", 23, 320, 224},   {"D32b", 24, 64, 224},    {"D24a", 32, 1632, 224},
    {"D24b", 21, 64, 224},   {"D24c", 33, 64, 224},    {"D21a", 24, 256, 224},   {"D33a", 24, 448, 224},
    {"D33b", 34, 64, 224},   {"D34a", 33, 448, 224},   {"D34b", 35, 96, 192},    {"D35a", 34, 448, 224},
    {"D38a", 37, 64, 224},   {"D37a", 38, 96, 160},    {"the exit of 35", 38, 1536, 192},
    {"the exit of 38", 35, 992, 32}, {"a new game", 8, 192, -96},
};

// A room entered by a door fades in for 0.4 s while its actors already move; the player's
// first second of play starts when it has faded in.
constexpr int kFadeInSteps = 40, kFirstSecondSteps = 100;

// The walker of scene 11 used to patrol up to its arrival door and hurt a player that had
// only just come in.
TEST(Arrivals, NoEnemyReachesAPlayerInItsFirstSecond) {
  for (const Arrival& a : kArrivals) {
    SCOPED_TRACE(std::string(a.how) + " into scene " + std::to_string(a.scene));
    Scenario s({.scene = a.scene, .attributes = {{"Player Health", Value(3)}}, .player = {{a.x, a.y}}});
    Actor* player = s.actor(kPlayer);
    ASSERT_NE(player, nullptr);
    s.step(kFadeInSteps + kFirstSecondSteps);
    EXPECT_TRUE(player->isAlive());
    EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), 3) << "hurt within a second of arriving, with no key pressed";
  }
}

// A game continued from the title stands the player at its statue; there it must be safe while
// the player looks around, whatever the room's enemies and shooters do: four seconds from the
// first shot of the room's shooters, which leaves 2350 ms after they start.
constexpr int kFirstShotSteps = 235;

TEST(Statues, AGameContinuedAtEachStatueLosesNoHeartStandingThereForFourSeconds) {
  struct Case {
    int statue;
    int32_t scene;
  };
  const Case cases[] = {{1, 9}, {2, 16}, {3, 15}, {4, 25}, {5, 32}, {6, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE("continued at statue " + std::to_string(c.statue) + " in scene " + std::to_string(c.scene));
    Scenario s({.scene = 4, .save = {{{"Saving Statue Number", Value(c.statue)}}}});
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == 1 && !s.engine().isTransitioning(); }, 900)) << "the title";
    s.tap("Enter");
    ASSERT_TRUE(s.stepUntil([&] { return s.sceneID() == c.scene && s.actor(kPlayer) != nullptr; }, 300));
    Actor* player = s.actor(kPlayer);
    const double health = platform::asNumber(s.attribute("Player Health"));
    ASSERT_GT(health, 0);
    s.step(kFirstShotSteps + 400);
    EXPECT_EQ(s.actor(kPlayer), player) << "the player is still the one that arrived, never hurt or killed";
    EXPECT_EQ(platform::asNumber(s.attribute("Player Health")), health);
  }
}

// The label the save slot of the options screen shows, as the world's pictures draw it.
std::string slotLabel(const Actor& slot) {
  static const tools::Source source = [] {
    std::vector<tools::SourceError> errors;
    return tools::readSource(BRELLOW_GAME_DIR, errors);
  }();
  const tools::ActorTypeDef* type = source.actorType(652);
  if (type == nullptr) return "(no save slot type)";
  const tools::AnimationDef* shown = type->animation(slot.getAnimation());
  if (shown == nullptr) return "(no animation " + slot.getAnimation() + ")";
  for (const auto* look : {&shown->look, &type->look})
    if (look->contains("label") && (*look)["label"].is_string()) return (*look)["label"].get<std::string>();
  return "";
}

TEST(SaveSlot, ReadsSavedOnlyOnceAStatueHasSaved) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Value>> attributes;
    const char* label;
  };
  const Case cases[] = {
      {"statue 3 saved", {{"Saving Statue Number", Value(3)}}, "SAVED"},
      {"no statue yet", {{"Saving Statue Number", Value(0)}}, "NO SAVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s({.scene = 41, .attributes = c.attributes});
    s.step(5);
    Actor* slot = s.actor(652);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slotLabel(*slot), c.label);
  }
}

}  // namespace safe_places_test
