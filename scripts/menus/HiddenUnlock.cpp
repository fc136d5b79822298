// The hidden unlock: an invisible actor that counts releases on itself; the fifth saves
// statue 4 and grants every item but the keys. Only releases count: wherever the pointer
// goes between them, the count stays.
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class HiddenUnlock : public kettrin::behavior::ActorScript {
  KETTRIN_SCRIPT(HiddenUnlock, ActorScript)

  double _UnlockNumber = 0;

  static constexpr double kClicks = 5;
  static constexpr int32_t kStatue = 4;

  void forwardMessage(const std::string&) override {}

  void init() override {
    if (actor == nullptr) return;
    actor->disableActorDrawing();
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code != 5 || !scenes::flow::enabled(*this) || _UnlockNumber >= kClicks) return;
      _UnlockNumber += 1;
      if (_UnlockNumber >= kClicks) unlock();
    });
  }

 private:
  static void unlock() {
    namespace item = game::item;
    setGameAttribute(game::attr::SAVING_STATUE_NUMBER, platform::Value(kStatue));
    const platform::Value items = getGameAttribute(game::attr::ITEMS_LIST);
    if (items.isList()) {
      for (const char* name : {item::KNIVES, item::BOOTS, item::SOLES, item::GLOVE, item::MAP, item::BOSSKEY,
                               item::FRUIT1, item::FRUIT2, item::FRUIT3, item::FRUIT4}) {
        items.list()->push_back(platform::Value(std::string(name)));
      }
    }
    playSoundOnChannel(getSound(game::sound::OPENING), game::channel::EFFECTS);
    startShakingScreen(0.01, 0.2);
  }
};

KETTRIN_REGISTER(HiddenUnlock, "scripts.ActorEvents_943", kettrin::behavior::ActorScript) {
  KETTRIN_ATTRIBUTE("Unlock Number", _UnlockNumber);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
}

}  // namespace scripts::menus
