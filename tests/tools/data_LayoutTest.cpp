// The layout rules of the menu screens, on the game's own sources and on copies of them with
// one thing broken the way a player saw it broken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data_GameSource.h"
#include "tools/builder/Checks.h"
#include "tools/builder/Layout.h"
#include "tools/builder/Source.h"

namespace {

using tools::Json;
using tools::Source;
using datatest::faults;
using datatest::gameSource;

// The reference points into the given copy, so an edit through it changes that type wherever a
// scene places or creates it. An unknown id throws, which fails the test at once instead of
// letting a case run on an unbroken copy.
tools::ActorTypeDef& typeOf(Source& s, int id) {
  for (auto& t : s.actorTypes)
    if (t.id == id) return t;
  throw std::runtime_error("no actor type " + std::to_string(id));
}

// Gives the first actor of that type in the scene; a second one of the same type would stay as it
// is. The edit touches this one placement, whereas typeOf() changes the type itself.
tools::InstanceDef& placedIn(Source& s, int scene, int typeId) {
  for (auto& sc : s.scenes)
    if (sc.id == scene)
      for (auto& a : sc.actors)
        if (a.type == typeId) return a;
  throw std::runtime_error("no actor " + std::to_string(typeId) + " in scene " + std::to_string(scene));
}

// Hands out the values of behaviour 552 by reference, so a case can overwrite single entries of
// its lists by index and leave the others alone.
Json& controlsMenu(Source& s) {
  for (auto& sc : s.scenes)
    if (sc.id == 40)
      for (auto& b : sc.behaviors)
        if (b.id == 552) return b.values;
  throw std::runtime_error("no controls menu in scene 40");
}

// Animations are looked up by name, and the names used here are digits held as text: "1" is a
// name, not an index.
tools::AnimationDef& animationOf(tools::ActorTypeDef& t, const std::string& name) {
  for (auto& a : t.animations)
    if (a.name == name) return a;
  throw std::runtime_error("no animation " + name);
}

// One way of breaking the game's sources. breakIt receives a copy of its own, and expected holds
// pieces of text rather than a whole message, so wording between the pieces may change freely.
struct LayoutCase {
  const char* name;
  std::function<void(Source&)> breakIt;
  std::vector<const char*> expected;  // each in one and the same fault
};

}  // namespace

// Comparing the joined text with "", rather than testing for an empty list, makes a failure print
// each fault.
TEST(DataLayout, TheGameMenuScreensAreLaidOut) { EXPECT_EQ(faults(tools::checkMenuLayouts(gameSource())), ""); }

TEST(DataLayout, ContrastIsTheRatioOfRelativeLuminances) {
  // With relative luminances of 1 and 0 the ratio is (1 + 0.05) / (0 + 0.05) = 21, the highest
  // there is.
  EXPECT_NEAR(tools::contrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
  // Equal colours give equal luminances, so the ratio is 1, the lowest there is, whichever grey is
  // used.
  EXPECT_NEAR(tools::contrastRatio(0x777777, 0x777777), 1.0, 1e-9);
  // White on the old highlight colour of the buttons reads poorly; on the normal face it reads.
  EXPECT_LT(tools::contrastRatio(0xFFFFFF, 0x5A9A70), 4.5);
  // By the same formula white on #3A6A50 comes to about 6.3, while on #5A9A70 it is about 3.3; the
  // limit of 4.5 lies between the two.
  EXPECT_GT(tools::contrastRatio(0xFFFFFF, 0x3A6A50), 4.5);
}

// Each rule fails the screen, naming the scene, the actor and the rule.
TEST(DataLayout, EachRuleFailsOnABrokenCopyOfTheGame) {
  // A case passes when one fault holds all of its expected parts. Further faults are allowed,
  // since one change may break several rules or screens.
  const std::vector<LayoutCase> cases = {
      {"two buttons overlap",
       [](Source& s) { placedIn(s, 42, 1049).x = 300; },
       {"scene-42.tmj", "scene 42 \"Erase\"", "actor 1051 \"Erase Back Button\"", "overlap: its button overlaps its button of actor 1049"}},
      {"the controls menu's hint runs under the back button",
       [](Source& s) {
         // Button and hint are both moved, to y values only 4 apart (290 and 286), so the case
         // does not depend on where the game's own sources put either of them.
         placedIn(s, 40, 657).y = 290;
         controlsMenu(s)["Option Information"][1] = "|Text,Press Enter to change this control.,48,286,Left,MenuFont";
       },
       {"scene 40 \"Controls\"", "overlap: ", "\"Press Enter to change this control.\"", "actor 657"}},
      {"a row crosses the panel's border",
       [](Source& s) { typeOf(s, 1056).look["border"] = 26; },
       {"scene-1.tmj", "created actor 985 \"Title Quit\" at (254, 316)", "border: its button crosses the border of the panel of actor 1056"}},
      {"the controls menu's title is drawn over its window's frame",
       [](Source& s) {
         // The window starts at 24 and the title is put at 16, so the text meets the frame instead
         // of lying inside it. Setting both entries keeps the case independent of the game's
         // current layout.
         controlsMenu(s)["Menu Windows"][0] = "24,24,Image Resize,menu-window.png,520,272";
         controlsMenu(s)["Option Information"][0] = "|Text,Controls,284,16,Center,MenuFontHighlight";
       },
       {"scene 40 \"Controls\"", "the controls menu", "border: its label \"Controls\" crosses the border of the panel"}},
      {"a label is shrunk to fit its button",
       [](Source& s) { typeOf(s, 981).look["box"] = Json::array({28, 0, 44, 16}); },
       {"created actor 981 \"Title Options\" at (254, 256)", "fit: the label \"OPTIONS\" is shrunk from 11 to"}},
      {"a label runs out of its button",
       [](Source& s) { typeOf(s, 1032).look["box"] = Json::array({0, 10, 24, 20}); },
       {"scene 41 \"Options\"", "actor 1032 \"Controls Button\"", "fit: the label \"CONTROLS\" does not fit inside its button"}},
      {"the finger stands above its row",
       [](Source& s) { typeOf(s, 987).frameHeight = 16; },
       {"scene 1 \"Title\"", "finger actor 987 \"Finger\" at (222, 194)", "finger: stands ", "above the middle of its row, created actor 977"}},
      {"the finger covers a label",
       [](Source& s) { typeOf(s, 947).look["box"] = Json::array({0, 6, 96, 20}); },
       {"scene 6 \"Links\"", "finger actor 987 \"Finger\" at (412, 284)", "finger: covers its button of actor 947 \"Link Follow\""}},
      {"the finger stands over its row",
       [](Source& s) { typeOf(s, 983).look["box"] = Json::array({0, 0, 96, 16}); },
       {"finger actor 987 \"Finger\" at (254, 282)", "finger: stands over its row, created actor 983"}},
      {"a highlighted label reads poorly",
       [](Source& s) {
         // Only animation "1" is changed, which is why the expected text names it. The colour is
         // the one measured below 4.5 against white above, and with "ink" erased the animation no
         // longer sets one of its own.
         auto& look = animationOf(typeOf(s, 977), "1").look;
         look["color"] = "#5A9A70";
         look.erase("ink");
       },
       {"created actor 977 \"Title Continue\" at (254, 198) (animation \"1\")", "contrast: \"NEW GAME\" has", "(at least 4.5:1 wanted)"}},
      {"a finger the colour of the backdrop",
       [](Source& s) { typeOf(s, 987).look["color"] = "#2C5A40"; },
       {"scene 6 \"Links\"", "finger actor 987 \"Finger\" at (226, 80)", "contrast: \">\" has"}},
      {"two buttons of one screen read alike",
       [](Source& s) {
         // Both animations get the label in small letters, yet the fault expected pairs "NO" with
         // "no": labels that differ only in case count as alike.
         for (const char* a : {"1", "2"}) animationOf(typeOf(s, 1049), a).look["label"] = "no";
       },
       {"scene-42.tmj", "scene 42 \"Erase\"", "actor 1051 \"Erase Back Button\"",
        "label: its button \"NO\" reads like the button \"no\" of actor 1049 \"Erase Button\""}},
      {"the records screen with a second BACK and START",
       [](Source& s) {
         // Replaces the whole button list of the type. Only the clash over START is expected
         // below; BACK is not asserted.
         auto& look = typeOf(s, 599).look;
         look["buttons"] = Json::array({Json{{"box", Json::array({8, 10, 72, 20})}, {"label", "BACK"}},
                                        Json{{"box", Json::array({108, 10, 80, 20})}, {"label", "START"}}});
       },
       {"scene 39 \"Records\"", "actor 599 \"Choice Labels\"", "label: its button \"START\" reads like the button \"START\" of actor 932"}},
      {"a label on the backdrop reads poorly",
       [](Source& s) { typeOf(s, 1058).look["texts"][0]["color"] = "#507060"; },
       {"scene 39 \"Records\"", "actor 1058 \"Backdrop Records\"", "contrast: \"Best time\" has"}},
  };
  for (const LayoutCase& c : cases) {
    // gameSource() is one shared constant object, so each case breaks a copy; otherwise the faults
    // of one case would carry over into the next.
    Source broken = gameSource();
    c.breakIt(broken);
    const auto found = tools::checkMenuLayouts(broken);
    bool matched = false;
    for (const auto& e : found) {
      const std::string text = e.text();
      // Starts true and is cleared by the first missing part. It is reset for each fault, so parts
      // scattered over several faults do not add up to a match.
      bool all = true;
      for (const char* want : c.expected) all = all && text.find(want) != std::string::npos;
      matched = matched || all;
    }
    // The text after the macro is evaluated only on failure, so the second run of the check costs
    // nothing when the case passes.
    EXPECT_TRUE(matched) << c.name << ": no fault names all of the expected parts; found:\n"
                         << faults(tools::checkMenuLayouts(broken));
  }
}

// The build's checks include the layout: a broken screen stops the data set from being written.
TEST(DataLayout, TheBuildsChecksIncludeTheLayout) {
  Source broken = gameSource();
  // The same break as in the finger case above, this time sent through checkSource() to show that
  // the layout rules are reached from there.
  typeOf(broken, 987).frameHeight = 16;
  std::string found;
  for (const auto& e : tools::checkSource(broken)) found += e.text() + "\n";
  EXPECT_NE(found.find("finger: stands "), std::string::npos) << found;
}
