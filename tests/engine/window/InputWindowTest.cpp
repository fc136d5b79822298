// Keys, mouse buttons and a gamepad pushed into SDL's queue reach the named controls and the
// stage's listeners through the real event pump.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "platform/app/Application.h"
#include "platform/app/EventPump.h"
#include "platform/app/Window.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/Gamepads.h"
#include "platform/input/Joystick.h"
#include "support/TestWindow.h"

using kettrin::Input;

namespace {

// Gives Input the stage, root object and listener lists it asks its host for. app has to be set
// before stage() is called, since it is dereferenced unchecked.
struct WindowHost : kettrin::InputHost {
  platform::Application* app = nullptr;
  platform::Sprite rootObj;
  std::shared_ptr<kettrin::KeyListeners> anyKeyDown = kettrin::KeyListeners::create();
  std::shared_ptr<kettrin::GamepadListeners> padDown = kettrin::GamepadListeners::create();
  std::shared_ptr<kettrin::GamepadListeners> padUp = kettrin::GamepadListeners::create();
  platform::Stage* stage() override { return app->stage(); }
  platform::InteractiveObject* root() override { return &rootObj; }
  std::shared_ptr<kettrin::KeyListeners> anyKeyPressedListeners() override { return anyKeyDown; }
  std::shared_ptr<kettrin::GamepadListeners> anyGamepadPressedListeners() override { return padDown; }
  std::shared_ptr<kettrin::GamepadListeners> anyGamepadReleasedListeners() override { return padUp; }
};

class InputThroughThePump : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WindowAttributes a = kettrin::testing::testWindow(320, 200, "input");
    ASSERT_NE(app.createWindow(a), nullptr);
    // Creating the window can queue events of its own. They are gathered and dropped, so that a
    // test sees just what it pushes.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    host.app = &app;
    app.stage()->addChild(&host.rootObj);
    Input::resetStatics();
    // The host goes in after the reset and before enable(), with its app pointer already set.
    Input::host = &host;
    Input::enable();
  }
  // Input's state is static and would outlive the fixture, so the pointer to host is cleared
  // before host is destroyed.
  void TearDown() override {
    Input::resetStatics();
    Input::host = nullptr;
    // If the window could not be made, the root was never added and has no parent.
    if (host.rootObj.parent()) app.stage()->removeChild(&host.rootObj);
    platform::Gamepads::stop();
  }
  // SDL returns 1 for a queued event, 0 for a filtered one and a negative number on error, so a
  // filtered event fails here too.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // The event names its window, as a real one would.
    e.key.windowID = app.window()->id();
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    return e;
  }
  SDL_Event button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = app.window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // A new pump for each call: whatever must last between calls, such as held keys, lives outside
  // it.
  void pump() { platform::EventPump(app).pump(); }

  // Members are destroyed in reverse order, so host and its root sprite go before the application.
  platform::Application app;
  WindowHost host;
};

TEST_F(InputThroughThePump, KeysAndMouseReachControlsAndStageListeners) {
  // 88 is the game's number for X, while SDLK_x is 120. The test passes only if the pump
  // translates the code on the way.
  Input::define("Jump", {88});
  std::vector<int> heard;
  host.anyKeyDown->add([&](const platform::KeyboardEvent& e, kettrin::KeyListeners&) { heard.push_back(e.keyCode); });
  std::vector<std::string> stageSaw;
  // One listener serves both event types, so the list also records their order.
  auto l = platform::makeListener([&](platform::Event& e) { stageSaw.push_back(e.type()); });
  app.stage()->addEventListener("mouseDown", l);
  app.stage()->addEventListener("keyDown", l);

  push(key(true, SDLK_x, SDL_SCANCODE_X));
  push(button(true, 40, 50));
  pump();
  EXPECT_TRUE(Input::check("Jump"));
  EXPECT_TRUE(Input::pressed("Jump"));
  EXPECT_TRUE(Input::mouseDown);
  EXPECT_EQ(heard, std::vector<int>{88});
  EXPECT_EQ(stageSaw, (std::vector<std::string>{"keyDown", "mouseDown"}));
  // The mouse position is checked after update(), whereas the button flags above already hold
  // straight after the pump.
  Input::update();
  EXPECT_DOUBLE_EQ(Input::mouseX, 40);
  EXPECT_DOUBLE_EQ(Input::mouseY, 50);

  push(key(false, SDLK_x, SDL_SCANCODE_X));
  push(button(false, 40, 50));
  pump();
  EXPECT_FALSE(Input::check("Jump"));
  EXPECT_TRUE(Input::released("Jump"));
  EXPECT_TRUE(Input::mouseReleased);

  // Losing focus lets go of a held key.
  push(key(true, SDLK_x, SDL_SCANCODE_X));
  pump();
  // No key-up is pushed this time: the focus event alone has to release the key.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = app.window()->id();
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  pump();
  EXPECT_FALSE(Input::check("Jump"));
}

// A virtual game controller's inputs, in SDL's own numbering (buttons A, B, X, Y, Back, Guide,
// Start, stick clicks, shoulders, then the D-pad; axes: left stick, right stick, triggers).
enum VirtualButton { vA, vB, vX, vY, vBack, vGuide, vStart, vLeftStick, vRightStick, vLB, vRB, vUp, vDown, vLeft, vRight };
// The values are passed to SDL as axis indexes, so their order matters, and their number matches
// the 6 axes the virtual pad is attached with.
enum VirtualAxis { vLeftX, vLeftY, vRightX, vRightY, vLT, vRT };

TEST_F(InputThroughThePump, AStandardPadReportsTheGamesNumberingAndItsBindingsHold) {
  pump();  // starts the gamepads
  // Six axes, fifteen buttons and no hat: the D-pad arrives as buttons and yet must be reported as
  // hat directions.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* virt = SDL_JoystickOpen(index);
  ASSERT_NE(virt, nullptr) << SDL_GetError();
  pump();  // the device arrives
  ASSERT_EQ(platform::Joystick::devices().size(), 1u);
  EXPECT_EQ(platform::Joystick::devices()[0]->id(), 0);

  std::vector<std::string> pressed, released;
  // The listeners refer to locals of the test body, so events must not be pumped after it returns;
  // TearDown does not pump.
  host.padDown->add([&](const std::string& id, kettrin::GamepadListeners&) { pressed.push_back(id); });
  host.padUp->add([&](const std::string& id, kettrin::GamepadListeners&) { released.push_back(id); });
  // Setting a virtual button changes only the device's state. SDL_JoystickUpdate turns the change
  // into events and pump() delivers them.
  const auto setButton = [&](int button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(virt, button, down ? SDL_PRESSED : SDL_RELEASED), 0) << SDL_GetError();
    SDL_JoystickUpdate();
    pump();
  };
  const auto setAxis = [&](int axis, Sint16 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(virt, axis, value), 0) << SDL_GetError();
    SDL_JoystickUpdate();
    pump();
  };
  // The triggers rest at the bottom of their travel.
  setAxis(vLT, SDL_JOYSTICK_AXIS_MIN);
  setAxis(vRT, SDL_JOYSTICK_AXIS_MIN);
  // Moving the triggers to rest may itself have been reported, so both records start empty.
  pressed.clear();
  released.clear();

  struct Button {
    int virtualButton;
    const char* id;
  };
  // Each id is the pad's number, then the game's own button number, which differs from SDL's: A is
  // 0 in SDL but "0, 1" here, and X is 2 but "0, 0".
  const Button buttons[] = {
      {vX, "0, 0"},          {vA, "0, 1"},           {vB, "0, 2"},     {vY, "0, 3"},
      {vLB, "0, 4"},         {vRB, "0, 5"},          {vBack, "0, 8"},  {vStart, "0, 9"},
      {vLeftStick, "0, 10"}, {vRightStick, "0, 11"}, {vGuide, "0, 12"}, {vUp, "0, up hat"},
      {vDown, "0, down hat"}, {vLeft, "0, left hat"}, {vRight, "0, right hat"},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.id);
    pressed.clear();
    released.clear();
    setButton(b.virtualButton, true);
    setButton(b.virtualButton, false);
    // SDL holds a release of the guide button back for a quarter of a second.
    for (int wait = 0; released.empty() && wait < 100; ++wait) {
      // Up to 100 waits of 10 ms allow a full second, well over the delay. SDL sends the held
      // release from a later joystick update, so the loop has to keep updating as well as waiting.
      SDL_Delay(10);
      SDL_JoystickUpdate();
      pump();
    }
    // Comparing whole lists also catches a second report or a stray id.
    EXPECT_EQ(pressed, std::vector<std::string>{b.id});
    EXPECT_EQ(released, std::vector<std::string>{b.id});
  }

  struct Axis {
    int virtualAxis;
    Sint16 value;
    const char* id;
  };
  // The game's axis numbers are not SDL's throughout: the vertical right stick is 3 in SDL and 5
  // here.
  const Axis axes[] = {
      {vLeftX, 30000, "0, +axis 0"},  {vLeftX, -30000, "0, -axis 0"}, {vLeftY, 30000, "0, +axis 1"},
      {vLeftY, -30000, "0, -axis 1"}, {vRightX, 30000, "0, +axis 2"}, {vRightX, -30000, "0, -axis 2"},
      {vRightY, 30000, "0, +axis 5"}, {vRightY, -30000, "0, -axis 5"},
      // The triggers are buttons, pressed from half their travel on.
      {vLT, SDL_JOYSTICK_AXIS_MAX, "0, 6"}, {vRT, SDL_JOYSTICK_AXIS_MAX, "0, 7"},
  };
  for (const Axis& a : axes) {
    SCOPED_TRACE(a.id);
    pressed.clear();
    released.clear();
    // A stick rests at 0, but for a trigger 0 is half its travel and still counts as pressed, so
    // it must go back to the minimum to be released.
    const Sint16 rest = a.virtualAxis == vLT || a.virtualAxis == vRT ? SDL_JOYSTICK_AXIS_MIN : 0;
    setAxis(a.virtualAxis, a.value);
    setAxis(a.virtualAxis, a.value);  // held further: no second press
    setAxis(a.virtualAxis, rest);
    EXPECT_EQ(pressed, std::vector<std::string>{a.id});
    EXPECT_EQ(released, std::vector<std::string>{a.id});
  }

  // A control bound by the game's numbers follows the pad: Start is "0, 9", A "0, 1".
  Input::define("Enter", {});
  Input::define("Jump", {});
  Input::mapJoystickButton("0, 9", "Enter");
  Input::mapJoystickButton("0, 1", "Jump");
  setButton(vStart, true);
  EXPECT_TRUE(Input::check("Enter"));
  EXPECT_FALSE(Input::check("Jump"));
  // Start is still down, so two buttons are held when the pad is unplugged below.
  setButton(vA, true);
  EXPECT_TRUE(Input::check("Jump"));

  // Unplugging the pad releases what it held.
  SDL_JoystickClose(virt);
  SDL_JoystickDetachVirtual(index);
  pump();
  EXPECT_FALSE(Input::check("Enter"));
  EXPECT_FALSE(Input::check("Jump"));
  EXPECT_TRUE(platform::Joystick::devices().empty());
}

TEST_F(InputThroughThePump, APadSDLKnowsOnlyAsAJoystickKeepsItsRawNumbers) {
  pump();
  // An unknown type with 4 axes, 12 buttons and 1 hat, so that SDL has no controller layout to
  // translate with; the check below confirms it.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 4, 12, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_FALSE(SDL_IsGameController(index));
  SDL_Joystick* virt = SDL_JoystickOpen(index);
  ASSERT_NE(virt, nullptr) << SDL_GetError();
  pump();
  ASSERT_EQ(platform::Joystick::devices().size(), 1u);

  std::vector<std::string> pressed;
  host.padDown->add([&](const std::string& id, kettrin::GamepadListeners&) { pressed.push_back(id); });
  const auto update = [&] {
    SDL_JoystickUpdate();
    pump();
  };
  // On a standard pad button 0 would come out as "0, 1"; here each number has to pass through
  // unchanged.
  for (int button : {0, 1, 6, 11}) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(virt, button, SDL_PRESSED), 0) << SDL_GetError();
    update();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(virt, button, SDL_RELEASED), 0);
    update();
  }
  // Axis 3 keeps its number too, where the standard pad reports "axis 5". It stays deflected while
  // the hat moves and must not be reported again.
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(virt, 3, 30000), 0) << SDL_GetError();
  update();
  ASSERT_EQ(SDL_JoystickSetVirtualHat(virt, 0, SDL_HAT_LEFT), 0) << SDL_GetError();
  update();
  EXPECT_EQ(pressed, (std::vector<std::string>{"0, 0", "0, 1", "0, 6", "0, 11", "0, +axis 3", "0, left hat"}));

  // Virtual devices belong to SDL, not to the fixture, so the pad is detached here and does not
  // linger for later tests.
  SDL_JoystickClose(virt);
  SDL_JoystickDetachVirtual(index);
  pump();
  EXPECT_TRUE(platform::Joystick::devices().empty());
}

}  // namespace
