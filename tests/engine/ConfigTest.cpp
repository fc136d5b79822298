// The configuration: the shipped text to the statics, the merge of platform sections, and
// what a reload logs and sets off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Config.h"
#include "engine/graphics/Scale.h"
#include "platform/runtime/Embedded.h"
#include "platform/runtime/Json.h"
#include "platform/runtime/Log.h"

using kettrin::Config;
using kettrin::graphics::Scale;

namespace {

// Captures log messages (without their source position) and counts the reactions.
class ConfigFixture : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, but Config and the log are static and
  // outlive it. Clearing Config first makes the next load a first load, with no earlier values to
  // compare against.
  void SetUp() override {
    Config::clear();
    platform::log::setEnabled(true);
    // The sink and the reactions below capture this fixture by pointer, so they may not stay
    // installed after it is destroyed; TearDown takes them out.
    platform::log::setSink([this](const std::string& line, bool) {
      // "file:line Class::method: message"
      size_t sep = line.find(": ");
      // The first ": " ends the source position, because the colons in "file:line" and
      // "Class::method" have no space after them. A later ": " belongs to the message, so "value
      // of gameScale changed: 2 -> 1.5" is kept whole. The 2 skips the separator itself.
      lines.push_back(sep == std::string::npos ? line : line.substr(sep + 2));
    });
    // The reactions are replaced by recorders, so a reload here restarts nothing. Comparing the
    // events vector checks which reactions ran, how often and in what order.
    Config::reactions.reloadGame = [this] { events.push_back("reloadGame"); };
    Config::reactions.reloadScreen = [this] { events.push_back("reloadScreen"); };
    Config::reactions.loadInputConfig = [this] { events.push_back("loadInputConfig"); };
    // The flag is recorded as part of the text, so "setupTracing 1" and "setupTracing 0" count as
    // different events.
    Config::reactions.setupTracing = [this](bool on) { events.push_back(std::string("setupTracing ") + (on ? "1" : "0")); };
    Config::reactions.setDebugDraw = [this](bool on) { events.push_back(std::string("setDebugDraw ") + (on ? "1" : "0")); };
    Config::reactions.setStatsVisible = [this](bool on) {
      events.push_back(std::string("setStatsVisible ") + (on ? "1" : "0"));
    };
  }
  // The sink and the reactions are removed before the last clear, so nothing from then on can
  // write into this fixture's vectors.
  void TearDown() override {
    platform::log::setSink({});
    Config::reactions = {};
    Config::clear();
  }

  // Gives an empty string when the text is not compiled in. The first test asserts against that,
  // since later edits would then find nothing to replace.
  static std::string shipped() {
    auto text = platform::embedded::find("config_game_config_json");
    return text ? std::string(*text) : std::string();
  }

  std::vector<std::string> lines;
  std::vector<std::string> events;
};

// Replaces the first occurrence only. A missing pattern records a test failure and gives the text
// back unchanged, so a row whose pattern no longer matches the shipped text cannot pass as a row
// that expects no change.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Pins the values of the shipped configuration: a deliberate change to one of them has to be
// repeated here and often in the search patterns of the reload test.
TEST_F(ConfigFixture, ShippedTextGivesTheDocumentedStatics) {
  ASSERT_FALSE(shipped().empty()) << "the configuration is compiled in";
  Config::load();
  EXPECT_TRUE(lines.empty()) << "a first load logs nothing";
  EXPECT_TRUE(events.empty());

  struct BoolRow {
    const char* name;
    bool actual;
    bool expected;
  };
  // The rows copy the statics when the array is built, so it must come after the load. The names
  // landscape, autorotate, adPositionBottom, testAds and disableBackButton are not among the
  // merged keys listed below; their false is what a missing key gives.
  const BoolRow bools[] = {
      {"landscape", Config::landscape, false},       {"autorotate", Config::autorotate, false},
      {"forceHiResAssets", Config::forceHiResAssets, true}, {"antialias", Config::antialias, false},
      {"pixelsnap", Config::pixelsnap, true},        {"startInFullScreen", Config::startInFullScreen, false},
      {"disposeImages", Config::disposeImages, false}, {"adPositionBottom", Config::adPositionBottom, false},
      {"testAds", Config::testAds, false},           {"releaseMode", Config::releaseMode, true},
      {"useGciLogging", Config::useGciLogging, false}, {"showConsole", Config::showConsole, false},
      {"debugDraw", Config::debugDraw, false},       {"disableBackButton", Config::disableBackButton, false},
  };
  for (const BoolRow& r : bools) EXPECT_EQ(r.actual, r.expected) << r.name;

  EXPECT_EQ(Config::scaleMode, 5);
  EXPECT_EQ(Config::stageWidth, 568);
  EXPECT_EQ(Config::stageHeight, 320);
  EXPECT_EQ(Config::initSceneID, 4);
  // 0 stands for NORMAL_PHYSICS, the name in the shipped text, and is also the result for an
  // unknown name.
  EXPECT_EQ(Config::physicsMode, 0);
  EXPECT_EQ(Config::gameScale, 2.0);
  ASSERT_TRUE(Config::scales.has_value());
  ASSERT_EQ(Config::scales->size(), 1u);
  // Scales are compared by address: the list holds pointers to the static Scale objects, not
  // copies.
  EXPECT_EQ((*Config::scales)[0], &Scale::_1X);
  // The port stays a dynamic value, so its type is checked as well as its printed text.
  EXPECT_EQ(Config::toolsetInterfacePort.toString(), "18525");
  EXPECT_TRUE(Config::toolsetInterfacePort.isInt());
  // The expected value goes through the same parser and printer, so spacing in the literal does
  // not matter.
  EXPECT_EQ(Config::buildConfig.toString(),
            platform::parseJson(R"({"debug": false, "extra": [], "platform": "mac"})").toString());
  // Only the presence of a host is required; its value is not pinned.
  ASSERT_TRUE(Config::toolsetInterfaceHost.has_value());

  const Config::KeyMap expectedKeys = {{"Esc", {"ESCAPE"}}, {"0", {"NUMBER_0"}}, {"Left", {"LEFT"}},
                                       {"Jump", {"X"}},     {"Right", {"RIGHT"}},  {"Up", {"UP"}},
                                       {"Shoot", {"C"}},    {"Down", {"DOWN"}},    {"Enter", {"ENTER"}}};
  EXPECT_EQ(Config::keys, expectedKeys);

  // The 16 common keys, then the four of the desktop section; no other section applies.
  std::vector<std::string> names = Config::data.map()->keys();
  // The order counts: keys keep the place where they were first merged, and a reload logs its
  // changes in this order. The section names themselves do not appear, only their contents.
  const std::vector<std::string> expectedNames = {
      "antialias",   "buildConfig", "debugDraw",   "disposeImages", "forceHiResAssets",     "initSceneID",
      "keys",        "pixelsnap",   "physicsMode", "releaseMode",   "showConsole",          "stageWidth",
      "stageHeight", "toolsetInterfaceHost",       "toolsetInterfacePort", "useGciLogging", "gameScale",
      "scaleMode",   "scales",      "startInFullScreen"};
  EXPECT_EQ(names, expectedNames);
}

// As the rows show, desktop and native are defined in this build, while mobile, web and ios are
// not. The contents of a section that applies land in the target itself, however deep it was
// nested: {"config-desktop":{"config-native":{"n":1},"d":2}} becomes {"n":1,"d":2}.
TEST_F(ConfigFixture, SectionsApplyOnlyWhenEveryEnclosingDefineIsPresent) {
  struct Row {
    const char* what;
    const char* source;
    const char* merged;
  };
  const Row rows[] = {
      {"desktop lands at the top level", R"({"a":1,"config-desktop":{"b":2}})", R"({"a":1,"b":2})"},
      {"mobile is skipped whole, android inside it too",
       R"({"config-mobile":{"m":1,"config-android":{"x":1}},"a":1})", R"({"a":1})"},
      {"nested defined sections apply", R"({"config-desktop":{"config-native":{"n":1},"d":2}})", R"({"n":1,"d":2})"},
      {"a defined section inside an undefined one is skipped", R"({"config-web":{"config-desktop":{"w":1}}})", "{}"},
      {"an undefined section inside a defined one is skipped", R"({"config-desktop":{"config-ios":{"i":1},"d":1}})",
       R"({"d":1})"},
      {"the value merged last stays, in the first position", R"({"g":1,"config-desktop":{"g":2},"h":3})",
       R"({"g":2,"h":3})"},
      {"objects under ordinary keys replace, not merge", R"({"keys":{"A":["X"]},"config-desktop":{"keys":{"B":["Y"]}}})",
       R"({"keys":{"B":["Y"]}})"},
      {"the prefix alone names no define", R"({"config-":{"z":1},"configx":2})", R"({"configx":2})"},
      {"a section that is not an object adds nothing", R"({"config-desktop":5,"a":1})", R"({"a":1})"},
  };
  for (const Row& r : rows) {
    // A new target for each row, because loadMap adds to what the target already holds.
    Config::Object target = Config::Object::newMap();
    Config::loadMap(platform::parseJson(r.source), target);
    // Comparing printed text also checks key order, which the row with "g" relies on: its value
    // turns from 1 to 2 but it stays ahead of "h".
    EXPECT_EQ(target.toString(), platform::parseJson(r.merged).toString()) << r.what;
  }
}

TEST_F(ConfigFixture, ConversionsAndTheirFallBacks) {
  // Nearly every value here has the wrong type, case or range for its key. None of them makes the
  // load fail; each falls back on its own.
  Config::loadFromString(R"({
    "scaleMode": "scale_to_fit_letterbox", "physicsMode": "MINIMAL_PHYSICS", "stageWidth": 568.9,
    "stageHeight": -3.7, "gameScale": 3, "scales": ["2X", "2x", "4x", 7], "antialias": 1,
    "keys": {"Jump": ["X", "Z"], "Left": "LEFT"}, "toolsetInterfaceHost": 12
  })");
  EXPECT_EQ(Config::scaleMode, 0) << "names are matched exactly";
  EXPECT_EQ(Config::physicsMode, 2);
  EXPECT_EQ(Config::stageWidth, 568) << "truncated toward zero";
  // -3.7 gives -3, where rounding down would have given -4.
  EXPECT_EQ(Config::stageHeight, -3);
  EXPECT_EQ(Config::gameScale, 3.0);
  ASSERT_TRUE(Config::scales.has_value());
  // An entry that names no scale becomes _1X instead of being dropped, so four entries give four
  // scales: "2X" has the wrong case and 7 is not a name.
  const std::vector<const Scale*> scales = {&Scale::_1X, &Scale::_2X, &Scale::_4X, &Scale::_1X};
  EXPECT_EQ(*Config::scales, scales);
  EXPECT_FALSE(Config::antialias) << "only a JSON boolean is true";
  // "Left" has a plain string where a list is expected: the control stays, with no keys.
  const Config::KeyMap keys = {{"Jump", {"X", "Z"}}, {"Left", {}}};
  EXPECT_EQ(Config::keys, keys);
  EXPECT_EQ(Config::toolsetInterfaceHost, std::optional<std::string>("12"));

  // Missing keys give the empty values; an empty scale list gives none.
  Config::loadFromString(R"({"scales": [], "physicsMode": "FLYING"})", false);
  EXPECT_FALSE(Config::scales.has_value());
  EXPECT_EQ(Config::physicsMode, 0);
  // The 568 of the load before is gone: a load replaces the whole configuration and does not merge
  // into the old one.
  EXPECT_EQ(Config::stageWidth, 0);
  EXPECT_EQ(Config::gameScale, 0.0);
  EXPECT_TRUE(Config::keys.empty());
  EXPECT_FALSE(Config::toolsetInterfaceHost.has_value());
  EXPECT_TRUE(Config::buildConfig.isNull());

  // The field map is read by position, so the fields must come out in the order of the text.
  Config::FieldMap map = Config::asMap(platform::parseJson(R"({"Jump":["X"],"Left":["LEFT"]})"));
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[0].first, "Jump");
  EXPECT_EQ(map[1].first, "Left");
  // A default-made Object, which is no map, gives an empty field map.
  EXPECT_TRUE(Config::asMap(Config::Object()).empty());
}

// Each row loads the shipped text, then an edited copy, and compares the log lines and reactions
// of the second load only. Changes that need the same reload are gathered into one event, and a
// game reload takes the place of a screen reload.
TEST_F(ConfigFixture, ReloadLogsChangedKeysAndReactsOnceAfterTheLastKey) {
  struct Row {
    const char* what;
    // Takes the shipped text and returns the text to reload; lines and events are what that reload
    // must produce, in order.
    std::function<std::string(const std::string&)> edit;
    std::vector<std::string> lines;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"the same text", [](const std::string& t) { return t; }, {}, {}},
      {"gameScale 2.0 to 1.5",
       [](const std::string& t) { return replaceOnce(t, R"("gameScale": 2.0)", R"("gameScale": 1.5)"); },
       {"value of gameScale changed: 2 -> 1.5"},
       {"reloadScreen"}},
      {"two screen keys: one screen reload",
       [](const std::string& t) {
         // Both changes call for a screen reload, yet one is expected. The second pattern runs
         // over a line break up to "startInFullScreen" to pick out one particular "scales" entry,
         // so it depends on the line layout of the shipped file.
         return replaceOnce(replaceOnce(t, R"("stageHeight": 320)", R"("stageHeight": 300)"), R"("scales": ["1x"],
    "startInFullScreen")", R"("scales": ["1x", "2x"],
    "startInFullScreen")");
       },
       {"value of stageHeight changed: 320 -> 300", "value of scales changed: [1x] -> [1x,2x]"},
       {"reloadScreen"}},
      {"physicsMode and stageWidth: the game reload covers the screen",
       [](const std::string& t) {
         // The physics change needs the game reload, so the stageWidth change is logged but adds
         // no reloadScreen of its own.
         return replaceOnce(replaceOnce(t, R"("NORMAL_PHYSICS")", R"("SIMPLE_PHYSICS")"), R"("stageWidth": 568)",
                            R"("stageWidth": 600)");
       },
       {"value of physicsMode changed: NORMAL_PHYSICS -> SIMPLE_PHYSICS", "value of stageWidth changed: 568 -> 600"},
       {"reloadGame"}},
      {"keys redefine the controls at once",
       [](const std::string& t) { return replaceOnce(t, R"("Jump": ["X"])", R"("Jump": ["Z"])"); },
       {"value of keys changed: {Esc => [ESCAPE], 0 => [NUMBER_0], Left => [LEFT], Jump => [X], Right => [RIGHT], "
        "Up => [UP], Shoot => [C], Down => [DOWN], Enter => [ENTER]} -> {Esc => [ESCAPE], 0 => [NUMBER_0], Left => "
        "[LEFT], Jump => [Z], Right => [RIGHT], Up => [UP], Shoot => [C], Down => [DOWN], Enter => [ENTER]}"},
       {"loadInputConfig"}},
      {"releaseMode off forces logging on",
       [](const std::string& t) { return replaceOnce(t, R"("releaseMode": true)", R"("releaseMode": false)"); },
       {"value of releaseMode changed: true -> false"},
       {"setupTracing 1"}},
      {"useGciLogging follows releaseMode",
       [](const std::string& t) { return replaceOnce(t, R"("useGciLogging": false)", R"("useGciLogging": true)"); },
       {"value of useGciLogging changed: false -> true"},
       {"setupTracing 0"}},
      {"showConsole and debugDraw",
       [](const std::string& t) {
         // The edits are made in the opposite order to the expected lines: the log follows the key
         // order of the configuration, where debugDraw comes before showConsole.
         return replaceOnce(replaceOnce(t, R"("showConsole": false)", R"("showConsole": true)"), R"("debugDraw": false)",
                            R"("debugDraw": true)");
       },
       {"value of debugDraw changed: false -> true", "value of showConsole changed: false -> true"},
       {"setDebugDraw 1", "setStatsVisible 1"}},
      {"disposeImages asks for a game reload",
       [](const std::string& t) { return replaceOnce(t, R"("disposeImages": false)", R"("disposeImages": true)"); },
       {"value of disposeImages changed: false -> true"},
       {"reloadGame"}},
      {"a key only the new text has is logged and acted on",
       [](const std::string& t) { return replaceOnce(t, R"("initSceneID": 4,)", R"("initSceneID": 4, "antialias2": 1, )"); },
       {"value of antialias2 changed: null -> 1"},
       {}},
      {"a key moved into the desktop section is compared by its merged value",
       [](const std::string& t) {
         // The key leaves the common part and comes back inside the section. Because the
         // comparison is made after merging, this is one change from false to true, not a removal
         // and an addition.
         return replaceOnce(replaceOnce(t, R"("antialias": false,)", ""), R"("config-desktop": {)",
                            R"("config-desktop": { "antialias": true,)");
       },
       {"value of antialias changed: false -> true"},
       {"reloadScreen"}},
      {"a removed key is compared with null",
       [](const std::string& t) { return replaceOnce(t, R"("showConsole": false,)", ""); },
       {"value of showConsole changed: false -> null"},
       {"setStatsVisible 0"}},
      {"a platform section that does not apply changes nothing",
       [](const std::string& t) { return replaceOnce(t, R"("gameScale": 1.5)", R"("gameScale": 9)"); },
       {},
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Without this the shipped text would be compared with the edited text of the row before and
    // would log and react itself.
    Config::clear();
    Config::loadFromString(shipped());
    lines.clear();
    events.clear();
    // The second argument is left out, and the reload reacts; passing false, as other tests do,
    // replaces the values silently.
    Config::loadFromString(r.edit(shipped()));
    EXPECT_EQ(lines, r.lines);
    EXPECT_EQ(events, r.events);
  }
}

// The second text repeats stageWidth unchanged, so only the two added keys may be logged, each
// with null as its old value.
TEST_F(ConfigFixture, KeysOnlyTheNewTextHasAreActedOn) {
  Config::loadFromString(R"({"stageWidth": 568})");
  Config::loadFromString(R"({"stageWidth": 568, "keys": {"Jump": ["X"]}, "scaleMode": "FULLSCREEN"})");
  const std::vector<std::string> expectedLines = {"value of keys changed: null -> {Jump => [X]}",
                                                  "value of scaleMode changed: null -> FULLSCREEN"};
  EXPECT_EQ(lines, expectedLines);
  const std::vector<std::string> expectedEvents = {"loadInputConfig", "reloadScreen"};
  EXPECT_EQ(events, expectedEvents);
  EXPECT_EQ(Config::scaleMode, 1);
}

// For a credential the log line names the key and leaves out both the old and the new value; an
// ordinary key in the same reload still shows both.
TEST_F(ConfigFixture, CredentialsAreKeptButNeverLogged) {
  Config::loadFromString(R"({"newgroundsKey": "s3cr3t-one", "stageWidth": 1})");
  Config::loadFromString(R"({"newgroundsKey": "s3cr3t-two", "stageWidth": 2})");
  // A fatal check, because the next lines index into the vector.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "value of newgroundsKey changed");
  EXPECT_EQ(lines[1], "value of stageWidth changed: 1 -> 2");
  ASSERT_NE(Config::data.map()->find("newgroundsKey"), nullptr);
  EXPECT_EQ(Config::data.map()->find("newgroundsKey")->toString(), "s3cr3t-two") << "the setting keeps its value";
  // Both values begin with the same text, so one search per line covers the old and the new one.
  for (const std::string& l : lines) EXPECT_EQ(l.find("s3cr3t"), std::string::npos) << l;
  // Only the length is compared, so a failure prints two numbers and not the identifier.
  EXPECT_EQ(kettrin::APIKeys::whirlID1.size(), 38u);
}

// The shipped text is loaded first so that there are earlier values a reacting load would have
// reported.
TEST_F(ConfigFixture, PlainLoadsAndRejectedTexts) {
  Config::loadFromString(shipped());
  // Without reacting: replaced silently.
  Config::loadFromString(R"({"stageWidth": 100, "physicsMode": "SIMPLE_PHYSICS"})", false);
  EXPECT_EQ(Config::stageWidth, 100);
  EXPECT_EQ(Config::physicsMode, 1);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(events.empty());

  // A text the reader rejects, or one that is not an object, changes nothing.
  struct Row {
    const char* text;
    // Text that the error message must contain. The empty fragment is found in any message, so the
    // row with the empty text only requires that the load throws.
    const char* fragment;
  };
  const Row bad[] = {{"{\"stageWidth\": 5,\n  oops}", "line 2"}, {"[1, 2]", "not a JSON object"}, {"", ""}};
  for (const Row& r : bad) {
    try {
      Config::loadFromString(r.text);
      // Records the failure and goes on, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted: " << r.text;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
    // Still the 100 of the silent load and not the 5 of the broken text: nothing is applied until
    // the whole text has been read. The static and the stored data are both checked, since they
    // must stay in step.
    EXPECT_EQ(Config::stageWidth, 100);
    EXPECT_EQ(Config::data.map()->find("stageWidth")->toString(), "100");
  }
  // The rejected loads report by throwing alone; they leave no line in the log.
  EXPECT_TRUE(lines.empty());
}
