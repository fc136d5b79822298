// The controls menu's picture in the stand-in world, pixel for pixel against the pictures kept
// in tests/scripts/pictures/: the option level with each option's description, the control
// rows with the cursor and the scroll bar moved down, a row waiting for its input in both blink
// phases, and the rows after a rebinding. A picture that differs is written beside the build's
// other artefacts (<build>/test-artifacts/controls-pictures/) to be looked at.
//
// BRELLOW_WRITE_PICTURES=1 writes the kept pictures anew from what the menu draws now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Key.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/BitmapWrapper.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"
#include "ControlsMenuScenario.h"

using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using scripts::controls::SetControls;

namespace controls_menu_picture_test {

using controls_menu_scenario::menuOf;
using controls_menu_scenario::openMenu;

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(BRELLOW_TEST_DIR) / "scripts" / "pictures";

// Compares the menu image with the kept picture `name`; the differing pixels' count and the
// first one in the message.
void expectPicture(SetControls* menu, const std::string& name) {
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->_MenuImage) << name;
  const platform::BitmapData& now = *menu->_MenuImage;
  const fs::path kept = kPictures / (name + ".png");
  if (std::getenv("BRELLOW_WRITE_PICTURES") != nullptr) {
    fs::create_directories(kPictures);
    const std::vector<uint8_t> png = now.encodePng();
    std::ofstream(kept, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    return;
  }
  std::ifstream in(kept, std::ios::binary);
  ASSERT_TRUE(in) << "no kept picture " << kept;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::shared_ptr<platform::BitmapData> want = platform::BitmapData::decode(bytes, kept.string());
  ASSERT_NE(want, nullptr) << kept;
  ASSERT_EQ(now.width(), want->width()) << name;
  ASSERT_EQ(now.height(), want->height()) << name;
  int differing = 0;
  std::string first;
  for (int y = 0; y < now.height(); ++y) {
    for (int x = 0; x < now.width(); ++x) {
      const uint32_t a = now.getPixel32(x, y), b = want->getPixel32(x, y);
      // Fully transparent pixels are equal whatever colour they carry.
      if (a == b || ((a >> 24) == 0 && (b >> 24) == 0)) continue;
      if (differing++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %08X, kept %08X", x, y, a, b);
        first = text;
      }
    }
  }
  if (differing > 0) {
    const fs::path out = fs::path(BRELLOW_BUILD_DIR) / "test-artifacts" / "controls-pictures";
    fs::create_directories(out);
    const std::vector<uint8_t> png = now.encodePng();
    std::ofstream(out / (name + ".png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  EXPECT_EQ(differing, 0) << name << ": first at " << first;
}

}  // namespace controls_menu_picture_test

using namespace controls_menu_picture_test;

TEST(ControlsMenuPicture, EveryLevelOfTheMenuDrawsAsKept) {
  Scenario s({.scene = 4});
  s.step(60);  // the start-up builds the bindings
  SetControls* menu = openMenu(s, /*fadedIn=*/true);
  ASSERT_NE(menu, nullptr);
  s.step(5);
  expectPicture(menu, "options-0");
  for (int option = 1; option < 5; ++option) {
    s.tap("Right");
    s.step(2);
    expectPicture(menu, "options-" + std::to_string(option));
  }
  for (int option = 4; option > 0; --option) s.tap("Left");

  // "Set Control": the rows with the control cursor, then down past the last row shown, so
  // that the rows and the scroll bar move.
  s.tap("Enter");
  s.step(2);
  expectPicture(menu, "rows-0");
  for (int row = 1; row < 7; ++row) s.tap("Down");
  s.step(2);
  expectPicture(menu, "rows-6");

  // A row waiting for its input: its key name shown, then blinked away.
  s.tap("Enter");
  s.step(1);
  expectPicture(menu, "waiting-shown");
  ASSERT_TRUE(s.stepUntil([&] { return menu->_Blink; }, 40));
  s.step(1);
  expectPicture(menu, "waiting-blinked");

  // The new key shown in its row.
  s.pressKey(kettrin::Key::keyFromName("Z"));
  s.step();
  s.releaseKey(kettrin::Key::keyFromName("Z"));
  s.step(3);
  expectPicture(menu, "rebound");
}

// The menu's pictures are script values: read by name, each attribute gives the picture the
// menu draws with; written by name, it takes a picture and reads anything else as none.
TEST(ControlsMenuPicture, ThePicturesReadAndWriteByName) {
  Scenario s({.scene = 4});
  s.step(60);
  SetControls* menu = openMenu(s, /*fadedIn=*/true);
  ASSERT_NE(menu, nullptr);
  s.step(5);
  ASSERT_TRUE(menu->_MenuImage);
  EXPECT_EQ(platform::ValueConvert<Script::Picture>::from(menu->getField("_MenuImage")), menu->_MenuImage);
  EXPECT_EQ(platform::ValueConvert<Script::Picture>::from(menu->getField("_ScrollbarImage")), menu->_ScrollbarImage);

  auto other = std::make_shared<platform::BitmapData>(4, 4);
  menu->setField("_ScrollbarBackgroundImage", platform::Value(other));
  EXPECT_EQ(menu->_ScrollbarBackgroundImage, other);
  menu->setField("_ScrollbarBackgroundImage", platform::Value("not a picture"));
  EXPECT_EQ(menu->_ScrollbarBackgroundImage, nullptr);
  EXPECT_TRUE(menu->getField("_ScrollbarBackgroundImage").isNull());
}

// "Menu Instance" is an attribute of the menu, and attributes are written by name: the window
// instance written through the behaviour's name (by its member's name, as setValue takes it)
// is stored and reads back by the attribute's name; anything other than an image instance is
// stored as none.
TEST(ControlsMenuPicture, TheMenuInstanceWrittenByNameIsStored) {
  Scenario s({.scene = 4});
  s.step(60);
  SetControls* menu = openMenu(s, /*fadedIn=*/true);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->_MenuInstance);
  auto instance = [] { return Script::getValueForScene("Set Controls", "Menu Instance"); };
  EXPECT_EQ(instance().as<kettrin::graphics::BitmapWrapper>(), menu->_MenuInstance.get());
  auto other = std::make_shared<kettrin::graphics::BitmapWrapper>(
      std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(4, 4), "auto", false));
  Script::setValueForScene("Set Controls", "_MenuInstance", platform::Value(other));
  EXPECT_EQ(menu->_MenuInstance, other);
  EXPECT_EQ(instance().as<kettrin::graphics::BitmapWrapper>(), other.get());
  Script::setValueForScene("Set Controls", "_MenuInstance", platform::Value("not an instance"));
  EXPECT_EQ(menu->_MenuInstance, nullptr);
  EXPECT_TRUE(instance().isNull());
}

// The window's picture is made once for the menu's lifetime, whatever the repaints and the
// openings: the resize behaviour makes a new picture only for an entry of a size not drawn
// before, and an opening after a closing draws the menu as the first did.
TEST(ControlsMenuPicture, TheWindowIsResizedOnceForTheMenuAndWhenItsSizeChanges) {
  Scenario s({.scene = 4});
  s.step(60);
  SetControls* menu = openMenu(s, /*fadedIn=*/true);
  ASSERT_NE(menu, nullptr);
  menu->_SwitchScenetoClose = false;
  s.step(2);
  auto* resize = s.sceneScript("Resize Scene Menu Window");
  ASSERT_NE(resize, nullptr);
  const auto lastResized = [&] { return platform::ValueConvert<Script::Picture>::from(resize->getField("_ReturnImage")); };
  const Script::Picture first = lastResized();
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 4; ++i) {
    s.tap("Right");
    s.step(2);
  }
  EXPECT_EQ(lastResized(), first) << "repaints draw the picture already resized";
  for (int i = 0; i < 4; ++i) s.tap("Left");
  s.step(2);

  // A window of another size: resized again, to that size.
  ASSERT_TRUE(menu->_MenuWindows && !menu->_MenuWindows->empty());
  const platform::ListPtr original = menu->_MenuWindows;
  menu->_MenuWindows = platform::Value::list({"24,24,Image Resize,menu-window.png,400,200"}).list();
  s.step(2);
  const Script::Picture smaller = lastResized();
  ASSERT_NE(smaller, first);
  EXPECT_EQ(smaller->width(), static_cast<int>(400 * kettrin::Engine::SCALE));

  // Back to the first size: the picture made for it is drawn again.
  menu->_MenuWindows = original;
  s.step(2);
  EXPECT_EQ(lastResized(), smaller) << "the first size's picture is kept";
  expectPicture(menu, "options-0");

  // The next opening makes no window picture and draws the same pixels.
  menu->_customEvent_CloseMenu();
  ASSERT_TRUE(s.stepUntil([&] { return !menu->_MenuOpen; }, 100));
  menu->_customEvent_CallControls();
  s.step(2);
  EXPECT_EQ(lastResized(), smaller) << "an opening after the first makes no window picture";
  expectPicture(menu, "options-0");
}

namespace controls_menu_picture_test {

// The menu picture after each frame of one play of the menu: options, control rows scrolled,
// a row waiting for its input in both blink phases, a rebinding, the defaults restored, and
// settings changed under the open menu (a window of another size, the cursors' animations
// swapped). With `whole`, the picture is scribbled over before every frame, so that each frame
// paints all of it.
std::vector<std::vector<uint32_t>> playedPictures(bool whole) {
  Scenario s({.scene = 4});
  s.step(60);
  SetControls* menu = openMenu(s, /*fadedIn=*/true);
  std::vector<std::vector<uint32_t>> pictures;
  if (menu == nullptr || !menu->_MenuImage) return pictures;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      if (whole) menu->_MenuImage->fillRect(menu->_MenuImage->rect(), 0xFF00FF00u);
      s.step();
      pictures.push_back(menu->_MenuImage->pixels());
    }
  };
  auto tap = [&](const char* control) {
    s.press(control);
    frames(1);
    s.release(control);
    frames(1);
  };
  frames(3);
  for (const char* way : {"Right", "Right", "Right", "Right", "Left", "Left", "Left", "Left"}) tap(way);
  tap("Enter");
  for (int i = 0; i < 6; ++i) tap("Down");
  for (int i = 0; i < 3; ++i) tap("Up");
  tap("Enter");
  frames(35);
  const int32_t c = kettrin::Key::keyFromName("C");
  s.pressKey(c);
  frames(1);
  s.releaseKey(c);
  frames(3);
  tap("Esc");
  tap("Right");
  tap("Right");
  tap("Enter");
  frames(3);
  const platform::ListPtr windows = menu->_MenuWindows;
  menu->_MenuWindows = platform::Value::list({"40,32,Image Resize,menu-window.png,400,200"}).list();
  frames(3);
  menu->_MenuWindows = windows;
  frames(3);
  menu->_CursorAnimations = "Option,Row";
  frames(3);
  return pictures;
}

}  // namespace controls_menu_picture_test

// What the menu shows after each frame is what painting the whole picture shows: a frame
// repaints only where the picture changes, and those parts come out as the whole would.
TEST(ControlsMenuPicture, RepaintingOnlyWhatChangedShowsTheWholePainting) {
  const std::vector<std::vector<uint32_t>> changed = playedPictures(false);
  const std::vector<std::vector<uint32_t>> whole = playedPictures(true);
  ASSERT_FALSE(changed.empty());
  ASSERT_EQ(changed.size(), whole.size());
  std::size_t distinct = 1;
  for (std::size_t f = 0; f < changed.size(); ++f) {
    if (f > 0 && changed[f] != changed[f - 1]) ++distinct;
    if (changed[f] == whole[f]) continue;
    std::size_t at = 0;
    while (at < changed[f].size() && changed[f][at] == whole[f][at]) ++at;
    ADD_FAILURE() << "frame " << f << ": pixel " << at << " is " << std::hex << changed[f][at] << ", painted whole "
                  << whole[f][at];
    break;
  }
  // The play changes the picture again and again, so the frames compared differ among themselves.
  EXPECT_GT(distinct, 15u);
}
