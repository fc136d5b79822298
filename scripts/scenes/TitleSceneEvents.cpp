// The title menu: five rows worked by the keyboard (Continue or New game, the records, the
// options, the links, Quit), a cursor that follows the selected row, and the row buttons'
// highlight. The buttons' own scripts answer the mouse.
#include <string>

#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::scenes {

namespace game = scripts::game;
using kettrin::behavior::ControlList;
using kettrin::behavior::DrawingList;
using kettrin::models::Actor;
using platform::Value;

class TitleSceneEvents : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(TitleSceneEvents, SceneScript)

  // The selected row, 0 to 4.
  double _Position = 0;

  static constexpr int32_t kRows = 5;
  static constexpr int32_t kQuitRow = 4;
  // Row buttons stand at x 254; the cursor sits left of its row's text.
  struct RowLook {
    double buttonY;
    double cursorX, cursorY;
  };
  static constexpr RowLook kLooks[kRows] = {
      {198, 222, 194}, {226, 236, 222}, {256, 252, 252}, {286, 254, 282}, {316, 238, 312},
  };
  static constexpr double kButtonX = 254;
  // Row 0's cursor while a save exists: its "Continue" text is wider than "New game".
  static constexpr double kContinueCursorX = 206;
  static constexpr int32_t kMenuScenes[] = {game::scene::RESULTS, game::scene::BACK_TO_TITLE_MENU,
                                            game::scene::LINKS_MENU};

  void forwardMessage(const std::string&) override {}

  void init() override {
    setGameAttribute(game::attr::PLAYER_HEALTH, Value(7));
    flow::centreCamera();
    const Value timeTrial = getGameAttribute(game::attr::TIME_TRIAL_MODE_ON);
    if (!(timeTrial.isBool() && timeTrial.boolValue())) {
      setGameAttribute(game::attr::TIME_COUNTER, Value(0));
      setGameAttribute(game::attr::DEATH_COUNTER, Value(0));
    }
    for (int32_t type : game::actortype::OTHER_MENU_BUTTONS) {
      for (Actor* a : flow::liveActors(type)) recycleActor(a);
    }
    for (int32_t row = 0; row < kRows; ++row) {
      createRecycledActor(getActorType(game::actortype::TITLE_ROW_BUTTONS[row]), kButtonX, kLooks[row].buttonY, FRONT);
    }
    createRecycledActor(getActorType(game::actortype::MENU_FINGER), kContinueCursorX, kLooks[0].cursorY, FRONT);

    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, DrawingList&) {
      if (flow::enabled(*this)) showRow();
    });
    addKeyStateListener("Down", [this](bool pressed, bool, ControlList&) {
      if (!accepts(pressed)) return;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
      if (_Position < kQuitRow) _Position += 1;
    });
    addKeyStateListener("Up", [this](bool pressed, bool, ControlList&) {
      if (!accepts(pressed)) return;
      playSoundOnChannel(getSound(game::sound::MENU_CURSOR), game::channel::EFFECTS);
      if (_Position > 0) _Position -= 1;
    });
    addKeyStateListener("Enter", [this](bool pressed, bool, ControlList&) {
      if (accepts(pressed)) confirm();
    });
    addKeyStateListener("Jump", [this](bool pressed, bool, ControlList&) {
      if (accepts(pressed)) confirm();
    });
    addKeyStateListener("Esc", [this](bool pressed, bool, ControlList&) {
      if (!accepts(pressed)) return;
      if (_Position == kQuitRow) exitGame();
      _Position = kQuitRow;
    });
  }

  // A key acts on its press, while the behaviour is enabled and no scene change runs.
  bool accepts(bool pressed) const { return pressed && flow::enabled(*this) && !isTransitioning(); }

  void confirm() {
    if (_Position == 0) {
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      flow::continueOrNewGame();
    } else if (_Position == 1 || _Position == 2 || _Position == 3) {
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      flow::switchFromMenu(kMenuScenes[static_cast<int32_t>(_Position) - 1]);
    } else if (_Position == kQuitRow) {
      exitGame();
    }
  }

  // The cursor at the selected row and the highlight of its button; row 0 has its own pair
  // of looks while a save exists.
  void showRow() {
    int32_t p = -1;
    for (int32_t row = 0; row < kRows; ++row) {
      if (_Position == row) p = row;
    }
    if (p < 0) return;
    const bool saved = flow::savedStatue() != 0;
    for (Actor* cursor : flow::liveActors(game::actortype::MENU_FINGER)) {
      cursor->setX(p == 0 && saved ? kContinueCursorX : kLooks[p].cursorX);
      cursor->setY(kLooks[p].cursorY);
    }
    for (int32_t row = 0; row < kRows; ++row) {
      const bool selected = row == p;
      const char* look = selected ? "1" : "0";
      if (row == 0 && saved) look = selected ? "3" : "2";
      for (Actor* button : flow::liveActors(game::actortype::TITLE_ROW_BUTTONS[row])) button->setAnimation(look);
    }
  }
};

KETTRIN_REGISTER(TitleSceneEvents, "scripts.SceneEvents_1", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Position", _Position);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}
KETTRIN_CREATES(TitleSceneEvents, game::actortype::TITLE_ROW_BUTTONS[0], game::actortype::TITLE_ROW_BUTTONS[1], game::actortype::TITLE_ROW_BUTTONS[2], game::actortype::TITLE_ROW_BUTTONS[3], game::actortype::TITLE_ROW_BUTTONS[4], game::actortype::MENU_FINGER);
// A run it starts brings the player and the music starter into the first level.
KETTRIN_CREATES(TitleSceneEvents, game::actortype::PLAYER, game::actortype::MUSIC_STARTER);

}  // namespace scripts::scenes
