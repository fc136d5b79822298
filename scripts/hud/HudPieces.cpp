// The screen-placed pieces of the play and pause screens whose whole work is done at start:
// they place themselves by the screen size, create their companion piece, show or hide
// themselves by an owned item, or remove themselves. One class, registered once per row.
#include <cmath>
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "engine/utils/Utils.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"

namespace scripts::hud {

namespace hudpieces {

enum class Role {
  LeftSetUp,    // into the bottom-left corner, create the left piece, then go
  RightSetUp,   // into the bottom-right corner, create the right piece, then go
  LeftPiece,    // into the bottom-left corner, companion 96 px to the right
  RightPiece,   // into the bottom-right corner, knife icon 128 px to the left
  KnifeIcon,    // drawn only while the knives are owned
  Origin,       // anchored at the screen origin
  TopRight,     // top-right corner of the first screen, 2 px margin
  ViewCentred,  // centred horizontally in the view
  MapCover,     // over the pause map until the map is owned
};

struct Row {
  const char* className;
  Role role;
  int32_t companion;  // actor type created by the set-up actors and corner pieces
  double offsetX;     // the companion's x from the piece's left edge
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_949", Role::LeftSetUp, 961, 0},
    {"scripts.ActorEvents_953", Role::RightSetUp, 957, 0},
    {"scripts.ActorEvents_961", Role::LeftPiece, 963, 96},
    {"scripts.ActorEvents_957", Role::RightPiece, 959, -128},
    {"scripts.ActorEvents_955", Role::KnifeIcon, 0, 0},
    {"scripts.ActorEvents_959", Role::KnifeIcon, 0, 0},
    {"scripts.ActorEvents_973", Role::Origin, 0, 0},
    {"scripts.ActorEvents_832", Role::TopRight, 0, 0},
    {"scripts.ActorEvents_635", Role::ViewCentred, 0, 0},
    {"scripts.ActorEvents_845", Role::MapCover, 0, 0},
};

bool hudOwns(const char* item) {
  const platform::Value list = kettrin::behavior::Script::getGameAttribute(game::attr::ITEMS_LIST);
  return list.isList() && kettrin::utils::Utils::contains(list.list(), platform::Value(item));
}

class HudPiece final : public kettrin::behavior::ActorScript {
 public:
  HudPiece(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {}
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    const double W = getScreenWidth();
    const double H = getScreenHeight();
    switch (row_.role) {
      case Role::LeftSetUp:
      case Role::RightSetUp:
        toBottomCorner(W, H);
        createRecycledActor(getActorType(row_.companion), actor->getX(), actor->getY(), 0);
        recycleActor(actor);
        break;
      case Role::LeftPiece:
      case Role::RightPiece:
        toBottomCorner(W, H);
        createRecycledActor(getActorType(row_.companion), actor->getX() + row_.offsetX, actor->getY(), 0);
        break;
      case Role::KnifeIcon:
        if (hudOwns(game::item::KNIVES)) {
          actor->enableActorDrawing();
        } else {
          actor->disableActorDrawing();
        }
        break;
      case Role::Origin:
        actor->makeAlwaysSimulate();
        actor->anchorToScreen();
        actor->setX(0);
        actor->setY(0);
        break;
      case Role::TopRight:
        actor->setX(W - actor->getWidth() - 2);
        actor->setY(2);
        break;
      case Role::ViewCentred:
        actor->setX(getScreenX() + W * 0.5 - actor->getWidth() * 0.5);
        break;
      case Role::MapCover:
        actor->makeAlwaysSimulate();
        actor->anchorToScreen();
        actor->moveToTop();
        if (hudOwns(game::item::MAP)) recycleActor(actor);
        break;
    }
  }

 private:
  // The left roles stand at x 0, the right ones flush with the right edge; both on the bottom.
  void toBottomCorner(double W, double H) {
    const bool left = row_.role == Role::LeftSetUp || row_.role == Role::LeftPiece;
    actor->setX(left ? 0 : W - actor->getWidth());
    actor->setY(H - actor->getHeight());
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<HudPiece>& c, const Row&) {
  c.method("init", &HudPiece::init);
  c.method("forwardMessage", &HudPiece::forwardMessage);
}

}  // namespace hudpieces

KETTRIN_FAMILY(hudpieces::HudPiece, kettrin::behavior::ActorScript, hudpieces::kRows, &hudpieces::describeRow);
KETTRIN_CREATES_EACH(hudpieces::kRows, row.companion);

}  // namespace scripts::hud
