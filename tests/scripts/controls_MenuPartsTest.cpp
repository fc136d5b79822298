// The controls menu's parts on their own: the nine-slice window, the cursor arithmetic of the
// navigation events, the font lookup by name, the scroll bar and the blink of a row waiting
// for its binding, and the settings the menu refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/models/Font.h"
#include "engine/models/Scene.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "scripts/controls/FontbyName.h"
#include "scripts/controls/ResizeSceneMenuWindow.h"
#include "scripts/controls/SavedControls.h"
#include "scripts/controls/SetControls.h"
#include "support/scenario/Scenario.h"

using kettrin::behavior::Script;
using kettrin::testing::Scenario;
using platform::Value;
using scripts::controls::FontbyName;
using scripts::controls::ResizeSceneMenuWindow;
using scripts::controls::SetControls;

// Helpers and tests in a namespace of this file, so that no name meets another file's.
namespace controls_parts_test {

// Every log line while the guard lives.
struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    platform::log::setEnabled(true);
    platform::log::setSink([this](const std::string& line, bool) { lines.push_back(line); });
  }
  ~LogLines() { platform::log::setSink(nullptr); }
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

platform::ListPtr listOf(int n, const std::string& prefix) {
  auto l = Value::newList().list();
  for (int i = 0; i < n; ++i) l->push_back(Value(prefix + std::to_string(i)));
  return l;
}

// A 48 x 48 window image whose nine 16-pixel pieces each have their own colour.
constexpr uint32_t kPieceColours[9] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000,
                                       0xFF600000, 0xFF700000, 0xFF800000, 0xFF900000};
Script::Picture ninePieces() {
  auto img = std::make_shared<platform::BitmapData>(48, 48, true, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) img->setPixel32(x, y, kPieceColours[(y / 16) * 3 + x / 16]);
  return img;
}

std::unique_ptr<SetControls> menuScript() { return std::make_unique<SetControls>(std::span<const Value>{}); }



TEST(ResizeSceneMenuWindow, StretchesTheEdgesAndCentreAndKeepsTheCorners) {
  kettrin::Engine::SCALE = 1;
  ResizeSceneMenuWindow block(std::span<const Value>{});
  Value made = block._customBlock_ResizeSceneMenuWindow(Value(ninePieces()), 100, 40);
  Script::Picture out = platform::ValueConvert<Script::Picture>::from(made);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->width(), 100);
  EXPECT_EQ(out->height(), 40);
  EXPECT_EQ(block._PieceWidth, 16);
  EXPECT_EQ(block._PieceHeight, 16);
  EXPECT_TRUE(block._ImagePieces && block._ImagePieces->empty());
  EXPECT_EQ(platform::ValueConvert<Script::Picture>::from(block.getField("_ReturnImage")), out);
  struct Probe {
    int x, y, piece;
  };
  // The top edge stretched 4.25 times (16 to 84), the sides 0.5 times (16 to 24): the right
  // column starts at 84, the bottom row at 24.
  const Probe probes[] = {{0, 0, 0},   {16, 0, 1},   {83, 0, 1},   {84, 0, 2},  {99, 0, 2},  {0, 16, 3},
                          {0, 23, 3},  {50, 20, 4},  {99, 23, 5},  {0, 24, 6},  {0, 39, 6},  {83, 39, 7},
                          {84, 39, 8}, {99, 39, 8}};
  for (const Probe& p : probes) {
    EXPECT_EQ(out->getPixel32(p.x, p.y), kPieceColours[p.piece]) << p.x << "," << p.y;
  }
  // The same size gives the same picture.
  Script::Picture same = block.resize(ninePieces(), 48, 48);
  for (int y = 0; y < 48; y += 5)
    for (int x = 0; x < 48; x += 5) EXPECT_EQ(same->getPixel32(x, y), kPieceColours[(y / 16) * 3 + x / 16]);
}

// A piece is a third of the image's logical size, rounded half up from the exact third: the
// image's width in pixels over the scale is not made whole first.
TEST(ResizeSceneMenuWindow, PiecesAreAThirdOfTheExactLogicalSizeRoundedHalfUp) {
  struct Case {
    int widthPx, heightPx;
    double scale;
    int pw, ph;
  };
  const Case cases[] = {{99, 96, 2, 17, 16}, {45, 51, 2, 8, 9},   {97, 100, 2, 16, 17},
                        {50, 49, 1, 17, 16}, {48, 48, 1, 16, 16}, {98, 98, 2, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.widthPx) + " x " + std::to_string(c.heightPx) + " at scale " +
                 std::to_string(c.scale));
    kettrin::Engine::SCALE = c.scale;
    ResizeSceneMenuWindow block(std::span<const Value>{});
    auto image = std::make_shared<platform::BitmapData>(c.widthPx, c.heightPx, true, 0xFFCC0000);
    Script::Picture out = block.resize(image, 60, 50);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(block._PieceWidth, c.pw);
    EXPECT_EQ(block._PieceHeight, c.ph);
    // The pieces stay inside the image: the whole window is the image's colour.
    for (int y = 0; y < out->height(); ++y)
      for (int x = 0; x < out->width(); ++x) ASSERT_EQ(out->getPixel32(x, y), 0xFFCC0000u) << x << "," << y;
  }
  kettrin::Engine::SCALE = 1;
}

TEST(ResizeSceneMenuWindow, CutsTheLastPiecesAtTheImageEdgeAndRefusesTinyImages) {
  kettrin::Engine::SCALE = 1;
  LogLines log;
  ResizeSceneMenuWindow block(std::span<const Value>{});
  // 50 pixels make pieces of 17: the last column is cut to 16, so no white strip appears.
  auto red = std::make_shared<platform::BitmapData>(50, 50, true, 0xFFCC0000);
  Script::Picture out = block.resize(red, 120, 90);
  ASSERT_NE(out, nullptr);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(out->getPixel32(x, y), 0xFFCC0000u) << x << "," << y;
  // Too small to cut into three by three, or no image at all: no result, one log line.
  EXPECT_EQ(block.resize(std::make_shared<platform::BitmapData>(2, 2, true, 0xFFCC0000), 40, 40), nullptr);
  EXPECT_EQ(block.resize(nullptr, 40, 40), nullptr);
  EXPECT_EQ(log.count("Resize Scene Menu Window"), 1);
}

TEST(SetControlsNavigation, ControlCursorWrapsAndScrollsByTheIncrement) {
  struct Case {
    const char* what;
    int controls, rows;
    double increment;
    bool wrap, next;
    double from, fromDisplay;
    double cursor, display;
  };
  const Case cases[] = {
      {"previous from the first, increment 1", 10, 4, 1, true, false, 0, 0, 9, 6},
      {"previous from the first, increment 4", 10, 4, 4, true, false, 0, 0, 9, 8},
      {"previous from the first, fewer controls than rows", 3, 5, 1, true, false, 0, 0, 2, 0},
      {"previous from the first without wrap", 10, 4, 1, false, false, 0, 0, 0, 0},
      {"previous above the shown rows", 10, 4, 1, true, false, 6, 6, 5, 5},
      {"next past the last shown row", 10, 4, 1, true, true, 3, 0, 4, 1},
      {"next from the last wraps to the top", 10, 4, 1, true, true, 9, 6, 0, 0},
      {"next from the last without wrap", 10, 4, 1, false, true, 9, 6, 9, 6},
  };
  for (const Case& c : cases) {
    auto m = menuScript();
    m->_MenuOpen = true;
    m->_MenuMode = SetControls::PICK_CONTROL;
    m->_ControlsList = listOf(c.controls, "Row,Up,");
    m->_DisplayPositions = listOf(c.rows, "0,");
    m->_InitialDisplayIncrement = c.increment;
    m->_WrapAround = c.wrap;
    m->_CurrentControl = c.from;
    m->_InitialDisplay = c.fromDisplay;
    c.next ? m->_customEvent_NextItem() : m->_customEvent_PreviousItem();
    EXPECT_EQ(m->_CurrentControl, c.cursor) << c.what;
    EXPECT_EQ(m->_InitialDisplay, c.display) << c.what;
  }
}

TEST(SetControlsNavigation, OptionsWrapAlwaysAndEventsNeedTheirMode) {
  auto m = menuScript();
  m->_MenuOpen = true;
  m->_MenuMode = SetControls::PICK_OPTION;
  m->_WrapAround = false;
  m->_customEvent_PreviousOption();
  EXPECT_EQ(m->_CurrentOption, 1) << "two default options";
  m->_customEvent_NextOption();
  EXPECT_EQ(m->_CurrentOption, 0);
  m->_customEvent_NextItem();
  EXPECT_EQ(m->_CurrentControl, 0) << "control events do nothing while the options are picked";
  m->_customEvent_SetAllControls();
  EXPECT_EQ(m->_MenuMode, SetControls::PICK_CONTROL);
  EXPECT_EQ(m->_ControlstoSet, 7);
  m->_customEvent_NextOption();
  EXPECT_EQ(m->_CurrentOption, 0);
  m->_MenuOpen = false;
  m->_MenuMode = SetControls::PICK_OPTION;
  m->_customEvent_SetControl();
  EXPECT_EQ(m->_MenuMode, SetControls::PICK_OPTION) << "a closed menu ignores its events";
}

TEST(SetControlsSettings, TheDefaultsOfAnInstanceWithoutData) {
  auto m = menuScript();
  EXPECT_TRUE(m->_FastMove && m->_WrapAround && m->_StartOpen);
  EXPECT_FALSE(m->_UseScrollbar || m->_MenuOpen || m->_Hide || m->_SwitchScenetoClose);
  EXPECT_EQ(m->_SpacebetweenLines, 12);
  EXPECT_EQ(m->_InitialDisplayIncrement, 1);
  EXPECT_EQ(m->_AnalogSensitivity, 25);
  EXPECT_EQ(m->_BlinkTime, 15);
  EXPECT_EQ(m->_ScrollbarColor, 0xFFFFFF);
  ASSERT_EQ(m->_ControlsList->size(), 7u);
  EXPECT_EQ((*m->_ControlsList)[5], Value("Jump,action2,Left,"));
  EXPECT_EQ(m->_MenuOptions->size(), 2u);
  ASSERT_EQ(m->_GamepadTranslator->size(), 23u);
  EXPECT_EQ((*m->_GamepadTranslator)[22], Value("0, 12/Home"));
  EXPECT_EQ(m->allNames().at("Initial Display Increment"), "_InitialDisplayIncrement");
  EXPECT_EQ(m->allNames().size(), 81u);
}

TEST(SetControlsSettings, RefusesASoundChannelThatIsNoChannelAndAnIncrementOfZero) {
  LogLines log;
  auto m = menuScript();
  for (const char* channel : {"x", "32", "-1"}) {
    m->_SoundChannel = channel;
    m->playMenuSound(nullptr);
  }
  EXPECT_EQ(log.count("Sound Channel"), 3);
  m->_MenuOpen = true;
  m->_MenuMode = SetControls::PICK_CONTROL;
  m->_ControlsList = listOf(10, "Row,Up,");
  m->_DisplayPositions = listOf(4, "0,");
  m->_InitialDisplayIncrement = 0;
  m->_customEvent_PreviousItem();
  EXPECT_EQ(m->_CurrentControl, 9);
  EXPECT_EQ(m->_InitialDisplay, 6) << "scrolls by 1 in place of 0";
  m->_customEvent_NextItem();
  EXPECT_EQ(log.count("Initial Display Increment"), 1) << "logged once";
}

TEST(FontbyName, FindsFontsByExactNameAndLogsEveryMiss) {
  Scenario s({.scene = 36});
  LogLines log;
  kettrin::models::Font* font = FontbyName::_customBlock_FontbyName("MenuFont");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(FontbyName::_customBlock_FontbyName("MenuFont"), font) << "the same object";
  EXPECT_EQ(FontbyName::_customBlock_FontbyName("menufont"), nullptr);
  EXPECT_EQ(log.count("Resource with name menufont doesn't exist."), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FontbyName::_customBlock_FontbyName(""), nullptr);
  EXPECT_EQ(log.count("Resource with name  doesn't exist."), 3) << "a miss is not remembered";
  const std::size_t before = log.lines.size();
  EXPECT_EQ(FontbyName::_customBlock_FontbyName("Click"), nullptr) << "a sound's name";
  EXPECT_EQ(log.lines.size(), before);
}


// A menu of the stand-in world's fonts drawing into its own image, inside a running scenario.
std::unique_ptr<SetControls> drawingMenu() {
  auto m = menuScript();
  m->_MenuImage = Script::newImage(600, 400);
  m->_MenuOpen = true;
  m->_MenuOptions = Value::newList().list();
  m->_DisplayPositions = Value::newList().list();
  return m;
}

// The rows of column x that hold the colour.
std::vector<int> rowsOf(const Script::Picture& img, int x, uint32_t colour) {
  std::vector<int> out;
  for (int y = 0; y < img->height(); ++y)
    if (img->getPixel32(x, y) == colour) out.push_back(y);
  return out;
}

int inkIn(const Script::Picture& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += (img->getPixel32(x, y) >> 24) != 0;
  return n;
}


TEST(SetControlsDrawing, TheScrollBarFollowsTheShownRows) {
  Scenario s({.scene = 36});
  struct Case {
    const char* dimensions;
    int controls, rows;
    double display;
    int top, height;
  };
  const Case cases[] = {
      {"4,10,100", 10, 5, 2, 40, 50}, {"4,10,100", 10, 5, 5, 70, 50}, {"4,40,100", 20, 5, 15, 80, 40},
      {"4,10,100", 5, 5, 0, 20, 100},  // as many rows as controls: the bar fills the track
  };
  for (const Case& c : cases) {
    auto m = drawingMenu();
    m->_UseScrollbar = true;
    m->_ScrollbarDimensions = c.dimensions;
    m->_ScrollbarXandYPositions = "10,20";
    m->_ScrollbarBackgroundImage = Script::newImage(4, 100);
    m->_ScrollbarBackgroundColor = 0x203020;
    m->_ControlsList = listOf(c.controls, "Row,Up,");
    m->_DisplayPositions = listOf(c.rows, "0,");
    m->_InitialDisplay = c.display;
    m->onDraw();
    const std::vector<int> bar = rowsOf(m->_MenuImage, 11, 0xFFFFFFFF);
    ASSERT_FALSE(bar.empty()) << c.dimensions;
    EXPECT_EQ(bar.front(), c.top) << c.dimensions << " at " << c.display;
    EXPECT_EQ(static_cast<int>(bar.size()), c.height) << c.dimensions;
    EXPECT_EQ(m->_MenuImage->getPixel32(11, 20 + 99) >> 24, 0xFFu) << "the track";
  }
}

TEST(SetControlsDrawing, ARowWaitingForItsBindingBlinksItsKeyName) {
  Scenario s({.scene = 36});
  auto m = drawingMenu();
  m->_ControlsList = Value::list({"Jump,Jump,Left,MenuFont,MenuFontSetting,200,0,Left,MenuFont,MenuFontSetting"}).list();
  m->_DisplayPositions = Value::list({"64,84"}).list();
  m->_MenuMode = SetControls::PICK_CONTROL;
  m->_ControlstoSet = 1;
  std::vector<bool> shown;
  for (int frame = 1; frame <= 31; ++frame) {
    m->onDraw();
    shown.push_back(inkIn(m->_MenuImage, 264, 80, 330, 110) > 0);
    EXPECT_GT(inkIn(m->_MenuImage, 64, 80, 120, 110), 0) << "the label stays, frame " << frame;
  }
  for (int frame = 1; frame <= 31; ++frame) {
    EXPECT_EQ(shown[frame - 1], frame < 15 || frame >= 30) << "frame " << frame;
  }
  EXPECT_TRUE(m->_ControlOn);
  // Hidden, a frame changes nothing.
  m->_Hide = true;
  m->_ControlOn = false;
  const double ticks = m->_BlinkTicks;
  m->onDraw();
  EXPECT_FALSE(m->_ControlOn);
  EXPECT_EQ(m->_BlinkTicks, ticks);
}

// A frame whose inputs are those of the last painting shows that painting (the same instance):
// what the painting itself leaves in "Text to Draw" and "Actor Information X" does not make the
// next frame paint again, unless a text placed with an alignment that keeps the x reads it, and
// then the frame after shows it where the last frame's texts left the x.
TEST(SetControlsDrawing, AFrameWithTheLastPaintingsInputsShowsThatPainting) {
  Scenario s({.scene = 36});
  auto m = drawingMenu();
  m->_MenuFont = FontbyName::_customBlock_FontbyName("MenuFont");
  m->_HighlightFont = m->_MenuFont;
  ASSERT_NE(m->_MenuFont, nullptr);
  m->_MenuOptions = Value::list({"Set Control/48/40/SetControl/Change one control."}).list();
  m->_ControlsList = Value::list({"Jump,Jump,Left,MenuFont,MenuFontSetting,200,0,Left,MenuFont,MenuFontSetting"}).list();
  m->_DisplayPositions = Value::list({"64,84"}).list();
  m->_OptionInformation = Value::list({"|Text,Far,300,10,Left,MenuFont"}).list();
  m->onDraw();
  const auto first = m->_MenuInstance;
  ASSERT_NE(first, nullptr);
  for (int frame = 2; frame <= 4; ++frame) {
    m->onDraw();
    EXPECT_EQ(m->_MenuInstance, first) << "frame " << frame << " painted again";
  }
  m->_CurrentOption = 0;
  m->_MenuMode = SetControls::PICK_CONTROL;
  m->onDraw();
  EXPECT_NE(m->_MenuInstance, first) << "a changed input paints";

  // The odd text comes first, so it is drawn at the x the frame before left: 0 at first, then
  // 300, where the "Far" text left it; from then on the frames keep the picture.
  auto k = drawingMenu();
  k->_OptionInformation = Value::list({"|Text,Odd,0,150,Middle,MenuFont", "|Text,Far,300,10,Left,MenuFont"}).list();
  k->onDraw();
  EXPECT_GT(inkIn(k->_MenuImage, 0, 150, 60, 190), 0);
  EXPECT_EQ(inkIn(k->_MenuImage, 300, 150, 360, 190), 0);
  k->onDraw();
  EXPECT_EQ(inkIn(k->_MenuImage, 0, 150, 60, 190), 0);
  EXPECT_GT(inkIn(k->_MenuImage, 300, 150, 360, 190), 0) << "drawn at the last frame's x";
  const auto settled = k->_MenuInstance;
  k->onDraw();
  EXPECT_EQ(k->_MenuInstance, settled);
  EXPECT_GT(inkIn(k->_MenuImage, 300, 150, 360, 190), 0);
}

TEST(SetControlsDrawing, RefusesWindowImageNamesThatLeaveTheDataFolder) {
  Scenario s({.scene = 36});
  LogLines log;
  auto m = drawingMenu();
  m->_MenuWindows = Value::list({"0,0,Image,../config/game-config.json,10,10", "0,0,Image,/etc/passwd,10,10",
                                 "0,0,Image,menu-window.png,48,48"})
                        .list();
  m->onDraw();
  m->onDraw();
  EXPECT_EQ(log.count("Refused the menu window image name"), 1) << "logged once";
  EXPECT_GT(inkIn(m->_MenuImage, 0, 0, 48, 48), 0) << "a plain name is drawn";
}

// A control-configuration entry from a save: the control's name, "/" and its gamepad inputs
// joined by "|", each the pad number, a comma and a blank, then a button number, "+axis " or
// "-axis " and an axis number, or a hat direction.
TEST(SavedControlEntries, TakeOnlyTheControlsOwnNameAndGamepadInputsAsTheInputSystemWritesThem) {
  using scripts::controls::saved::unusablePads;
  struct Case {
    Value entry;
    bool usable;
  };
  const Case cases[] = {
      {Value("Up/0, up hat|0, -axis 1"), true},
      {Value("Up/0, 3"), true},
      {Value("Up/1, +axis 5|0, down hat|0, left hat|0, right hat"), true},
      {Value("Up/0, 255"), true},
      {Value("Up/"), true},  // a control without a gamepad input
      {Value(""), false},
      {Value("///"), false},
      {Value("Up"), false},
      {Value("Down/0, 3"), false},       // another control's name
      {Value("Up /0, 3"), false},        // blanks stay part of the name
      {Value("Up/0, 256"), false},       // no platform number is that large
      {Value("Up/0, +axis 99999999"), false},
      {Value("Up/0,3"), false},
      {Value("Up/0, 3|"), false},
      {Value("Up/0, 3/0, 4"), false},
      {Value("Up/0, 03"), false},
      {Value("Up/0, middle hat"), false},
      {Value("Up/0, 3\n"), false},
      {Value("Up/" + std::string(600, '1')), false},
      {Value(5), false},
      {Value(), false},
      {Value::list({Value("Up/0, 3")}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.isText() ? c.entry.text().substr(0, 40) : c.entry.toString());
    const std::string why = unusablePads(c.entry, "Up");
    EXPECT_EQ(why.empty(), c.usable) << why;
    EXPECT_LT(why.size(), 100u);
  }
}

}  // namespace controls_parts_test
