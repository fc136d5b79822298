// The behaviour that makes its actor a treasure chest holding one of the game's thirteen
// items. A touch by the player starts a short scene of its own: the player leaves play, the
// camera centres on the chest, the music pauses and the chest opens; a second later the
// item and its message box show; three seconds after that a press of Left, Right, Shoot,
// Jump or Enter takes the item, the music resumes and a fresh player stands at the chest.
// The first touch of the chest also makes it the respawn position.
#include <cmath>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Collision.h"
#include "platform/runtime/Numbers.h"
#include "scripts/GameState.h"
#include "scripts/level/LevelKit.h"

namespace scripts::level {

using kettrin::models::Actor;
using platform::Value;

namespace treasure_chest {

platform::ListPtr listOf(std::initializer_list<const char*> items) {
  auto list = std::make_shared<platform::ValueList>();
  for (const char* item : items) list->push_back(Value(item));
  return list;
}

// The controls that take the item once the chest waits for them.
constexpr const char* kTakeControls[] = {"Left", "Right", "Shoot", "Jump", "Enter"};

constexpr int32_t kHeartsRecycled[] = {game::actortype::HEARTS_3, game::actortype::HEARTS_4, game::actortype::HEARTS_5,
                                       game::actortype::HEARTS_6};

}  // namespace treasure_chest

class TreasureChest : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(TreasureChest, ActorScript)

  double _XOffset = 0;
  bool _Input = false;
  double _YOffset = 0;
  bool _Respawning = false;
  double _TreasureType = 0;
  platform::ListPtr _ListofItemTexts = treasure_chest::listOf(
      {"Map", "Key", "Key", "Key", "Boss", "Fruit", "Fruit", "Fruit", "Fruit", "Glove", "Knives", "Boots", "Soles"});
  platform::ListPtr _ItemNamesforItemList =
      treasure_chest::listOf({"Map", "Key1", "Key2", "Key3", "Bosskey", "Fruit1", "Fruit2", "Fruit3", "Fruit4",
                              "Glove", "Knives", "Boots", "Soles"});

  void forwardMessage(const std::string&) override {}
  void _customEvent_AchievementiOS() {}
  void _customEvent_AchievementAndroid() {}

  void init() override {
    if (actor == nullptr) return;
    actor->makeAlwaysSimulate(true);
    // A treasure type outside the item table names no item: the chest is refused, so that
    // nothing absent ever reaches "Items List" or the save.
    if (!(_TreasureType >= 0 && _TreasureType < 13) || !entryAt(_ItemNamesforItemList) || !entryAt(_ListofItemTexts)) {
      KLOG("Treasure chest: treasure type " + Value(_TreasureType).toString() + " names no item; the chest stays shut");
      return;
    }
    item_ = entryAt(_ItemNamesforItemList)->toString();
    popup_ = entryAt(_ListofItemTexts)->toString();
    if (kit::owns(item_)) actor->setAnimation("Opened");
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { open(c->otherActor); });
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) { take(); });
    addCollisionListener(actor, [this](std::shared_ptr<kettrin::models::actor::Collision> c,
                                       kettrin::behavior::CollisionList&) { markRespawn(c->otherActor); });
  }

 private:
  const Value* entryAt(const platform::ListPtr& list) const {
    const int32_t i = platform::toInt(_TreasureType);
    if (!list || i < 0 || static_cast<std::size_t>(i) >= list->size()) return nullptr;
    return &(*list)[static_cast<std::size_t>(i)];
  }

  bool isLifeFruit() const {
    return _TreasureType == 8 || _TreasureType == 7 || _TreasureType == 5 || _TreasureType == 6;
  }

  void open(Actor* other) {
    if (!kit::enabled(*this) || !kit::inGroup(other, game::group::PLAYERS) || !other->isAlive()) return;
    // A chest whose item is owned already gives nothing a second time.
    if (kit::owns(item_)) return;
    recycleActor(other);
    kit::shoutToScene(game::msg::INTERRUPT_TIMER);
    kit::centreCameraOn(actor, _XOffset);
    pauseSoundOnChannel(game::channel::MUSIC);
    actor->setAnimation("Open");
    playSoundOnChannel(getSound(game::sound::OPENING), game::channel::EFFECTS);
    setPositionForChannel(game::channel::EFFECTS, 0);
    runLater(1000, [this](kettrin::behavior::TimedTask&) { show(); }, actor);
    for (Actor* piece : kit::liveActorsOf(game::actortype::HUD_BOTTOM_RIGHT)) piece->disableActorDrawing();
  }

  void show() {
    actor->setAnimation(popup_);
    playSoundOnChannel(getSound(game::sound::REVEAL), game::channel::EFFECTS);
    setPositionForChannel(game::channel::EFFECTS, 0);
    const Value playerY = getGameAttribute(game::attr::PLAYER_Y);
    const double y = playerY.isNull() || platform::asNumber(playerY) < 144 ? getScreenY() + 160 : getScreenY() + 32;
    if (Actor* box = kit::createOfType(game::actortype::MESSAGE_BOX, getScreenX() + 32, y, FRONT)) {
      box->setAnimation(popup_);
    }
    if (_TreasureType == 10) {
      for (int32_t type : game::actortype::KNIFE_ICONS) {
        for (Actor* icon : kit::liveActorsOf(type)) icon->enableActorDrawing();
      }
    }
    runLater(3000, [this](kettrin::behavior::TimedTask&) { _Input = true; }, actor);
  }

  void take() {
    if (!kit::enabled(*this) || !_Input) return;
    bool pressed = false;
    for (const char* control : treasure_chest::kTakeControls) pressed = pressed || isKeyPressed(control);
    if (!pressed) return;
    _Input = false;
    for (int32_t type : {game::actortype::MESSAGE_BOX, game::actortype::MESSAGE_PROMPT}) {
      for (Actor* a : kit::liveActorsOf(type)) recycleActor(a);
    }
    resumeSoundOnChannel(game::channel::MUSIC);
    kit::recordOnce(item_);
    actor->setAnimation("Opened");
    if (isLifeFruit()) {
      for (int32_t type : treasure_chest::kHeartsRecycled) {
        for (Actor* a : kit::liveActorsOf(type)) recycleActor(a);
      }
      const Value fruits = getGameAttribute(game::attr::LIFE_FRUITS_COLLECTED);
      setGameAttribute(game::attr::LIFE_FRUITS_COLLECTED, Value(fruits.isNull() ? 1.0 : platform::asNumber(fruits) + 1));
      setGameAttribute(game::attr::PLAYER_HEALTH, Value(7));
    }
    kit::createOfType(game::actortype::PLAYER, actor->getX(), actor->getY(), BACK);
    actor->shout(std::string(game::msg::CUSTOM_EVENT) + game::msg::ACHIEVEMENT_STEAM);
  }

  void markRespawn(Actor* other) {
    if (!kit::enabled(*this) || !kit::inGroup(other, game::group::PLAYERS) || _Respawning) return;
    setGameAttribute(game::attr::RESPAWN_Y, Value(actor->getY()));
    setGameAttribute(game::attr::RESPAWN_X, Value(actor->getX()));
    _Respawning = true;
  }

  std::string item_;
  std::string popup_;
};

KETTRIN_REGISTER(TreasureChest, "scripts.Design_522_522_TreasureBehavior", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Actor", actor);
  KETTRIN_ATTRIBUTE("X Offset", _XOffset);
  KETTRIN_ATTRIBUTE("Input", _Input);
  KETTRIN_ATTRIBUTE("Y Offset", _YOffset);
  KETTRIN_ATTRIBUTE("Respawning?", _Respawning);
  KETTRIN_ATTRIBUTE("Treasure Type", _TreasureType);
  KETTRIN_ATTRIBUTE("Popup Texts", _ListofItemTexts);
  KETTRIN_ATTRIBUTE("Item Names for Item List", _ItemNamesforItemList);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_AchievementiOS);
  KETTRIN_MEMBER(_customEvent_AchievementAndroid);
}
KETTRIN_CREATES(TreasureChest, game::actortype::MESSAGE_BOX, game::actortype::PLAYER);

}  // namespace scripts::level
