/*
 * Feeds a Stage with mouse, key, focus, resize and frame input through its handle calls and checks
 * which objects hear which events, and in what order. Most mouse and key tests build a small
 * scene, attach listeners that write to a list, and compare the whole list, so missing, extra and
 * misplaced events all fail. The later tests cover stage settings and errors thrown by listeners,
 * which the stage must catch, report and log. Display objects are linked by address, so those in
 * the tree have to live as long as it is used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/UncaughtErrorEvent.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

using namespace platform;

namespace {

// Captures log lines for the life of the object.
struct StageLogCapture {
  // The text of each line and whether it was logged as an error.
  std::vector<std::pair<std::string, bool>> lines;
  StageLogCapture() {
    // The sink holds this object's address and is shared by the whole program, so the destructor
    // has to remove it. Two captures alive at once would disturb each other: the second takes over
    // the sink, and the first to go clears it for both.
    log::setSink([this](const std::string& line, bool error) { lines.emplace_back(line, error); });
  }
  ~StageLogCapture() { log::setSink(nullptr); }
};

void box(Shape& s, double x, double y, double w, double h) {
  s.graphics().beginFill(0x00FF00);
  s.graphics().drawRect(x, y, w, h);
}

// Records "type@target" for each event type given, on each object given.
struct Recorder {
  std::vector<std::string> log;
  // The entry names the target, not the object that heard the event. An event that bubbles from
  // the button to a watched stage therefore appears twice, both times as "@button". The listeners
  // keep the addresses of the recorder and the object, so both must outlive any dispatch.
  void watch(DisplayObject& obj, const std::vector<std::string>& types) {
    for (const auto& t : types) {
      obj.addEventListener(t, makeListener([this, &obj](Event& e) {
                             if (e.currentTarget() == &obj) {
                               log.push_back(e.type() + "@" + static_cast<DisplayObject*>(e.target())->name());
                             }
                           }));
    }
  }
};

// A stage with a button (a Sprite holding a Shape) and a panel beside it.
struct Scene {
  // Members are destroyed in reverse order, so the shapes go first and the stage last.
  Stage stage{200, 100};
  Sprite button, panel;
  Shape buttonFace, panelFace;
  Scene() {
    stage.setName("stage");
    button.setName("button");
    panel.setName("panel");
    buttonFace.setName("buttonFace");
    box(buttonFace, 0, 0, 50, 50);
    box(panelFace, 0, 0, 50, 50);
    button.addChild(&buttonFace);
    panel.addChild(&panelFace);
    // The button covers x 0 to 50 and the panel 100 to 150, both y 0 to 50. Points such as (75,
    // 10) and (190, 90) hit the bare stage.
    panel.setX(100);
    stage.addChild(&button);
    stage.addChild(&panel);
  }
};

}  // namespace

TEST(StageHit, TargetRules) {
  struct Row {
    std::string what;
    std::function<void(Scene&)> setup;
    double x, y;
    std::string target;
  };
  const std::vector<Row> rows = {
      {"a shape passes the hit to its sprite", [](Scene&) {}, 10, 10, "button"},
      {"nothing there gives the stage", [](Scene&) {}, 75, 10, "stage"},
      {"right and bottom edges are outside", [](Scene&) {}, 50, 10, "stage"},
      {"invisible objects are skipped", [](Scene& s) { s.button.setVisible(false); }, 10, 10, "stage"},
      {"mouseEnabled false skips the sprite", [](Scene& s) { s.button.setMouseEnabled(false); }, 10, 10, "stage"},
      {"the topmost child wins",
       [](Scene& s) {
         // The panel was added after the button and so lies above it. Moved to 20 it covers x 20
         // to 70, and (30, 10) is inside both.
         s.panel.setX(20);
       },
       30, 10, "panel"},
      {"mouseChildren false makes the container the target",
       [](Scene& s) {
         // These objects are static because the tree refers to them after this function has
         // returned.
         static Sprite inner;
         inner.setName("inner");
         static Shape face;
         box(face, 0, 0, 10, 10);
         inner.addChild(&face);
         s.button.addChild(&inner);
         // (5, 5) lies on the inner sprite, which would be the target if the button's children
         // took part.
         s.button.setMouseChildren(false);
       },
       5, 5, "button"},
      {"an interactive child is the target",
       [](Scene& s) {
         static TextField label;
         label.setName("label");
         label.setText("hi");
         s.button.addChild(&label);
       },
       3, 3, "label"},
      {"scrollRect clips the hit",
       [](Scene& s) { s.button.setScrollRect(Rectangle(0, 0, 20, 20)); }, 30, 30, "stage"},
  };
  for (const Row& row : rows) {
    Scene s;
    row.setup(s);
    // A miss yields the stage, not null, so the name can be read without a check.
    DisplayObject* t = s.stage.hitTarget(row.x, row.y);
    EXPECT_EQ(t->name(), row.target) << row.what;
  }
}

TEST(StageMouse, ButtonsClickAndCoordinates) {
  Scene s;
  Recorder r;
  // Button and stage are both watched, so each event on the button is recorded once there and once
  // more when it bubbles to the stage.
  r.watch(s.button, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK});
  r.watch(s.stage, {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK, MouseEvent::RIGHT_MOUSE_DOWN,
                    MouseEvent::MIDDLE_MOUSE_UP, MouseEvent::MOUSE_WHEEL});
  MouseEvent seen("none");
  // The event is copied so that its fields can be read after the dispatch is over.
  s.button.addEventListener(MouseEvent::MOUSE_DOWN,
                            makeListener([&](Event& e) { seen = static_cast<MouseEvent&>(e); }));
  // With the button at x 10, stage x 15 becomes local x 5, while y stays 20.
  s.button.setX(10);
  s.stage.handleMouseButton(MouseButton::Left, true, 15, 20);
  EXPECT_EQ(seen.stageX, 15);
  EXPECT_EQ(seen.localX, 5);
  EXPECT_EQ(seen.localY, 20);
  EXPECT_TRUE(seen.buttonDown);
  // The release is a pixel away from the press but on the same target, which is enough for a
  // click. The click follows the mouseUp.
  s.stage.handleMouseButton(MouseButton::Left, false, 16, 21);
  EXPECT_EQ(r.log, (std::vector<std::string>{"mouseDown@button", "mouseDown@button", "mouseUp@button",
                                             "mouseUp@button", "click@button", "click@button"}));
  r.log.clear();
  // Pressed on the button, released elsewhere: no click.
  s.stage.handleMouseButton(MouseButton::Left, true, 15, 20);
  s.stage.handleMouseButton(MouseButton::Left, false, 190, 90);
  EXPECT_EQ(r.log, (std::vector<std::string>{"mouseDown@button", "mouseDown@button", "mouseUp@stage"}));
  r.log.clear();
  s.stage.handleMouseButton(MouseButton::Right, true, 190, 90);
  // A middle release is dispatched even though no middle press came before it.
  s.stage.handleMouseButton(MouseButton::Middle, false, 190, 90);
  MouseEvent wheel("none");
  s.stage.addEventListener(MouseEvent::MOUSE_WHEEL, makeListener([&](Event& e) { wheel = static_cast<MouseEvent&>(e); }));
  s.stage.handleMouseWheel(190, 90, -2);
  EXPECT_EQ(r.log, (std::vector<std::string>{"rightMouseDown@stage", "middleMouseUp@stage", "mouseWheel@stage"}));
  EXPECT_EQ(wheel.delta, -2);
  // No move was sent in this test, so the position must have been taken from the button and wheel
  // calls.
  EXPECT_EQ(s.stage.mouseX(), 190);
  EXPECT_EQ(s.stage.mouseY(), 90);
}

TEST(StageMouse, OverOutAndRollWhenTheTargetChanges) {
  Scene s;
  Recorder r;
  const std::vector<std::string> kinds = {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT, MouseEvent::ROLL_OVER,
                                          MouseEvent::ROLL_OUT};
  r.watch(s.button, kinds);
  r.watch(s.panel, kinds);
  r.watch(s.stage, kinds);
  s.stage.handleMouseMove(10, 10);
  // mouseOver bubbles and is seen twice, rollOver does not and is seen once. On entering, the roll
  // event comes first.
  EXPECT_EQ(r.log, (std::vector<std::string>{"rollOver@button", "mouseOver@button", "mouseOver@button"}));
  r.log.clear();
  s.stage.handleMouseMove(12, 12);  // same target: nothing
  EXPECT_TRUE(r.log.empty());
  s.stage.handleMouseMove(110, 10);
  // The old target is left completely before the new one is entered. On leaving, mouseOut comes
  // before rollOut.
  EXPECT_EQ(r.log, (std::vector<std::string>{"mouseOut@button", "mouseOut@button", "rollOut@button",
                                             "rollOver@panel", "mouseOver@panel", "mouseOver@panel"}));
  r.log.clear();
  s.stage.handleMouseMove(190, 90);
  // The stage is watched for the same events, yet moving onto its bare area records no over event
  // for it.
  EXPECT_EQ(r.log, (std::vector<std::string>{"mouseOut@panel", "mouseOut@panel", "rollOut@panel"}));
}

TEST(StageKeys, DispatchAndReleaseOnDeactivate) {
  Scene s;
  std::vector<std::string> log;
  auto keys = makeListener([&](Event& e) {
    auto& k = static_cast<KeyboardEvent&>(e);
    log.push_back(k.type() + std::to_string(k.keyCode));
  });
  s.stage.addEventListener(KeyboardEvent::KEY_DOWN, keys);
  s.stage.addEventListener(KeyboardEvent::KEY_UP, keys);
  auto mouse = makeListener([&](Event& e) { log.push_back(e.type()); });
  s.stage.addEventListener(MouseEvent::MOUSE_UP, mouse);
  s.stage.addEventListener(MouseEvent::RIGHT_MOUSE_UP, mouse);
  s.stage.addEventListener(Event::DEACTIVATE, mouse);
  s.stage.addEventListener(Event::ACTIVATE, mouse);

  s.stage.handleKey(true, 65);
  s.stage.handleKey(true, 65);  // a repeat is another keyDown
  s.stage.handleKey(true, 37);
  s.stage.handleKey(true, 39);
  s.stage.handleKey(false, 37);
  s.stage.handleMouseButton(MouseButton::Left, true, 190, 90);
  s.stage.handleMouseButton(MouseButton::Right, true, 190, 90);
  // Drops the entries for the presses. At this point keys 65 and 39 and two mouse buttons are
  // held; 37 was already released.
  log.clear();
  s.stage.handleFocus(false);
  // Losing focus releases whatever is held: keys in the order they were pressed, then the buttons,
  // then deactivate. The repeated key 65 is released only once.
  EXPECT_EQ(log, (std::vector<std::string>{"keyUp65", "keyUp39", "mouseUp", "rightMouseUp", "deactivate"}));
  EXPECT_TRUE(s.stage.keysDown().empty());
  log.clear();
  s.stage.handleFocus(false);  // nothing is held any more
  s.stage.handleFocus(true);
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));

  // Key events bubble from the focus, and an empty focus means the stage.
  log.clear();
  TextField field;
  s.stage.addChild(&field);
  s.stage.setFocus(&field);
  // Only compared with null, never read through, because the event need not outlive its dispatch.
  KeyboardEvent* got = nullptr;
  field.addEventListener(KeyboardEvent::KEY_DOWN, makeListener([&](Event& e) { got = static_cast<KeyboardEvent*>(&e); }));
  s.stage.handleKey(true, 13, 0, true, false, false);
  // This entry comes from the listener on the stage, which the event reached by bubbling from the
  // field.
  EXPECT_EQ(log, (std::vector<std::string>{"keyDown13"}));
  EXPECT_NE(got, nullptr);
  s.stage.setFocus(nullptr);
  EXPECT_EQ(s.stage.focus(), nullptr);
  {
    // Destroying the focused object must clear the focus, or the stage would keep a dangling
    // pointer. This has to hold even for a field that was never added to the stage.
    TextField gone;
    s.stage.setFocus(&gone);
  }
  EXPECT_EQ(s.stage.focus(), nullptr);
}

TEST(StageFrame, EnterFrameResizeAndDisplayState) {
  Stage stage(100, 50);
  std::vector<std::string> log;
  // Never added to the stage, yet it must hear enterFrame. It also comes after the stage in the
  // log although its listener was added first.
  Sprite offStage;
  offStage.addEventListener(Event::ENTER_FRAME, makeListener([&](Event&) { log.push_back("sprite"); }));
  stage.addEventListener(Event::ENTER_FRAME, makeListener([&](Event&) { log.push_back("stage"); }));
  stage.handleEnterFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"stage", "sprite"}));

  log.clear();
  stage.addEventListener(Event::RESIZE, makeListener([&](Event&) { log.push_back("resize"); }));
  // The size is unchanged, so only the second call sends a resize event.
  stage.handleResize(100, 50);
  stage.handleResize(300, 200);
  EXPECT_EQ(log, (std::vector<std::string>{"resize"}));
  EXPECT_EQ(stage.stageWidth(), 300);

  std::vector<int> requests;
  stage.onDisplayStateRequest = [&](int st) { requests.push_back(st); };
  EXPECT_EQ(stage.displayState(), Stage::NORMAL);
  stage.setDisplayState(Stage::FULL_SCREEN_INTERACTIVE);
  stage.setDisplayState(7);  // not a state: ignored
  EXPECT_EQ(stage.displayState(), Stage::FULL_SCREEN_INTERACTIVE);
  // The request callback receives the number of the new state, once. The rejected 7 must not reach
  // it.
  EXPECT_EQ(requests, (std::vector<int>{1}));

  stage.setFrameRate(65);
  // Zero and NaN are ignored, so the last usable rate, 65, stays in force.
  stage.setFrameRate(0);
  stage.setFrameRate(NAN);
  EXPECT_EQ(stage.frameRate(), 65);
}

TEST(StageErrors, UncaughtErrorsAreReportedAndTheRestIsSkipped) {
  StageLogCapture logs;
  Stage stage(10, 10);
  int later = 0;
  // Added first, so it runs first; its exception ends the dispatch and the second listener is
  // never reached.
  stage.addEventListener(Event::ENTER_FRAME, makeListener([](Event&) { throw std::runtime_error("broken listener"); }));
  stage.addEventListener(Event::ENTER_FRAME, makeListener([&](Event&) { ++later; }));
  std::vector<std::string> reported;
  auto report = makeListener([&](Event& e) { reported.push_back(static_cast<UncaughtErrorEvent&>(e).text); });
  stage.uncaughtErrors().addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR, report);

  // The exception must stop inside the stage. It comes out as one report carrying the message and
  // one log line marked as an error.
  EXPECT_NO_THROW(stage.handleEnterFrame());
  EXPECT_EQ(later, 0);
  EXPECT_EQ(reported, (std::vector<std::string>{"broken listener"}));
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_TRUE(logs.lines[0].second);
  EXPECT_NE(logs.lines[0].first.find("broken listener"), std::string::npos);

  // A cancelled report stays quiet, in release mode as well as otherwise.
  logs.lines.clear();
  // The earlier report listener stays attached, so the second report still reaches it and brings
  // the count to 2. Only the log line is suppressed.
  stage.uncaughtErrors().addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR,
                                          makeListener([](Event& e) { e.preventDefault(); }));
  stage.handleEnterFrame();
  EXPECT_TRUE(logs.lines.empty());
  EXPECT_EQ(reported.size(), 2u);

  // Not cancelled in release mode: still written as an error.
  Stage quiet(10, 10);
  // An int has no message to pass on, so the log has to fall back to "unknown error".
  quiet.addEventListener(MouseEvent::MOUSE_MOVE, makeListener([](Event&) { throw 42; }));
  log::setEnabled(false);
  quiet.handleMouseMove(1, 1);
  // The switch applies to the whole program, so it is turned back on before any check that could
  // leave the test.
  log::setEnabled(true);
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].first.find("unknown error"), std::string::npos);

  // A misuse error carries where it was thrown, and the report keeps it.
  logs.lines.clear();
  Stage misuse(10, 10);
  std::optional<SourceLoc> where;
  misuse.uncaughtErrors().addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR, makeListener([&](Event& e) {
                                             where = static_cast<UncaughtErrorEvent&>(e).where;
                                           }));
  // The stage has no children, so index 3 is out of range and the call throws. The resize to 20 by
  // 20 below differs from the current size and therefore triggers it.
  misuse.addEventListener(Event::RESIZE, makeListener([&](Event&) { misuse.removeChildAt(3); }));
  misuse.handleResize(20, 20);
  ASSERT_TRUE(where.has_value());
  EXPECT_NE(std::string(where->file).find("DisplayObjectContainer.cpp"), std::string::npos);
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].first.find("DisplayObjectContainer.cpp"), std::string::npos);
}
