// The pause controller: made by the pause behaviour just before the engine pauses, it stops
// the time-trial clock and builds the pause overlay (item icons, the button column, the
// visited rooms of the map, the markers of the items not found yet and, over them, the map
// cover while the map is not owned), moves a finger over the buttons with the keyboard, and on
// resume clears the overlay, restarts the clock, gives the pause behaviour its cool-down and
// unpauses the engine.
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Group.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace pausecontroller {

using Actor = kettrin::models::Actor;

// Builds the overlay from constant tables matched against two game attributes, the list of owned
// items and the list of visited rooms. Once it stands, the key listeners change only the finger's
// position number; drawing and choosing both look up the button for that number. Resuming comes
// either from Esc or from the resume message, and both ways need the arming delay to be over and
// the engine paused. They meet in scheduleResume(), which runs resume() a moment later to take
// everything down. The item and room tables also feed the type declarations at the end, so a new
// row is declared without further work.
struct ItemRow {
  const char* item;
  int32_t iconType;
  double iconX, iconY;
  // Place of the map marker shown while the item is missing; the icon place above is used once it
  // is owned, so one row never shows both.
  double markerX, markerY;
};

constexpr ItemRow kItems[] = {
    {game::item::MAP, 843, 20, 270, 298, 202},      {game::item::GLOVE, 691, 20, 66, 218, 218},
    {game::item::KNIVES, 693, 64, 66, 242, 218},    {game::item::BOOTS, 697, 20, 108, 106, 234},
    {game::item::SOLES, 835, 64, 108, 274, 282},    {game::item::KEY1, 701, 122, 66, 178, 170},
    {game::item::KEY2, 701, 166, 66, 178, 266},     {game::item::KEY3, 701, 122, 108, 34, 202},
    {game::item::BOSSKEY, 703, 166, 108, 138, 298}, {game::item::FRUIT1, 705, 224, 66, 282, 170},
    {game::item::FRUIT2, 705, 268, 66, 178, 250},   {game::item::FRUIT3, 705, 224, 108, 34, 186},
    {game::item::FRUIT4, 705, 268, 108, 82, 266},
};

struct RoomRow {
  const char* code;
  int32_t pieceType;
  double x, y;
};

constexpr RoomRow kRooms[] = {
    {"A", 820, 128, 168}, {"B", 784, 112, 184}, {"C", 786, 192, 168},  {"D", 788, 192, 200},
    {"E", 792, 192, 216}, {"F", 794, 80, 200},  {"G", 796, 144, 232},  {"H", 800, 176, 248},
    {"I", 798, 224, 248}, {"J", 802, 240, 216}, {"K", 804, 176, 264},  {"L", 806, 208, 280},
    {"M", 808, 48, 216},  {"N", 810, 32, 200},  {"O", 812, 32, 184},   {"P", 814, 48, 248},
    {"Q", 816, 80, 232},  {"R", 818, 48, 232},  {"S", 886, 176, 296},  {"T", 906, 256, 264},
    {"C2", 888, 256, 168}, {"U", 892, 272, 280}, {"V", 898, 64, 280},  {"W", 806, 128, 264},
    {"X", 902, 80, 296},  {"Y", 908, 80, 264},
};

// The button column: entry 0 Resume, 1 Mute Music, 2 Mute Sounds, 3 Quit, from the top.
constexpr int32_t kButtonTypes[] = {873, 865, 1054, 689};
// Runs parallel to kButtonTypes: index i is the same button in both, in the init loop and in
// entryButton().
constexpr double kButtonY[] = {24, 98, 172, 246};
constexpr double kButtonFromRight = 176;
constexpr double kFixedMarkerX = 54, kFixedMarkerY = 234;
constexpr double kMapCoverY = 159;
constexpr double kFingerDX = -48, kFingerDY = 10;
constexpr double kResumeArmMs = 200;
constexpr double kResumeDelayMs = 100;

// An attribute that isn't a list holds nothing: every item then counts as missing and every room
// as unvisited.
bool listHolds(const char* attribute, const char* entry) {
  const platform::Value v = kettrin::behavior::Script::getGameAttribute(attribute);
  return v.isList() && kettrin::utils::Utils::contains(v.list(), platform::Value(entry));
}

// A pointer can outlast its actor's use, so the dead and recycled flags are tested as well as
// null.
bool live(const Actor* a) { return a != nullptr && !a->dead && !a->recycled; }

}  // namespace pausecontroller

using pausecontroller::Actor;

class PauseController : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(PauseController, ActorScript)

  bool _CanResume = false;
  platform::Ref<kettrin::models::Actor> _FingerIcon;
  // Whole number from 0 to 3, kept as a double; the Up and Down listeners guard the ends.
  double _FingerIconPosition = 0;
  platform::Ref<kettrin::models::Actor> _ResumeButton;
  platform::Ref<kettrin::models::Actor> _MuteMusicButton;
  platform::Ref<kettrin::models::Actor> _MuteSoundsButton;
  platform::Ref<kettrin::models::Actor> _QuitButton;

  void forwardMessage(const std::string&) override {}

  void init() override {
    using namespace pausecontroller;
    // For the first 200 ms Esc and the resume message are ignored, so the key press that opened
    // the pause can't close it at once.
    runLater(kResumeArmMs, [this](kettrin::behavior::TimedTask&) { _CanResume = true; }, actor);
    shoutToScene(game::msg::INTERRUPT_TIMER);
    shoutToScene(game::msg::STOP_DRAWING_TIMER);
    if (actor == nullptr) return;
    actor->anchorToScreen();
    // The controller's own screen position is the origin of the layout. Icons, rooms and markers
    // add only sx and take their y as it stands, while the buttons add sy and measure x from the
    // right edge.
    const double sx = actor->getScreenX();
    const double sy = actor->getScreenY();
    const double W = getScreenWidth();

    // Starts off the screen; placeFinger() brings it to the selected button on the first enabled
    // draw.
    _FingerIcon = make(game::actortype::MENU_FINGER, -100, -100);
    if (_FingerIcon) _FingerIcon->anchorToScreen();
    _FingerIconPosition = 0;

    for (const ItemRow& r : kItems) {
      if (listHolds(game::attr::ITEMS_LIST, r.item)) make(r.iconType, sx + r.iconX, r.iconY);
    }
    // Pointers to the members in the order of kButtonTypes, so the loop can fill them by index. On
    // a screen 640 wide with sy 0, Mute Music lands at x 464, y 98.
    platform::Ref<Actor>* buttons[] = {&_ResumeButton, &_MuteMusicButton, &_MuteSoundsButton, &_QuitButton};
    for (int i = 0; i < 4; ++i) *buttons[i] = make(kButtonTypes[i], W - kButtonFromRight, sy + kButtonY[i]);
    for (const RoomRow& r : kRooms) {
      if (listHolds(game::attr::LOCATION_LIST, r.code)) make(r.pieceType, sx + r.x, r.y);
    }
    // This marker belongs to no item and is made every time.
    make(game::actortype::MAP_MARKER, sx + kFixedMarkerX, kFixedMarkerY);
    // The reverse of the icon loop: without the glove there is no icon at 20, 66 but a marker at
    // sx + 218, 218.
    for (const ItemRow& r : kItems) {
      if (!listHolds(game::attr::ITEMS_LIST, r.item)) make(game::actortype::MAP_MARKER, sx + r.markerX, r.markerY);
    }
    // The cover comes after the markers: it goes to the top of the screen layer as it starts,
    // so that without the map it hides the markers (which belong to the map) with the rooms.
    if (!listHolds(game::attr::ITEMS_LIST, game::item::MAP)) make(game::actortype::MAP_COVER, sx, kMapCoverY);

    // Covers the controller going away by any route, not only through resume(): the live actors of
    // this type are recycled with it.
    addWhenKilledListener(actor, [this](kettrin::behavior::PlainList&) {
      if (!scenes::flow::enabled(*this)) return;
      for (Actor* a : scenes::flow::liveActors(game::actortype::SCREEN_ORIGIN_PIECE)) recycleActor(a);
    });
    addKeyStateListener("Esc", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (pressed && scenes::flow::enabled(*this) && _CanResume && paused()) scheduleResume();
    });
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (scenes::flow::enabled(*this)) placeFinger();
    });
    addKeyStateListener("Up", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      // The column stops at its ends: Up on Resume and Down on Quit do nothing and make no sound.
      if (pressed && ready() && _FingerIconPosition > 0) move(-1);
    });
    addKeyStateListener("Down", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (pressed && ready() && _FingerIconPosition < 3) move(1);
    });
    addKeyStateListener("Jump", [this](bool, bool released, kettrin::behavior::ControlList&) {
      // Jump acts when let go, whereas Enter below acts when pressed.
      if (released && ready()) choose();
    });
    addKeyStateListener("Enter", [this](bool pressed, bool, kettrin::behavior::ControlList&) {
      if (pressed && ready()) choose();
    });
  }

  // Makes the same arming and pause checks as Esc. A request that comes too early is dropped, not
  // kept for later.
  void _customEvent_ResumeGame() {
    if (_CanResume && paused()) scheduleResume();
  }

 private:
  // The creating call's result is fetched by getLastCreatedActor(), so nothing that creates
  // another actor may come between the two lines.
  Actor* make(int32_t type, double x, double y) {
    createRecycledActor(getActorType(type), x, y, FRONT);
    return getLastCreatedActor();
  }

  bool paused() const { return engine != nullptr && engine->isPaused(); }
  bool ready() const { return scenes::flow::enabled(*this) && !isTransitioning(); }

  // Does no range check of its own; a caller has to test the end of the column first.
  void move(int delta) {
    _FingerIconPosition += delta;
    playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
  }

  Actor* entryButton() const {
    if (_FingerIconPosition == 0) return _ResumeButton.get();
    if (_FingerIconPosition == 1) return _MuteMusicButton.get();
    if (_FingerIconPosition == 2) return _MuteSoundsButton.get();
    if (_FingerIconPosition == 3) return _QuitButton.get();
    // Any other position has no button, and the callers then do nothing.
    return nullptr;
  }

  void placeFinger() {
    Actor* button = entryButton();
    if (button == nullptr || !_FingerIcon) return;
    // Taken from the button's current place on every draw, so the finger follows it: a button at
    // 464, 98 puts the finger at 416, 108.
    _FingerIcon->setX(button->getX() + pausecontroller::kFingerDX);
    _FingerIcon->setY(button->getY() + pausecontroller::kFingerDY);
  }

  void choose() {
    if (_FingerIconPosition == 0) {
      if (actor != nullptr) actor->shout(game::msg::RESUME_GAME);
    } else if (_FingerIconPosition == 1 || _FingerIconPosition == 2) {
      Actor* button = entryButton();
      // The mute buttons are told they were released, which leaves the switching to their own
      // scripts; only Quit plays its sound here.
      if (button != nullptr) button->shout(game::msg::RELEASED);
    } else if (_FingerIconPosition == 3) {
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      scenes::flow::switchFromMenu(game::scene::RETURN_TO_TITLE);
    }
  }

  void scheduleResume() {
    runLater(pausecontroller::kResumeDelayMs, [this](kettrin::behavior::TimedTask&) { resume(); }, actor);
  }

  // The order matters. The overlay is cleared and the player's cool-down sent while the engine is
  // still paused, when PauseGame refuses requests anyway; unpausing first would leave a gap in
  // which the closing key could open the pause again. The controller's actor goes last.
  void resume() {
    if (auto* overlay = getActorGroup(game::group::PAUSE_OVERLAY)) {
      // Recycled members stay listed, so the walk reads the length anew and visits each once.
      for (std::size_t i = 0; i < overlay->list.size(); ++i) {
        Actor* member = overlay->list[i];
        // Passing over dead and recycled members keeps any from being recycled twice; the timer
        // messages go out once for each live one.
        if (!pausecontroller::live(member)) continue;
        shoutToScene(game::msg::CONTINUE_TIMER);
        shoutToScene(game::msg::START_DRAWING_TIMER);
        recycleActor(member);
      }
    }
    for (Actor* player : scenes::flow::liveActors(game::actortype::PLAYER)) player->shout(game::msg::PAUSE_COOLDOWN);
    unpause();
    // If the walk above has already recycled this actor as a member of the group, the check
    // prevents a second recycling.
    if (actor != nullptr && actor->isAlive()) recycleActor(actor);
  }
};

KETTRIN_REGISTER(PauseController, "scripts.ActorEvents_687", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Can Resume", _CanResume);
  KETTRIN_ATTRIBUTE("Finger Icon", _FingerIcon);
  KETTRIN_ATTRIBUTE("Finger Icon Position", _FingerIconPosition);
  KETTRIN_ATTRIBUTE("Resume Button", _ResumeButton);
  KETTRIN_ATTRIBUTE("Mute Music Button", _MuteMusicButton);
  KETTRIN_ATTRIBUTE("Mute Sounds Button", _MuteSoundsButton);
  KETTRIN_ATTRIBUTE("Quit Button", _QuitButton);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_ResumeGame);
}

// The overlay's actors: the finger, the item icons, the buttons, the rooms, the cover and the
// markers, read with the scene rather than when the game is first paused.
[[maybe_unused]] static const bool kOverlayTypesDeclared = [] {
  using namespace pausecontroller;
  const std::string& name = PauseController::staticClass().name();
  // Types that init() makes outside the three tables have to be listed here by hand.
  kettrin::behavior::declareCreatedTypes(name, {game::actortype::MENU_FINGER, game::actortype::MAP_COVER,
                                                game::actortype::MAP_MARKER});
  for (const ItemRow& r : kItems) kettrin::behavior::declareCreatedTypes(name, {r.iconType});
  for (const RoomRow& r : kRooms) kettrin::behavior::declareCreatedTypes(name, {r.pieceType});
  for (int32_t type : kButtonTypes) kettrin::behavior::declareCreatedTypes(name, {type});
  return true;
}();

}  // namespace scripts::menus
