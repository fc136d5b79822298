/*
 * Checks the messages of checkDataSet by breaking a sound fixture in one way at a time. Each case
 * holds a function that edits a fresh SourceFixture in memory; faultsOf then writes it to disk,
 * runs the checker and returns its errors, and the test looks for the expected text among them.
 * The tables cover references between files, rules of the game, many of them set through the
 * fixture's checks, and the atlases that scenes need. Unedited data must give no message at all,
 * both for the fixture and for the game's own sources.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data_SourceFixture.h"
#include "tools/builder/Checks.h"
#include "tools/builder/DataSet.h"

using namespace datatest;

namespace {

// The fixture is edited before this call and only written out here. The name goes into that of the
// temporary directory and keeps the groups of cases apart.
std::vector<std::string> faultsOf(const SourceFixture& f, const std::string& name) {
  auto dir = tempDir("checks-" + name);
  f.write(dir);
  return tools::checkDataSet(dir).errors;
}

// Joins the messages so that a clean result compares equal to "", and a failing comparison prints
// each message on its own line.
std::string joinedLines(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// One way to break the fixture and the text that must then be reported. breakIt is a std::function
// because the atlas cases capture local helpers, which a plain function pointer could not hold.
struct Case {
  const char* name;
  std::function<void(SourceFixture&)> breakIt;
  const char* expected;  // the whole message, or its file, object and what
};

}  // namespace

// The base for all the cases below: since the untouched fixture gives no message, what a case
// reports comes from its own edit.
TEST(DataChecks, TheFixtureIsClean) {
  SourceFixture f;
  EXPECT_EQ(joinedLines(faultsOf(f, "clean")), "");
}

// Each fault on the small fixture is caught, and the message names the file, the object and
// what is wrong.
TEST(DataChecks, EachReferenceFaultIsNamed) {
  // Each edit breaks one reference. Map cells count from 1, with 0 for an empty cell, so the value
  // 9 in the missing tile case is reported as tile 8. Names are matched with their capitals, so
  // the control "jump" is unknown although "Jump" exists. The clashes over resource IDs show that
  // sounds, fonts and sprites share one range of numbers.
  const Case cases[] = {
      {"unknown behaviour", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["id"] = 99; },
       "actors/5-hero.json: actor type 5 \"Hero\": attaches behaviour 99, which is not defined"},
      {"scene behaviour on an actor", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["id"] = 2; },
       "actors/5-hero.json: actor type 5 \"Hero\": attaches behaviour 2 \"Timer\", a scene behaviour, to an actor"},
      {"unknown attribute", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["values"]["Sped"] = 3; },
       "actors/5-hero.json: actor type 5 \"Hero\": behaviour 1 \"Walking\" has no attribute \"Sped\""},
      {"sound that is an actor type", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["values"]["Jump Sound"] = 6; },
       "attribute \"Jump Sound\" names resource 6, which is a actor type, not a sound"},
      {"actor type that does not exist",
       [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["values"]["Spawn"] = 77; },
       "attribute \"Spawn\" names resource 77, which is nothing, not a actor type"},
      {"missing animation", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["values"]["Walk Animation"] = "Run"; },
       "names the animation \"Run\", which actor type 5 does not have"},
      {"missing scene", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["values"]["Next Scene"] = 13; },
       "attribute \"Next Scene\" names scene 13, which does not exist"},
      {"undefined control", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["values"]["Key"] = "jump"; },
       "names the control \"jump\", which the configuration does not define"},
      {"wrong value kind", [](SourceFixture& f) { f.actors["5-hero.json"]["behaviors"][0]["values"]["Speed"] = "fast"; },
       "attribute \"Speed\" is not a number"},
      {"values for an event script",
       [](SourceFixture& f) {
         // Script 10 is the Hero's event script. Attached as a behaviour with values, it must be
         // refused, because its attributes are hidden and cannot be set.
         f.actors["5-hero.json"]["behaviors"].push_back(Json{{"id", 10}, {"values", Json{{"Actor", "thisactor"}}}});
       },
       "gives values to the event script 10, whose attributes are all hidden"},
      {"event script of the wrong kind", [](SourceFixture& f) { f.actors["5-hero.json"]["event"] = 20; },
       "actors/5-hero.json: actor type 5 \"Hero\": its event script 20 \"SceneEvents_1\" is not an event script for actors"},
      {"resource ID used twice", [](SourceFixture& f) { f.sounds[0]["id"] = 40; },
       "resource ID 40 (font) is also used by sound in resources/sounds.json"},
      {"sprite ID clashing with a sound", [](SourceFixture& f) { f.actors["7-locked.json"]["sprite"] = 30; },
       "resource ID 30 (sound) is also used by sprite in actors/7-locked.json"},
      {"placed type missing",
       [](SourceFixture& f) { SourceFixture::layer(f.scenes[1], "Back")["objects"][0]["properties"][0]["value"] = 8; },
       "scenes/scene-1.tmj: actor \"hero\" (object 1) on layer \"Back\": places actor type 8, which is nothing, not an actor type"},
      {"two actors with one ID",
       [](SourceFixture& f) {
         // The door already has the actor ID 7. The hero is given the same one, and the message
         // points back to the hero as the earlier holder.
         SourceFixture::layer(f.scenes[1], "Back")["objects"][0]["properties"].push_back(prop("aid", "int", 7));
       },
       "has the actor ID 7 of actor \"hero\" (object 1) on layer \"Back\""},
      {"placement values for a behaviour the type lacks",
       [](SourceFixture& f) {
         // The property holds JSON as text, hence the raw string. The Hero's type carries
         // behaviour 1 but the door's type 6 does not, so these values would have nothing to apply
         // to.
         SourceFixture::layer(f.scenes[1], "Front")["objects"][0]["properties"][2]["value"] = R"({"1": {"Speed": 3}})";
       },
       "scenes/scene-1.tmj: actor \"door\" (object 2) on layer \"Front\": gives values for behaviour 1, which its actor type 6 does not carry"},
      {"missing tile", [](SourceFixture& f) { f.scenes[1]["layers"][0]["data"][0] = 9; },
       "scenes/scene-1.tmj: scene 1 \"Room 1\": tile layer \"Ground\" at column 0, row 0 uses tile 8 of tileset 50, which does not exist"},
      {"layer orders with a gap",
       [](SourceFixture& f) { SourceFixture::layer(f.scenes[2], "Back")["properties"][1]["value"] = 2; },
       "scenes/scene-2.tmj: scene 2 \"Room 2\": its layer orders are not 0 to 1, each once"},
      {"file name and scene ID differ", [](SourceFixture& f) { f.scenes[2]["properties"][0]["value"] = 3; },
       "scenes/scene-2.tmj: map: has the scene ID 3, so it must be named scene-3.tmj"},
      {"collision with an unknown group", [](SourceFixture& f) { f.game["collisions"].push_back(Json::array({4, 8})); },
       "game.json: collision [4, 8]: names group 8, which does not exist"},
      {"tile shape that does not exist", [](SourceFixture& f) { f.tilesets[0]["tiles"][0]["collision"] = 3; },
       "resources/tilesets.json: tileset 50 \"Tiles\": tile 0 names collision shape 3, which game.json does not define"},
  };
  // A new fixture for each case, so one edit cannot hide or cause the fault of the next.
  for (const Case& c : cases) {
    SourceFixture f;
    c.breakIt(f);
    const std::string faults = joinedLines(faultsOf(f, "ref"));
    // Searches for a part of the output and does not compare the whole, because one edit may bring
    // further messages with it. On a failure everything reported is printed beside the case's
    // name.
    EXPECT_NE(faults.find(c.expected), std::string::npos) << c.name << "\n got:\n" << faults;
  }
}

TEST(DataChecks, EachRuleOfTheGameIsChecked) {
  // The first three cases break rules that need no settings. The others put an entry into
  // f.checks, and some also change the data that the entry speaks of. The point without floor is
  // at (0, 0) in scene 1: its floor would have to be at y 64, which is row 2, while that room's
  // floor tiles are in row 3.
  const Case cases[] = {
      {"minimal physics", [](SourceFixture& f) { f.actors["7-locked.json"]["physicsMode"] = 2; },
       "actors/7-locked.json: actor type 7 \"Locked\": uses the minimal physics mode, under which its behaviours never start"},
      {"shapes in a group that collides with nothing", [](SourceFixture& f) { f.actors["7-locked.json"]["group"] = 2; },
       "actor type 7 \"Locked\": has shapes, but its group 2 collides with nothing"},
      {"two behaviours of one name",
       [](SourceFixture& f) {
         // Index 2 of the list is behaviour 3. It takes the name of behaviour 1 and is then
         // attached to the Hero, which already carries behaviour 1; both steps are needed for the
         // clash.
         f.behaviors[2]["name"] = "Walking";
         f.actors["5-hero.json"]["behaviors"].push_back(Json{{"id", 3}});
       },
       "actor type 5 \"Hero\": carries two behaviours named \"Walking\" (1 and 3)"},
      {"behaviour name scripts address",
       [](SourceFixture& f) { f.checks["behaviorNames"] = Json{{"1", "Walk"}}; },
       "behaviors/all.json: behaviour 1 \"Walking\": is named \"Walking\", but scripts address it as \"Walk\""},
      {"font name scripts look up", [](SourceFixture& f) { f.checks["fontNames"] = Json{{"40", "MenuFont"}}; },
       "resources/fonts.json: font 40 \"Menu\": is named \"Menu\", but scripts find it as \"MenuFont\""},
      {"groups that must stay apart", [](SourceFixture& f) { f.checks["separateGroups"] = Json::parse("[[4, 0]]"); },
       "game.json: collision [4, 0]: these groups must not collide"},
      {"group a type must not be in",
       [](SourceFixture& f) { f.checks["notInGroup"] = Json::parse(R"([{"group": 0, "types": [5]}])"); },
       "actor type 5 \"Hero\": must not be in group 0"},
      {"body type", [](SourceFixture& f) { f.checks["bodyTypes"] = Json::parse(R"({"kinematic": [6]})"); },
       "actor type 6 \"Door\": must have a kinematic body"},
      {"point without floor",
       [](SourceFixture& f) { f.checks["standPoints"] = Json::parse(R"([{"scene": 1, "x": 0, "y": 0, "what": "continue point"}])"); },
       "scenes/scene-1.tmj: scene 1 \"Room 1\": continue point (0, 0) has no floor at y + 64 under x to x + 64"},
      {"door arrival without floor",
       [](SourceFixture& f) {
         // Names the door behaviour, the locked types and the attributes that hold the target
         // scene and the arrival point. For the fixture's door these give scene 2 and (64, 32).
         f.checks["doors"] = Json::parse(R"({"behaviors": [3], "locked": [7], "scene": "Next Scene", "x": "Player X next Scene", "y": "Player Y next scene"})");
         // The floor is looked up at 32 + 64 = 96, which is row 3 with 32-pixel tiles. With 6
         // columns, row 3 and column 2 are at index 3 * 6 + 2 = 20, and 0 empties that cell.
         f.scenes[2]["layers"][0]["data"][20] = 0;  // row 3, column 2: under the arrival at x 64
       },
       "scenes/scene-1.tmj: actor \"door\" (object 2) on layer \"Front\": lets the player arrive at (64, 32) in scene 2, where there is no floor at y + 64"},
      {"door arrival on a locked door",
       [](SourceFixture& f) {
         f.checks["doors"] = Json::parse(R"({"behaviors": [3], "locked": [7], "scene": "Next Scene", "x": "Player X next Scene", "y": "Player Y next scene"})");
         // The locked door stands at x 96 and the player arrives at x 64, yet this counts as
         // arriving on it: the check looks at the space the player takes up, not at the one point.
         SourceFixture::layer(f.scenes[2], "Back")["objects"].push_back(actorObject(4, "locked", 7, 96, 32, 32, 64));
       },
       "lets the player arrive at (64, 32) in scene 2, on the locked door actor \"locked\" (object 4) on layer \"Back\""},
      {"missing region", [](SourceFixture& f) { f.checks["regions"] = Json::parse(R"([{"scene": 1, "id": 0}])"); },
       "scenes/scene-1.tmj: scene 1 \"Room 1\": has no region 0, which its script uses"},
      {"play scene without its behaviour",
       [](SourceFixture& f) { f.checks["playScenes"] = Json::parse(R"({"scenes": [2], "behaviors": [2], "layers": [0, 1, 2]})"); },
       "scenes/scene-2.tmj: scene 2 \"Room 2\": is a play scene without behaviour 2"},
      {"play scene without a layer",
       [](SourceFixture& f) { f.checks["playScenes"] = Json::parse(R"({"scenes": [2], "layers": [0, 1, 2]})"); },
       "scene 2 \"Room 2\": is a play scene without actor layer 2"},
      {"controls menu rows in another order",
       [](SourceFixture& f) {
         // Ties the rows of a behaviour's list to a game attribute. The second field of a row is
         // the control's name.
         f.checks["controls"] = Json::parse(R"({"gameAttribute": "ControlConfig", "behavior": 2, "attribute": "Controls List"})");
         // The rows name Jump before Left, the reverse of the configuration. Both controls exist,
         // so only the order is at fault.
         f.scenes[1]["properties"].push_back(prop("behaviors", "string", R"([{"id": 2, "values": {"Controls List": ["J,Jump,Left", "L,Left,Left"]}}])"));
       },
       "scenes/scene-1.tmj: scene 1 \"Room 1\": \"Controls List\" does not list the controls of \"ControlConfig\" in the same order"},
      {"controls menu row naming no control",
       [](SourceFixture& f) {
         f.checks["controls"] = Json::parse(R"({"gameAttribute": "ControlConfig", "behavior": 2, "attribute": "Controls List"})");
         // Here the order is right, but the second field of the first row is "left" in small
         // letters, which is not the control "Left". The third field plays no part in this
         // message.
         f.scenes[1]["properties"].push_back(prop("behaviors", "string", R"([{"id": 2, "values": {"Controls List": ["L,left,Left", "J,Jump,Left"]}}])"));
       },
       "\"Controls List\" names the control \"left\", which the configuration does not define"},
      {"a game attribute the controls menu must not find",
       [](SourceFixture& f) {
         // The fault needs both edits: this one forbids the name, and the next line defines a game
         // attribute that bears it.
         f.checks["controls"] = Json::parse(R"({"gameAttribute": "ControlConfig", "behavior": 2, "attribute": "Controls List", "notGameAttributes": ["KeyboardConfig"]})");
         f.game["gameAttributes"].push_back(Json{{"name", "KeyboardConfig"}, {"value", ""}});
       },
       "game.json: game attribute \"KeyboardConfig\": must not be defined"},
  };
  // As in the test above, every case starts from a new fixture and is judged by its own text
  // alone.
  for (const Case& c : cases) {
    SourceFixture f;
    c.breakIt(f);
    const std::string faults = joinedLines(faultsOf(f, "rule"));
    EXPECT_NE(faults.find(c.expected), std::string::npos) << c.name << "\n got:\n" << faults;
  }
}

// The atlases against what each scene can show: the fixture's scene 1 places the Hero (5),
// whose Walking plays sound 30 and spawns the Door (6); the Locked (7) is placed nowhere. Main
// holds the scene's own pieces, "Cellar" the sound and the Locked.
TEST(DataChecks, AScenesAtlasesHoldWhatItCanShowAndAResourceIsInOneAtlas) {
  // Sets two atlases: Main, held in all scenes, and Cellar, held only where a scene lists it. The
  // member texts are pasted into the JSON as they are, so each must be valid JSON itself: a list
  // of IDs, or "all" with its quotes.
  auto atlases = [](SourceFixture& f, const char* main, const char* cellar) {
    f.game["atlases"] = Json::parse(std::string(R"([{"id": 0, "name": "Main", "allScenes": true, "members": )") + main +
                                    R"(}, {"id": 1, "name": "Cellar", "allScenes": false, "members": )" + cellar + "}]");
  };
  // Adds the scene's own list of atlases. The property is a string that holds JSON, so the text is
  // passed on unparsed and a faulty list can be tried as well.
  auto lists = [](SourceFixture& f, int scene, const char* ids) {
    f.scenes[scene]["properties"].push_back(prop("atlases", "string", ids));
  };
  // The tileset 50, the font 40, and the Hero and the Door, each with its sprite. This leaves the
  // sound 30 and the Locked with its sprite, 7 and 10007, for Cellar.
  const char* main = "[50, 40, 5, 10005, 6, 10006]";
  // The lambdas capture the helpers and main by reference, which holds because the table is used
  // only within this test. In the first case the sound reaches scene 1 through an attribute: the
  // Hero's Walking names sound 30, it lies in Cellar, and scene 1 does not list atlas 1.
  const Case cases[] = {
      {"a sound an attribute plays",
       [&](SourceFixture& f) { atlases(f, main, "[30, 7, 10007]"); },
       "scenes/scene-1.tmj: scene 1 \"Room 1\": can show resource 30 of atlas 1 \"Cellar\", which it does not list"},
      {"an actor type a script class makes",
       [&](SourceFixture& f) {
         // Scene 1 lists Cellar, so it is covered and the message expected is about scene 2, which
         // does not. The script creates type 7, but the message names 10007, so a type is followed
         // to its sprite.
         atlases(f, main, "[30, 7, 10007]");
         lists(f, 1, "[1]");
         f.checks["scriptResources"] = Json::parse(R"({"scripts.SceneEvents_1": {"creates": [7]}})");
       },
       "scenes/scene-2.tmj: scene 2 \"Room 2\": can show resource 10007 of atlas 1 \"Cellar\", which it does not list"},
      {"a sound a script class plays",
       [&](SourceFixture& f) {
         // The Locked moves to Main here, which leaves the sound as the only resource of Cellar
         // and so the only one that can be missing.
         atlases(f, "[50, 40, 5, 10005, 6, 10006, 7, 10007]", "[30]");
         lists(f, 1, "[1]");
         f.checks["scriptResources"] = Json::parse(R"({"scripts.SceneEvents_1": {"plays": [30]}})");
       },
       "scenes/scene-2.tmj: scene 2 \"Room 2\": can show resource 30 of atlas 1 \"Cellar\", which it does not list"},
      {"a resource in two atlases", [&](SourceFixture& f) { atlases(f, "\"all\"", "[7]"); },
       "game.json: resource 7: is in two atlases, atlas 0 \"Main\" and atlas 1 \"Cellar\""},
      {"a type queued for the next scene outside the atlases for all scenes",
       [&](SourceFixture& f) {
         // Both scenes list Cellar, and it is still a fault: a queued type can show in whichever
         // scene comes next, so its sprite must be in an atlas held in all scenes.
         atlases(f, main, "[30, 7, 10007]");
         lists(f, 1, "[1]");
         lists(f, 2, "[1]");
         f.checks["scriptResources"] = Json::parse(R"({"scripts.SceneEvents_1": {"queues": [7]}})");
       },
       "game.json: resource 10007: can show in any scene with actor type 7, which scripts queue for the next scene, but is "
       "in atlas 1 \"Cellar\", which is not held in every scene"},
      {"an atlas that does not exist", [&](SourceFixture& f) { lists(f, 2, "[9]"); },
       "scenes/scene-2.tmj: scene 2 \"Room 2\": lists atlas 9, which does not exist"},
      {"a resource in no atlas", [&](SourceFixture& f) { atlases(f, "[50, 40, 5, 10005, 6, 30]", "[7, 10007]"); },
       "scenes/scene-1.tmj: scene 1 \"Room 1\": can show resource 10006, which is in no atlas"},
      {"a list that is not of IDs", [&](SourceFixture& f) { lists(f, 2, "[\"Cellar\"]"); },
       "property \"atlases\" is not a list of atlas IDs"},
  };
  for (const Case& c : cases) {
    SourceFixture f;
    c.breakIt(f);
    // The checker runs on the edited fixture just as in the other tables; only the directory's
    // name differs.
    const std::string faults = joinedLines(faultsOf(f, "atlas"));
    EXPECT_NE(faults.find(c.expected), std::string::npos) << c.name << "\n got:\n" << faults;
  }
  // Listed where it is shown, each resource in one atlas: clean.
  SourceFixture f;
  // The same split as in the first case, but now scene 1 lists Cellar, which is enough to silence
  // that message. Scene 2 lists nothing and need not, as no script here brings a Cellar resource
  // into it.
  atlases(f, main, "[30, 7, 10007]");
  lists(f, 1, "[1]");
  EXPECT_EQ(joinedLines(faultsOf(f, "atlas-clean")), "");
}

// One file is broken as text and another holds a wrong reference. Both must be reported, so the
// checker may not stop at the first file it cannot read.
TEST(DataChecks, UnreadableFilesAreNamedAndTheRestIsStillChecked) {
  SourceFixture f;
  auto dir = tempDir("unreadable");
  // This fault lies in the Hero's file, which stays readable, and so shows that the checks go on
  // after the parse error.
  f.actors["5-hero.json"]["behaviors"][0]["id"] = 99;
  f.write(dir);
  // Must come after f.write, which would otherwise put the whole file back. The fixture can only
  // write complete JSON, so the cut-off text is written over it on disk, and checkDataSet is
  // called directly because faultsOf would write the fixture again.
  std::ofstream(dir / "actors" / "6-door.json") << "{ \"id\": 6, ";
  const std::string faults = joinedLines(tools::checkDataSet(dir).errors);
  EXPECT_NE(faults.find("actors/6-door.json: is not valid JSON"), std::string::npos) << faults;
  EXPECT_NE(faults.find("attaches behaviour 99, which is not defined"), std::string::npos) << faults;
  // The door type is gone, so its placement is reported too.
  EXPECT_NE(faults.find("places actor type 6, which is nothing, not an actor type"), std::string::npos) << faults;
}

// The game's own sources pass every check.
TEST(DataChecks, TheGameIsClean) {
  const std::filesystem::path game = BRELLOW_GAME_DIR;
  // Runs on the real source directory, not on a copy, so a failure here points to the game's data
  // and lists each message.
  const auto r = tools::checkDataSet(game);
  EXPECT_TRUE(r.ok) << joinedLines(r.errors);
}
