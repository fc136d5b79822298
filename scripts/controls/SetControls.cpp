// The controls menu's attributes, registration, start code and shared helpers.
#include "scripts/controls/SetControls.h"

#include <cmath>
#include <string_view>

#include "engine/models/Actor.h"
#include "engine/Input.h"
#include "engine/behavior/Behavior.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/Font.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "platform/runtime/Log.h"
#include "scripts/GameState.h"
#include "scripts/controls/MenuText.h"

namespace scripts::controls {

using kettrin::Input;
using platform::Value;

// The menu's image instance leaves the HUD as it is destroyed.
SetControls::~SetControls() = default;

platform::ListPtr SetControls::defaultMenuOptions() {
  return Value::list({"Set Control/0/0/SetControl/Customize a control.",
                      "Set All/0/0/SetAllControls/Customize all controls in order."})
      .list();
}

// Fields are separated by commas, and controlOf reads field 1: "Up,up,Left," gives "up". The comma
// at the end makes a fourth, empty field.
platform::ListPtr SetControls::defaultControlsList() {
  return Value::list({"Up,up,Left,", "Down,down,Left,", "Left,left,Left,", "Right,right,Left,",
                      "Attack,action1,Left,", "Jump,action2,Left,", "Pause,enter,Left,"})
      .list();
}

// The part before the slash is an input id in the form isGamepadInputId accepts, here always for
// pad 0, and the part after it is the name given to that input. The sign belongs to the id, so the
// two directions of one axis are separate entries.
platform::ListPtr SetControls::defaultGamepadTranslator() {
  return Value::list({"0, up hat/D-pad Up",         "0, down hat/D-pad Down",     "0, left hat/D-pad Left",
                      "0, right hat/D-pad Right",   "0, -axis 1/L. Analog Up",    "0, +axis 1/L. Analog Down",
                      "0, -axis 0/L. Analog Left",  "0, +axis 0/L. Analog Right", "0, -axis 5/R. Analog Up",
                      "0, +axis 5/R. Analog Down",  "0, -axis 2/R. Analog Left",  "0, +axis 2/R. Analog Right",
                      "0, 0/X",                     "0, 3/Y",                     "0, 1/A",
                      "0, 2/B",                     "0, 5/RB",                    "0, 4/LB",
                      "0, 7/RT",                    "0, 6/LT",                    "0, 8/Back",
                      "0, 9/Start",                 "0, 12/Home"})
      .list();
}

// A menu without a wrapper counts as enabled, the reverse of the camera scripts, which do nothing
// without one.
bool SetControls::enabled() const { return wrapper == nullptr || wrapper->enabled; }

// _MenuOpen alone is not enough to act on a key: a menu can be open and still be stopped, disabled
// or have _ControlOn off.
bool SetControls::takesInput() const { return enabled() && _MenuOpen && !_StoppedMenu && _ControlOn; }

// Two paths have to give the same answer: the direct cut for a text entry, and text::field for a
// missing list, an index past the end or an entry that is no text. "Attack,action1,Left," has
// commas at 6 and 14, so the cut takes 14 - 6 - 1 = 7 characters from position 7, "action1".
std::string SetControls::controlOf(std::size_t i) const {
  // Field 1 of a text entry cut out directly: a control's name is short, so a frame that reads
  // every row's control allocates nothing for it.
  if (_ControlsList && i < _ControlsList->size() && (*_ControlsList)[i].isText()) {
    // The view points into the list's own text, so it must not outlive this block; what is
    // returned is a copy.
    const std::string_view e = (*_ControlsList)[i].text();
    const std::size_t from = e.find(',');
    // The same word text::field gives for a field that is not there, so callers see no difference
    // between the paths.
    if (from == std::string_view::npos) return "null";
    const std::size_t to = e.find(',', from + 1);
    // Without a second comma the rest of the text is the field: "Up,up" also gives "up".
    return std::string(e.substr(from + 1, to == std::string_view::npos ? to : to - from - 1));
  }
  // A missing entry comes back from item as "null", which has no comma, so field 1 is missing as
  // well and the result is again "null".
  return text::field(text::item(_ControlsList, i), ",", 1);
}

// An entry without a slash is returned whole, and a row the configuration does not have gives
// "null". Callers comparing names therefore need no bounds check, but they cannot tell a missing
// row from a control really called "null".
std::string SetControls::configControlOf(std::size_t i) const {
  return text::field(text::item(_ControlConfig, i), "/", 0);
}

// Plays the sound on whatever channel the engine picks when _SoundChannel is "-", and otherwise on
// the channel it names. A channel that cannot be used is logged on each call and nothing is
// played.
void SetControls::playMenuSound(Sound* sound) {
  if (_SoundChannel == "-") {
    playSound(sound);
    return;
  }
  const double channel = text::num(_SoundChannel);
  // The range is tested before truncation, so "3.7" plays on channel 3 while "-0.5" is refused,
  // although it would truncate to 0. A text that does not start with a number reads as NaN and is
  // caught by isfinite.
  if (!std::isfinite(channel) || channel < 0 || channel >= CHANNELS) {
    KLOG_ERROR("Set Controls: the Sound Channel \"" + _SoundChannel + "\" is neither - nor a channel from 0 to 31");
    return;
  }
  playSoundOnChannel(sound, text::whole(channel));
}

// Gives the scroll step, replacing a value below 1, NaN or infinity by 1. Fractions above 1, such
// as 1.5, are passed on unchanged, so callers must not count on a whole number. The attribute
// itself is not corrected.
double SetControls::increment() const {
  if (_InitialDisplayIncrement >= 1 && std::isfinite(_InitialDisplayIncrement)) return _InitialDisplayIncrement;
  // The method stays const for its callers; the cast serves only to set the flag that limits the
  // refusal to one log line.
  auto* self = const_cast<SetControls*>(this);
  if (!self->refusalLogged_) {
    KLOG_ERROR("Set Controls: an Initial Display Increment below 1 is refused; the rows scroll by 1");
    self->refusalLogged_ = true;
  }
  return 1;
}

// Prepares the images, the lists and the control configuration first, then opens the menu if it
// starts open, and registers the listeners last. The listeners capture this and only pass events
// on.
void SetControls::init() {
  _MenuImage = newImage(getScreenWidth(), getScreenHeight());
  if (_UseScrollbar) {
    // The width is field 0 and the height field 2 of the dimensions, so "10,4,80" gives an image
    // of 10 by 80. A field that is missing or holds no number ends up as 0.
    _ScrollbarBackgroundImage = newImage(text::whole(text::number(_ScrollbarDimensions, ",", 0)),
                                         text::whole(text::number(_ScrollbarDimensions, ",", 2)));
  }
  // Fresh lists replace whatever the attributes held, so entries given in the data do not survive
  // init.
  _MenuActorsList = Value::newList().list();
  _MenuActorsIndexes = Value::newList().list();
  mirrorControlConfig();
  // The sensitivity is set as a percentage: 100 is passed on as 1.
  Input::setJoySensitivity(_AnalogSensitivity / 100);
  // This has to follow the steps above, since the menu opens at once and its images, lists and
  // mirrored configuration must be there by then.
  if (_StartOpen) _customEvent_CallControls();

  // No listener here tests whether the menu is enabled, open or stopped, so that decision is left
  // to the handlers; takesInput puts these conditions together.
  addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) { onKeyRepeat(); });
  // The key listeners pass the pressed state on instead of filtering it, so each handler has to
  // tell a press from a release itself.
  addKeyStateListener(_SelectKey, [this](bool pressed, bool, kettrin::behavior::ControlList&) { onSelect(pressed); });
  addKeyStateListener(_ExitMenuKey, [this](bool pressed, bool, kettrin::behavior::ControlList&) { onExit(pressed); });
  // The directions are numbered 0 up, 1 down, 2 left and 3 right. onDirection receives only the
  // number, so these four calls and its reading of them must change together.
  addKeyStateListener(_UpKey, [this](bool pressed, bool, kettrin::behavior::ControlList&) { onDirection(0, pressed); });
  addKeyStateListener(_DownKey,
                      [this](bool pressed, bool, kettrin::behavior::ControlList&) { onDirection(1, pressed); });
  addKeyStateListener(_LeftKey,
                      [this](bool pressed, bool, kettrin::behavior::ControlList&) { onDirection(2, pressed); });
  addKeyStateListener(_RightKey,
                      [this](bool pressed, bool, kettrin::behavior::ControlList&) { onDirection(3, pressed); });
  // A new binding can come from two sources: the gamepad listener passes on the input's id as
  // text, the keyboard listener below only the key code.
  addAnyGamepadPressedListener(
      [this](const std::string& id, kettrin::behavior::GamepadList&) { onGamepadCaptured(id); });
  addAnyKeyPressedListener(
      [this](const platform::KeyboardEvent& e, kettrin::behavior::KeyList&) { onKeyCaptured(e.keyCode); });
  // onDraw receives neither the graphics object nor the position, so it has to work from the
  // menu's own state.
  addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
    onDraw();
  });
}

namespace set_controls_table {

// An image attribute: a picture value; anything else written reads back as null.
template <class C>
void imageAttribute(platform::ClassBuilder<C>& c, const char* displayName, const char* memberName,
                    SetControls::Picture C::*member) {
  // The member pointer is captured by value because the accessors are used after this function has
  // returned.
  c.property(
      memberName, [member](const C& s) { return Value(s.*member); },
      [member](C& s, const Value& v) { s.*member = platform::ValueConvert<SetControls::Picture>::from(v); }, "image");
  // The property is declared under its member name only, so the display name has to be tied to it
  // by a call of its own, with the same memberName.
  kettrin::behavior::Script::addDisplayName(std::type_index(typeid(C)), displayName, memberName);
}

}  // namespace set_controls_table

// Ties the display names to the members. Pictures go through imageAttribute because they need a
// conversion in both directions, and _MenuInstance has accessors of its own.
KETTRIN_REGISTER(SetControls, "scripts.Design_552_552_SetControls", kettrin::behavior::SceneScript) {
  using set_controls_table::imageAttribute;
  imageAttribute(c, "Menu Image", "_MenuImage", &SetControls::_MenuImage);
  imageAttribute(c, "Scrollbar Background Image", "_ScrollbarBackgroundImage",
                 &SetControls::_ScrollbarBackgroundImage);
  KETTRIN_ATTRIBUTE("Scrollbar Dimensions", _ScrollbarDimensions);
  KETTRIN_ATTRIBUTE("Use Scrollbar", _UseScrollbar);
  KETTRIN_ATTRIBUTE("Menu Actors List", _MenuActorsList);
  KETTRIN_ATTRIBUTE("Menu Actors Indexes", _MenuActorsIndexes);
  KETTRIN_ATTRIBUTE("Control Config Game Attribute", _ControlConfigGameAttribute);
  KETTRIN_ATTRIBUTE("Select Key", _SelectKey);
  KETTRIN_ATTRIBUTE("Exit Menu Key", _ExitMenuKey);
  KETTRIN_ATTRIBUTE("Down Key", _DownKey);
  KETTRIN_ATTRIBUTE("Up Key", _UpKey);
  KETTRIN_ATTRIBUTE("Right Key", _RightKey);
  KETTRIN_ATTRIBUTE("Left Key", _LeftKey);
  KETTRIN_ATTRIBUTE("Stopped Menu", _StoppedMenu);
  KETTRIN_ATTRIBUTE("Fast Move Counter", _FastMoveCounter);
  KETTRIN_ATTRIBUTE("Fast Move Times", _FastMoveTimes);
  KETTRIN_ATTRIBUTE("Menu Open", _MenuOpen);
  KETTRIN_ATTRIBUTE("Fast Move", _FastMove);
  KETTRIN_ATTRIBUTE("Menu Mode", _MenuMode);
  KETTRIN_ATTRIBUTE("Option Select Sound", _OptionSelectSound);
  KETTRIN_ATTRIBUTE("Sound Channel", _SoundChannel);
  KETTRIN_ATTRIBUTE("Menu Options", _MenuOptions);
  KETTRIN_ATTRIBUTE("Current Option", _CurrentOption);
  KETTRIN_ATTRIBUTE("Controls to Set", _ControlstoSet);
  KETTRIN_ATTRIBUTE("Control On", _ControlOn);
  KETTRIN_ATTRIBUTE("Controls List", _ControlsList);
  KETTRIN_ATTRIBUTE("Current Control", _CurrentControl);
  KETTRIN_ATTRIBUTE("Control Config", _ControlConfig);
  KETTRIN_ATTRIBUTE("Keyboard Config", _KeyboardConfig);
  c.property(
      "_MenuInstance",
      [](const SetControls& s) {
        // The cast to the base class makes the value refer to the instance as a platform object;
        // without an instance the value is null. The setter below ignores what is written, so the
        // menu's own instance cannot be replaced through the table.
        return s._MenuInstance ? Value(static_cast<platform::Object*>(s._MenuInstance.get())) : Value();
      },
      [](SetControls&, const Value&) {}, "object");
  kettrin::behavior::Script::addDisplayName(std::type_index(typeid(SetControls)), "Menu Instance", "_MenuInstance");
  imageAttribute(c, "Scrollbar Image", "_ScrollbarImage", &SetControls::_ScrollbarImage);
  KETTRIN_ATTRIBUTE("Menu Window Actor", _MenuWindowActor);
  KETTRIN_ATTRIBUTE("Menu Windows", _MenuWindows);
  KETTRIN_ATTRIBUTE("Scrollbar Background Color", _ScrollbarBackgroundColor);
  KETTRIN_ATTRIBUTE("Scrollbar X and Y Positions", _ScrollbarXandYPositions);
  KETTRIN_ATTRIBUTE("Scrollbar Color", _ScrollbarColor);
  KETTRIN_ATTRIBUTE("Display Positions", _DisplayPositions);
  KETTRIN_ATTRIBUTE("Initial Display Increment", _InitialDisplayIncrement);
  KETTRIN_ATTRIBUTE("Initial Display", _InitialDisplay);
  KETTRIN_ATTRIBUTE("Menu Font", _MenuFont);
  KETTRIN_ATTRIBUTE("Current Font", _CurrentFont);
  KETTRIN_ATTRIBUTE("Description X and Y Positions", _DescriptionXandYPositions);
  KETTRIN_ATTRIBUTE("Space between Lines", _SpacebetweenLines);
  KETTRIN_ATTRIBUTE("Option Cursor Actor", _OptionCursorActor);
  KETTRIN_ATTRIBUTE("Cursor Animations", _CursorAnimations);
  KETTRIN_ATTRIBUTE("Menu Cursor Offsets", _MenuCursorOffsets);
  KETTRIN_ATTRIBUTE("Menu Cursor Actor", _MenuCursorActor);
  KETTRIN_ATTRIBUTE("Index Counter", _IndexCounter);
  KETTRIN_ATTRIBUTE("Text to Draw", _TexttoDraw);
  KETTRIN_ATTRIBUTE("Actor Information X", _ActorInformationX);
  KETTRIN_ATTRIBUTE("Option Information", _OptionInformation);
  KETTRIN_ATTRIBUTE("Hide", _Hide);
  KETTRIN_ATTRIBUTE("Initial Menu Mode", _InitialMenuMode);
  KETTRIN_ATTRIBUTE("Menu Cursor Type", _MenuCursorType);
  KETTRIN_ATTRIBUTE("Menu Window Type", _MenuWindowType);
  KETTRIN_ATTRIBUTE("Menu to Pause", _MenutoPause);
  KETTRIN_ATTRIBUTE("Hide Menu", _HideMenu);
  KETTRIN_ATTRIBUTE("Exit Menu Sound", _ExitMenuSound);
  KETTRIN_ATTRIBUTE("Cicle Items Sound", _CicleItemsSound);
  KETTRIN_ATTRIBUTE("Wrap Around", _WrapAround);
  KETTRIN_ATTRIBUTE("Save Slot", _SaveSlot);
  KETTRIN_ATTRIBUTE("Fade Time", _FadeTime);
  KETTRIN_ATTRIBUTE("Menu Opacity", _MenuOpacity);
  KETTRIN_ATTRIBUTE("Gamepad Values", _GamepadValues);
  KETTRIN_ATTRIBUTE("Gamepad Translator", _GamepadTranslator);
  KETTRIN_ATTRIBUTE("Analog Sensitivity", _AnalogSensitivity);
  KETTRIN_ATTRIBUTE("Used Control", _UsedControl);
  KETTRIN_ATTRIBUTE("Control Select Sound", _ControlSelectSound);
  KETTRIN_ATTRIBUTE("Cursor Use", _CursorUse);
  KETTRIN_ATTRIBUTE("Highlight Font Use", _HighlightFontUse);
  KETTRIN_ATTRIBUTE("Highlight Font", _HighlightFont);
  KETTRIN_ATTRIBUTE("Options Key Usage", _OptionsKeyUsage);
  KETTRIN_ATTRIBUTE("Controls Key Usage", _ControlsKeyUsage);
  KETTRIN_ATTRIBUTE("Start Open", _StartOpen);
  // The scene has its own registration macro, unlike the attributes around it; keep that form when
  // moving the line.
  KETTRIN_SCENE_ATTRIBUTE("Scene to Switch", _ScenetoSwitch);
  KETTRIN_ATTRIBUTE("Switch Scene to Close", _SwitchScenetoClose);
  KETTRIN_ATTRIBUTE("Gamepad Save Name", _GamepadSaveName);
  KETTRIN_ATTRIBUTE("Default Controls", _DefaultControls);
  KETTRIN_ATTRIBUTE("Blink", _Blink);
  KETTRIN_ATTRIBUTE("Blink Time", _BlinkTime);
  KETTRIN_ATTRIBUTE("Blink Ticks", _BlinkTicks);

  // These methods are registered under their C++ names, so renaming one also changes the name it
  // is known by in the table.
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_SetupControls);
  KETTRIN_MEMBER(_customEvent_SetDefault);
  KETTRIN_MEMBER(_customEvent_TranslateGamepad);
  KETTRIN_MEMBER(_customEvent_LoadControls);
  KETTRIN_MEMBER(_customEvent_CallControls);
  KETTRIN_MEMBER(_customEvent_CloseControls);
  KETTRIN_MEMBER(_customEvent_CloseMenu);
  KETTRIN_MEMBER(_customEvent_HideMenu);
  KETTRIN_MEMBER(_customEvent_ShowMenu);
  KETTRIN_MEMBER(_customEvent_StopMenu);
  KETTRIN_MEMBER(_customEvent_RestartMenu);
  KETTRIN_MEMBER(_customEvent_NextItem);
  KETTRIN_MEMBER(_customEvent_PreviousItem);
  KETTRIN_MEMBER(_customEvent_NextOption);
  KETTRIN_MEMBER(_customEvent_PreviousOption);
  KETTRIN_MEMBER(_customEvent_SetControl);
  KETTRIN_MEMBER(_customEvent_SetAllControls);
}

}  // namespace scripts::controls
