// The route format of the playthrough and its player, on the headless harness. The whole route
// is played in the program by the playthrough window test; here ROUTE_SECTIONS=<from>[-<to>]
// plays sections of it headless, the first from its own start (to work on the route).
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/models/Actor.h"
#include "tests/support/playthrough/Route.h"
#include "tests/support/playthrough/ScenarioDriver.h"

using kettrin::testing::Route;
using kettrin::testing::RoutePlayer;
using kettrin::testing::RouteResult;
using kettrin::testing::ScenarioDriver;

namespace {

// Parses a route text, sets up a headless scenario from its first section's start and plays all
// its sections, returning the result with its failure text, recorded input and section ends. The
// tests below write small routes inline and judge them through this result. The text needs at
// least one section, since the driver is built from the front one. A text the parser refuses
// throws out of here, whereas a check that fails during play comes back in the result. The name
// test.route is what failure messages cite before the line number.
RouteResult playText(const std::string& text) {
  const Route route = Route::parse(text, "test.route");
  ScenarioDriver driver(route.sections.front(), false);
  RoutePlayer player(driver);
  return player.play(route, 0, route.sections.size());
}

}  // namespace

TEST(Route, ReadsSectionsStartsRepeatsAndRefusesWhatItCannotRead) {
  const Route r = Route::parse(
      "# a comment\n"
      "section 3 \"Scene 8: the first room\"\n"
      "start scene 8 player 192 -96\n"
      "start item Key1\n"
      "start attr \"Saving Statue Number\" 2\n"
      "repeat 2\n  hold Right 10   # walk\n  tap Jump\nend\n"
      "until x >= 300 within 50\n"
      "section 4 \"next\"\nexpect item \"Key 1\"\n",
      "a.route");
  ASSERT_EQ(r.sections.size(), 2u);
  const auto& s = r.sections[0];
  EXPECT_EQ(s.number, "3");
  EXPECT_EQ(s.title, "Scene 8: the first room");
  EXPECT_EQ(s.startScene, 8);
  ASSERT_TRUE(s.startPlayer);
  EXPECT_EQ(s.startPlayer->second, -96);
  EXPECT_EQ(s.startItems, std::vector<std::string>{"Key1"});
  ASSERT_EQ(s.startAttributes.size(), 1u);
  EXPECT_EQ(s.startAttributes[0].second, platform::Value(2));
  // The repeat counts as one command and keeps its two inner lines in its body, so the section
  // holds only the repeat and the until.
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[0].verb, "repeat");
  EXPECT_EQ(s.commands[0].body.size(), 2u);
  // Arguments keep their quotes, unlike the section title above, which is stored without them.
  EXPECT_EQ(r.sections[1].commands[0].args[1], "\"Key 1\"");
  // Sections are looked up by their written number and not by position: "4" is the second section,
  // at index 1.
  EXPECT_EQ(r.find("4"), 1u);
  EXPECT_THROW(r.find("9"), std::runtime_error);

  // Each text breaks the format in one place: a command before any section, an unknown verb, a
  // block never closed or an end with nothing open, a count that is absent or not a number, an
  // open quote, a player start without a scene, or a repeat or if with a malformed condition.
  for (const char* bad : {"press Right\n", "section 1 \"a\"\nfly Left\n", "section 1 \"a\"\nrepeat 2\nwait 1\n",
                          "section 1 \"a\"\nend\n", "section 1 \"a\"\nwait\n", "section 1 \"a\"\nwait two\n",
                          "section 1 \"a\nwait 1\n", "section 1 \"a\"\nstart player 1 2\n",
                          "section 1 \"a\"\nrepeat 2 while x > 1\nend\n", "section 1 \"a\"\nrepeat 2 until\nend\n",
                          "section 1 \"a\"\nif x > 1\nwait 1\n", "section 1 \"a\"\nif\nend\n"}) {
    EXPECT_THROW(Route::parse(bad, "bad.route"), std::runtime_error) << bad;
  }
  try {
    // The unknown verb stands on the third line; the empty line before it must be counted too.
    Route::parse("section 1 \"a\"\n\nfly\n", "bad.route");
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("bad.route:3"), std::string::npos) << e.what();
  }
}

TEST(Route, PlaysControlsAndWaitsAndNamesTheSectionAndLineOfAFailure) {
  // Walking right in scene 8 passes x 260 in time; a check that fails names where and why.
  RouteResult ok = playText(
      "section 3 \"walk\"\nstart scene 8 player 192 200\nwait 100\nexpect ground\npress Right\n"
      "until x >= 260 within 300\nexpect not x < 260\nexpect scene 8\n");
  EXPECT_TRUE(ok.ok) << ok.failure;
  ASSERT_FALSE(ok.input.empty());
  EXPECT_NE(ok.input.front().find("press Right"), std::string::npos);
  EXPECT_NE(ok.input.back().find("release Right"), std::string::npos) << "a held control is let go at the section's end";

  // No control is pressed and the scene is only 1152 px wide, so x 5000 cannot be reached and the
  // until must run out of its 20 steps. It is the third line of the text, hence test.route:3.
  RouteResult late = playText("section 7 \"too far\"\nstart scene 8 player 192 200\nuntil x >= 5000 within 20\n");
  EXPECT_FALSE(late.ok);
  EXPECT_NE(late.failure.find("section 7 \"too far\""), std::string::npos) << late.failure;
  EXPECT_NE(late.failure.find("test.route:3"), std::string::npos) << late.failure;
  EXPECT_NE(late.failure.find("within 20 steps"), std::string::npos) << late.failure;
  EXPECT_NE(late.failure.find("scene 8"), std::string::npos) << late.failure;

  RouteResult held = playText("section 9 \"item\"\nstart scene 8 player 192 200\nstart item Key1\n"
                              "expect item Key1\nexpect noitem Key2\n");
  EXPECT_TRUE(held.ok) << held.failure;
  RouteResult missing = playText("section 9 \"item\"\nstart scene 8 player 192 200\nexpect item Key1\n");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.failure.find("expect item Key1"), std::string::npos) << missing.failure;
  // The failure text must give both the value found and the one expected.
  RouteResult value = playText("section 9 \"attr\"\nstart scene 8 player 192 200\nstart attr Door1Open true\n"
                               "expect attr Door1Open false\n");
  EXPECT_NE(value.failure.find("is true, not false"), std::string::npos) << value.failure;
}

TEST(Route, RepeatsUntilAndIfAndReadsActorsPositionsAndListEntries) {
  // A repeat stops before the round in which its condition holds: the walk ends near x 260,
  // not after all fifty rounds; a repeat whose condition holds at once runs no round.
  RouteResult walk = playText(
      "section 3 \"walk\"\nstart scene 8 player 192 200\nwait 100\n"
      "repeat 50 until x >= 260\n  hold Right 5\nend\nexpect x >= 260\nexpect x < 300\n"
      "repeat 3 until scene 8\n  wait 1000\nend\n"
      // an if does its body only when its conditions all hold
      "if x >= 260 and scene 9\n  wait 1000\nend\nif x >= 260 and scene 8\n  hold Right 30\nend\n"
      "expect x >= 300\n");
  EXPECT_TRUE(walk.ok) << walk.failure;
  // The route needs about 100 + 50 * 5 + 30 = 380 steps at most. Either of the two bodies that
  // must be skipped would add at least 1000, so a total below 900 shows that neither ran.
  EXPECT_LT(walk.sectionEnds.at(0).second, 900) << "a skipped body takes no steps";

  // The walker of scene 8 stands at (832, 256), 32 px wide; the player, 64 px wide, at 192.
  struct Case {
    const char* condition;
    bool holds;
  };
  // The distance dx is about 640 between the left edges (832 - 192) or 624 between the centres,
  // above 600 either way. No actor of type 745 is present, so a condition on it is false and its
  // negation true. Asking has of an attribute that is not a list is false as well, not an error.
  const Case cases[] = {
      {"actor 567 x >= 800", true},   {"actor 567 x < 800", false},   {"actor 567 y > 250", true},
      {"actor 567 dx > 600", true},   {"actor 567 dx < 0", false},    {"actor 567 vy <= 1", true},
      {"actor 567 vx > 100", false},  {"actor 745 x > -1000", false}, {"not actor 745 x > -1000", true},
      {"has \"Items List\" Key1", true}, {"has \"Items List\" Key2", false},
      {"has \"Saving Statue Number\" Key1", false},
      {"actor 567 x >= 800 and actor 567 y > 250", true}, {"actor 567 x >= 800 and actor 567 y < 0", false},
      {"not actor 745 x > 0 and actor 567 x > 0", true},
  };
  for (const Case& c : cases) {
    const RouteResult r = playText(std::string("section 9 \"cond\"\nstart scene 8 player 192 200\nstart item Key1\n") +
                                   "wait 5\nexpect " + c.condition + "\n");
    EXPECT_EQ(r.ok, c.holds) << c.condition << ": " << r.failure;
  }
  RouteResult missing = playText("section 9 \"cond\"\nstart scene 8 player 192 200\nexpect has \"Items List\" Key2\n");
  EXPECT_NE(missing.failure.find("without \"Key2\""), std::string::npos) << missing.failure;
  // An unknown field or operator gets through the parser and fails only when the line is played;
  // otherwise playText would throw and there would be no result to look at.
  RouteResult bad = playText("section 9 \"cond\"\nstart scene 8 player 192 200\nexpect actor 567 z > 1\n");
  EXPECT_FALSE(bad.ok);
  RouteResult badOp = playText("section 9 \"cond\"\nstart scene 8 player 192 200\nexpect actor 567 x = 1\n");
  EXPECT_NE(badOp.failure.find("actor TYPE x|y|vx|vy|dx"), std::string::npos) << badOp.failure;
}

// ROUTE_SECTIONS=5 or 5-9: those sections of the playthrough's route, headless.
TEST(Route, SectionsOfThePlaythroughHeadless) {
  const char* which = std::getenv("ROUTE_SECTIONS");
  if (which == nullptr) GTEST_SKIP() << "set ROUTE_SECTIONS to play sections of the route headless";
  const Route route = Route::load(BRELLOW_ROUTE_DIR);
  const std::string spec = which;
  // Without a dash the position is npos, and the substring up to it is the whole text, so "5" and
  // "5-9" both yield "5" as the first section.
  const std::size_t dash = spec.find('-');
  const std::size_t from = route.find(spec.substr(0, dash));
  // The end is exclusive. "5-9" plays up to the index after section 9, and "5" alone plays just
  // one section. A number the route lacks makes find throw.
  const std::size_t to = dash == std::string::npos ? from + 1 : route.find(spec.substr(dash + 1)) + 1;
  // The world is set up once, from the start of the first chosen section; the later ones are
  // played on with the same driver.
  ScenarioDriver driver(route.sections[from], from == 0);
  RoutePlayer player(driver);
  if (std::getenv("ROUTE_TRACE") != nullptr) {
    // Prints a line every 25 steps. The player can be absent for a while, as when a room is
    // entered again, so a null pointer prints as a dash. The callback holds references to the
    // local driver, which lives until play has returned.
    player.onStep = [&] {
      if (driver.steps() % 25 != 0) return;
      auto* p = RoutePlayer::player(driver.engine());
      std::printf("step %lld scene %d player %s\n", static_cast<long long>(driver.steps()), driver.scenario().sceneID(),
                  p ? (std::to_string(p->getX()) + "," + std::to_string(p->getY())).c_str() : "-");
    };
  }
  const RouteResult r = player.play(route, from, to);
  // The input is printed before the result is checked, so it is there to read for a failed run
  // too.
  for (const std::string& line : r.input) std::printf("%s\n", line.c_str());
  EXPECT_TRUE(r.ok) << r.failure;
}
