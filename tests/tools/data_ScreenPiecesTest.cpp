// The pieces that stand at fixed places of a play screen, on the game's own sources and on
// copies with one piece moved the way a player saw it: nothing may be drawn over the boss's
// health bar or over another piece's text.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data_GameSource.h"
#include "tools/art/Art.h"
#include "tools/art/Image.h"
#include "tools/builder/Checks.h"
#include "tools/builder/ScreenPieces.h"
#include "tools/builder/Source.h"

namespace screen_pieces_test {

using tools::Source;
using datatest::faults;
using datatest::gameSource;

tools::InstanceDef& placedIn(Source& s, int scene, int typeId) {
  for (auto& sc : s.scenes)
    if (sc.id == scene)
      for (auto& a : sc.actors)
        if (a.type == typeId) return a;
  throw std::runtime_error("no actor " + std::to_string(typeId) + " in scene " + std::to_string(scene));
}

tools::Attachment& healthManagerOf(Source& s, int typeId) {
  for (auto& t : s.actorTypes)
    if (t.id == typeId)
      for (auto& b : t.behaviors)
        if (b.id == 233) return b;
  throw std::runtime_error("no Health Manager on actor type " + std::to_string(typeId));
}

struct Case {
  const char* name;
  std::function<void(Source&)> breakIt;
  std::vector<const char*> expected;  // each in one and the same fault
};

TEST(DataScreenPieces, NoPieceOfAPlayScreenCoversABarOrAText) {
  EXPECT_EQ(faults(tools::checkScreenPieces(gameSource())), "");
}

// The boss arena reads its bar whole: the room label of the frame stands clear of it, where the
// camera can move the frame (the arena is 8 px wider than the screen).
TEST(DataScreenPieces, EachCoverOfABarOrATextIsRefusedNamingSceneAndActors) {
  const std::vector<Case> cases = {
      {"the frame's room label back over the boss's bar",
       [](Source& s) {
         placedIn(s, 27, 951).x = 256;
         placedIn(s, 27, 951).y = 2;
       },
       {"scene-27.tmj", "scene 27 \"R\"", "actor 951 \"HUD Room Label\" at (256, 2)",
        "covers: it is drawn over the health bar of actor 745 \"Final Boss\""}},
      {"the label moved just far enough that the camera brings it over the bar",
       [](Source& s) {
         placedIn(s, 27, 951).x = 342;
         placedIn(s, 27, 951).y = 10;
       },
       {"scene 27 \"R\"", "actor 951 \"HUD Room Label\" at (342, 10)", "the health bar of actor 745"}},
      {"the bar moved under the hearts",
       [](Source& s) { healthManagerOf(s, 745).values["Health Bar X Offset"] = 40; },
       {"scene 27 \"R\"", "the player's HUD actor 853", "covers: it is drawn over the health bar of actor 745 \"Final Boss\""}},
      {"the corner icon, made later, over the room label's text",
       [](Source& s) { placedIn(s, 7, 951).x = 520; },
       {"scene 7", "actor 832 \"HUD Corner Icon\"", "moved by its script to (534, 2)",
        "covers: it is drawn over the text \"ROOM\" of actor 951 \"HUD Room Label\" at (520, 2)"}},
      {"the knife icon the right plate makes, over the room label",
       [](Source& s) {
         placedIn(s, 10, 951).x = 300;
         placedIn(s, 10, 951).y = 284;
       },
       {"scene 10", "created actor 959", "the text \"ROOM\" of actor 951"}},
  };
  for (const Case& c : cases) {
    Source broken = gameSource();
    c.breakIt(broken);
    const std::string found = faults(tools::checkScreenPieces(broken));
    bool matched = false;
    for (const auto& e : tools::checkScreenPieces(broken)) {
      bool all = true;
      for (const char* want : c.expected) all = all && e.text().find(want) != std::string::npos;
      matched = matched || all;
    }
    EXPECT_TRUE(matched) << c.name << ": no fault names all of the expected parts; found:\n" << found;
  }
}

// The build refuses it too: the data set is not written over a covered bar.
TEST(DataScreenPieces, TheBuildsChecksIncludeThem) {
  Source broken = gameSource();
  placedIn(broken, 27, 951).x = 256;
  const std::string found = faults(tools::checkSource(broken));
  EXPECT_NE(found.find("covers: it is drawn over the health bar of actor 745"), std::string::npos) << found;
}

// The knife icons stand in the bottom row of a one-screen room, on the grass beside the frame's
// plates: drawn whole, in the plates' own colour, they read as a piece of the frame and not as
// something lying there to be picked up (a loose diamond over the grass did).
TEST(DataScreenPieces, TheKnifeIconsAreSolidBadgesOfTheFramesColourNotLooseShapesOverTheGround) {
  const tools::ActorTypeDef* plate = gameSource().actorType(957);
  ASSERT_NE(plate, nullptr);
  const tools::Image plateImage = tools::drawAnimation(*plate, plate->animations.front());
  const std::uint32_t plateColour = plateImage.pixel(plate->frameWidth / 2, plate->frameHeight / 2);
  for (int id : {955, 959}) {
    SCOPED_TRACE("actor type " + std::to_string(id));
    const tools::ActorTypeDef* icon = gameSource().actorType(id);
    ASSERT_NE(icon, nullptr);
    const tools::Image image = tools::drawAnimation(*icon, icon->animations.front());
    int seeThrough = 0, plateColoured = 0;
    for (int y = 0; y < icon->frameHeight; ++y)
      for (int x = 0; x < icon->frameWidth; ++x) {
        seeThrough += (image.pixel(x, y) >> 24) != 0xFF;
        plateColoured += image.pixel(x, y) == plateColour;
      }
    EXPECT_EQ(seeThrough, 0) << "no ground shows through the icon";
    EXPECT_GE(plateColoured * 4, icon->frameWidth * icon->frameHeight) << "at least a quarter of it in the plates' colour";
  }
}

}  // namespace screen_pieces_test
