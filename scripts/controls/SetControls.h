#pragma once
// The controls menu: a scene behaviour that remaps keyboard keys and gamepad inputs to the
// game's named controls, keeps the bindings in game attributes and in the input system's saved
// gamepad configuration, and shows the menu as one image repainted on every drawn frame.
//
// Its settings are texts and lists read again at every use (MenuText.h). The start-up scene
// shouts "_customEvent_SetupControls" once; scene behaviours and the menu's own options reach
// the other events by name. The members are split by concern over several files: bindings
// (SetControlsBindings.cpp), opening and closing (SetControlsMenu.cpp), navigation and
// capture (SetControlsInput.cpp) and drawing (SetControlsDrawing.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/SceneScript.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace platform {
class BitmapData;
class KeyboardEvent;
}  // namespace platform

namespace kettrin {
class Control;
namespace graphics {
class BitmapWrapper;
namespace fonts {
class BitmapFont;
}
}  // namespace graphics
namespace models {
class Actor;
class Font;
class Scene;
class Sound;
namespace actor {
class ActorType;
}
}  // namespace models
}  // namespace kettrin

namespace scripts::controls {

class SetControls : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(SetControls, SceneScript)
  using Picture = kettrin::behavior::Script::Picture;
  using Actor = kettrin::models::Actor;
  using ActorRef = platform::Ref<kettrin::models::Actor>;
  using Font = kettrin::models::Font;
  using Sound = kettrin::models::Sound;
  using ActorType = kettrin::models::actor::ActorType;
  // The two menu modes: the cursor on the options, or on the controls.
  static constexpr const char* PICK_OPTION = "PickOption";
  static constexpr const char* PICK_CONTROL = "PickControl";

  // ---- attributes, in the order of the behaviour's definition ----
  Picture _MenuImage;
  Picture _ScrollbarBackgroundImage;
  std::string _ScrollbarDimensions = "3,3,3";
  bool _UseScrollbar = false;
  platform::ListPtr _MenuActorsList;
  platform::ListPtr _MenuActorsIndexes;
  std::string _ControlConfigGameAttribute;
  std::string _SelectKey;
  std::string _ExitMenuKey;
  std::string _DownKey;
  std::string _UpKey;
  std::string _RightKey;
  std::string _LeftKey;
  bool _StoppedMenu = false;
  double _FastMoveCounter = 0;
  std::string _FastMoveTimes = "0.3/0.1";
  bool _MenuOpen = false;
  bool _FastMove = true;
  std::string _MenuMode;
  platform::Ref<Sound> _OptionSelectSound;
  std::string _SoundChannel = "-";
  platform::ListPtr _MenuOptions = defaultMenuOptions();
  double _CurrentOption = 0;
  double _ControlstoSet = 0;
  bool _ControlOn = false;
  platform::ListPtr _ControlsList = defaultControlsList();
  double _CurrentControl = 0;
  platform::ListPtr _ControlConfig;
  std::string _KeyboardConfig = "KeyboardConfig";
  std::shared_ptr<kettrin::graphics::BitmapWrapper> _MenuInstance;
  Picture _ScrollbarImage;
  ActorRef _MenuWindowActor;
  platform::ListPtr _MenuWindows;
  int32_t _ScrollbarBackgroundColor = 0;
  std::string _ScrollbarXandYPositions = "0,0";
  int32_t _ScrollbarColor = 0xFFFFFF;
  platform::ListPtr _DisplayPositions = platform::Value::list({"0,0"}).list();
  double _InitialDisplayIncrement = 1;
  double _InitialDisplay = 0;
  platform::Ref<Font> _MenuFont;
  platform::Ref<Font> _CurrentFont;
  std::string _DescriptionXandYPositions = "0,0";
  double _SpacebetweenLines = 12;
  ActorRef _OptionCursorActor;
  std::string _CursorAnimations = "0,0";
  std::string _MenuCursorOffsets = "0,0,0,0";
  ActorRef _MenuCursorActor;
  double _IndexCounter = 0;
  std::string _TexttoDraw;
  double _ActorInformationX = 0;
  platform::ListPtr _OptionInformation;
  bool _Hide = false;
  std::string _InitialMenuMode;
  platform::Ref<ActorType> _MenuCursorType;
  platform::Ref<ActorType> _MenuWindowType;
  std::string _MenutoPause;
  bool _HideMenu = false;
  platform::Ref<Sound> _ExitMenuSound;
  platform::Ref<Sound> _CicleItemsSound;
  bool _WrapAround = true;
  double _SaveSlot = 0;
  double _FadeTime = 0;
  double _MenuOpacity = 0;
  platform::ListPtr _GamepadValues;
  platform::ListPtr _GamepadTranslator = defaultGamepadTranslator();
  double _AnalogSensitivity = 25;
  bool _UsedControl = false;
  platform::Ref<Sound> _ControlSelectSound;
  std::string _CursorUse = "Options,Controls";
  std::string _HighlightFontUse = "Options,Controls";
  platform::Ref<Font> _HighlightFont;
  std::string _OptionsKeyUsage;
  std::string _ControlsKeyUsage;
  bool _StartOpen = true;
  platform::Ref<kettrin::models::Scene> _ScenetoSwitch;
  bool _SwitchScenetoClose = false;
  std::string _GamepadSaveName = "GamepadFile";
  std::string _DefaultControls = "KeyboardDefault/ControlDefault";
  bool _Blink = false;
  double _BlinkTime = 15;
  double _BlinkTicks = 0;

  SetControls(const SetControls&) = delete;
  ~SetControls() override;

  void init() override;
  void forwardMessage(const std::string&) override {}

  // ---- bindings ----
  void _customEvent_SetupControls();
  void _customEvent_SetDefault();
  void _customEvent_TranslateGamepad();
  void _customEvent_LoadControls();

  // ---- opening, closing, pausing ----
  void _customEvent_CallControls();
  void _customEvent_CloseControls();
  void _customEvent_CloseMenu();
  void _customEvent_HideMenu();
  void _customEvent_ShowMenu();
  void _customEvent_StopMenu();
  void _customEvent_RestartMenu();

  // ---- navigation and rebinding ----
  void _customEvent_NextItem();
  void _customEvent_PreviousItem();
  void _customEvent_NextOption();
  void _customEvent_PreviousOption();
  void _customEvent_SetControl();
  void _customEvent_SetAllControls();

  // ---- the callbacks init registers, reachable for tests ----
  void onSelect(bool pressed);
  void onExit(bool pressed);
  // dir: 0 up, 1 down, 2 left, 3 right.
  void onDirection(int dir, bool pressed);
  void onKeyRepeat();
  void onKeyCaptured(int32_t keyCode);
  void onGamepadCaptured(const std::string& id);
  void onDraw();

  // The sound rule of the menu: "-" plays on the first free channel, a channel number stops
  // that channel and plays there; any other "Sound Channel" is refused with a log line.
  void playMenuSound(Sound* sound);

 private:
  static platform::ListPtr defaultMenuOptions();
  static platform::ListPtr defaultControlsList();
  static platform::ListPtr defaultGamepadTranslator();

  bool enabled() const;
  bool takesInput() const;
  // The control of "Controls List" entry i (its field 1).
  std::string controlOf(std::size_t i) const;
  // The control name of "Control Config" entry i (its part 0).
  std::string configControlOf(std::size_t i) const;
  // Mirrors the control-configuration attribute into "Control Config"; a configuration with
  // entries that cannot stand for their controls is first made usable (usableControlConfig).
  void mirrorControlConfig();
  // Null when the configuration has no value, or when every control of "Controls List" has a
  // usable entry at its index and there are no more; otherwise a new list in which each missing or bad entry (logged, naming the save and
  // the control) is the control's gamepad inputs as bound now, and entries past the last
  // control are left out.
  platform::Value usableControlConfig(const platform::Value& config) const;
  // Control i's name, "/" and the gamepad inputs bound to it now, joined by "|".
  std::string padsEntryOf(std::size_t i) const;
  platform::ListPtr keyboardConfig() const;
  // Unbinds the control's keys and binds the first code of the key list (0 for an empty one);
  // a control the menus need keeps a key (keepMenuKey), `config` its entry.
  void applyKey(const std::string& control, const platform::Value& keyList, platform::ValueList* config);
  // True for the controls of the menu's own select, exit and direction keys: the game's other
  // menus and its pause read the same ones, so a keyboard-only player needs each to keep a key.
  bool menuNeeds(const std::string& control) const;
  // After `control` took a key from `owner`: an owner the menus need that has no key left
  // takes `given`, the key `control` gave up, as two listed controls exchange keys; its entry
  // in `config`, when it is listed, follows.
  void keepMenuKey(const std::shared_ptr<kettrin::Control>& owner, const std::string& control, int32_t given,
                   platform::ValueList* config);
  // Gives the controls of the menu's select, exit and direction keys the keys the game's
  // configuration ships them with, where they differ; `config` the entries of those listed.
  void restoreMenuKeys(platform::ValueList* config);
  // The keyboard configuration the save holds for this game, applied to the controls.
  void applySavedKeyboard();
  // The gamepad save name when it is a plain name; empty (logged) otherwise.
  std::string gamepadSaveName() const;
  bool gamepadSaved() const;
  std::string translate(const std::string& id) const;

  // Fades "Menu Opacity" to the target over "Fade Time".
  void fadeTo(double target);
  // What a fade's end must not outlive: a later opening, a later closing, a later hide or
  // show. Each fade ends only its own fade.
  enum Outlives : unsigned { OPENING = 1, CLOSING = 2, HIDE_OR_SHOW = 4 };
  // A timed task after "Fade Time" that runs only when nothing it must not outlive came since
  // it was made.
  void afterFade(unsigned outlives, std::function<void()> then);
  void teardown(bool fromCloseMenu);
  void sayToPaused(const char* event);
  Actor* makeMenuActor(ActorType* type, double x, double y);

  void moveCaptureOn();
  double increment() const;

  // Drawing helpers.
  Font* findFont(const std::string& name);
  double textWidth(const std::string& text) const;
  // Draws in "Current Font"; a text whose font was not found is left out (logged once an
  // opening). The drawing operations of a painting are taken down in order and carried out
  // by compose().
  void drawText(const std::string& text, double x, double y);
  void drawWindow(const std::string& kind, const std::string& name, double x, double y, const std::string& width,
                  const std::string& height);
  void drawImage(const Picture& image, double x, double y);
  // A picture that the painting filled with one opaque colour (the scroll bar's, made anew).
  void drawSolid(const Picture& image, double x, double y, int32_t color);
  // The picture of a window entry of kind "Image", "Image Resize" or "Actor Resize" (with the
  // window actor's frame): fetched and resized once for the menu's lifetime, and again only
  // when its name, size, the asset scale or the actor's frame change. None made (a missing
  // image or resize behaviour) is tried again at the next drawing.
  Picture windowPicture(const std::string& kind, const std::string& name, const std::string& width,
                        const std::string& height, const Picture& frame);
  void drawScrollbar();
  void drawRows();
  void drawItems();
  void place(const std::string& alignment, double x, double y);
  // Everything the drawing reads, written into `key`; false when the drawing reads something
  // the key cannot hold (values of other behaviours and game attributes), so that the frame
  // is always painted.
  bool drawingInputs(std::string& key);

  // One operation of a painting on the menu picture: a picture put at a place, a picture of
  // one colour, or a line of text. Two paintings that take down the same operations make the
  // same pixels.
  struct PaintOp {
    enum Kind : uint8_t { IMAGE, SOLID, TEXT };
    Kind kind = IMAGE;
    Picture image;          // IMAGE and SOLID: what is drawn (held, so it stays the one compared)
    uint64_t version = 0;   // IMAGE: its pixels as drawn
    int32_t color = 0;      // SOLID
    Font* font = nullptr;   // TEXT, with its glyphs, spacing and scale as drawn
    std::shared_ptr<kettrin::graphics::fonts::BitmapFont> glyphs;
    int32_t spacing = 0;
    double scale = 1;
    std::string text;
    int32_t x = 0, y = 0;   // in the menu picture's pixels
    platform::Rectangle bounds;  // the pixels it may change, inside the menu picture
    bool same(const PaintOp& o) const;
  };
  // Carries out the operations taken down: into a menu picture that holds the last painting
  // untouched, only the parts that the operations which differ from its own cover are cleared
  // and painted again, each with every operation over it in order, which gives the pixels a
  // painting of the whole picture gives; otherwise the whole picture is.
  void compose();
  void paintOp(const PaintOp& op, const platform::Rectangle& clip);
  void addDirty(platform::Rectangle r);
  std::vector<PaintOp> paintOps_, paintedOps_;
  std::vector<platform::Rectangle> dirty_;
  std::vector<uint16_t> common_;
  // The picture the operations of paintedOps_ are in (held weakly: a picture made later in its
  // place is another), its size and its version after them.
  std::weak_ptr<const platform::BitmapData> composedOnto_;
  int composedWidth_ = 0, composedHeight_ = 0;
  uint64_t composedVersion_ = 0;

  // The inputs of the frame last painted, as the frame began: a frame with the same inputs
  // would paint the same picture, so the picture and its instance are kept. The key is built
  // once a frame.
  std::string paintedInputs_;
  std::string frameInputs_;
  bool paintedValid_ = false;
  // The last painting placed a text at the "Actor Information X" it found (an alignment that
  // keeps it).
  bool placedAtKeptX_ = false;
  // Where the last painting put its instance, and the menu picture's version after it.
  const void* paintedParent_ = nullptr;
  uint64_t paintedVersion_ = 0;

  // The window pictures made so far (windowPicture).
  struct WindowPicture {
    std::string kind, name, width, height;
    double scale = 0;
    Picture frame;
    uint64_t frameVersion = 0;
    Picture picture;
  };
  std::vector<WindowPicture> windowPictures_;

  // Moved on by every opening, every closing, and every hide or show: a fade's end sees what
  // came after its fade began.
  uint64_t openings_ = 0;
  uint64_t closings_ = 0;
  uint64_t hidesAndShows_ = 0;
  // The saved remaps were applied at the game's start; a later SetupControls binds nothing.
  bool savedControlsApplied_ = false;
  // Rows past the end of "Controls List" are skipped with one log line per opening.
  bool rowPastEndLogged_ = false;
  bool fontMissLogged_ = false;
  bool imageRefusalLogged_ = false;
  bool refusalLogged_ = false;
};

}  // namespace scripts::controls
