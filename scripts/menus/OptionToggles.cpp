// The option buttons with a check mark: full screen, music and sound effects. Each creates
// its check mark, keeps the mark's look in step with the setting on every frame and switches
// the setting on a release. One class, registered once per row.
#include <span>
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/CreatedTypes.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Value.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace optiontoggles {

// Runs one toggle class in three variants, each driven by a row of kRows that picks the setting
// and the place and registered name of its mark. On start a script creates its mark; from then on
// each enabled draw reads the setting afresh and picks the mark's animation. A release only
// changes the setting and never touches the mark, so a change made elsewhere, such as by the
// keyboard menu, shows up the same way.
enum class Setting { Fullscreen, Music, Sounds };

struct Row {
  const char* className;
  Setting setting;
  const char* display;  // the attribute that holds the check mark
  // Script-side name of the mark: the constructor maps the display name to it and describeRow
  // registers the member under it, so both uses have to agree.
  const char* field;
  double markX, markY;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_1034", Setting::Fullscreen, "Fullscreen On Off", "_FullscreenOnOff", 384, 128},
    {"scripts.ActorEvents_1036", Setting::Music, "Music On Off", "_MusicOnOff", 316, 160},
    {"scripts.ActorEvents_1038", Setting::Sounds, "Sounds On Off", "_SoundsOnOff", 338, 192},
};

constexpr int32_t kCheckMark = 1044;

class OptionToggle final : public kettrin::behavior::ActorScript {
 public:
  OptionToggle(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {
    nameMap[row.display] = row.field;
  }
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    createRecycledActor(getActorType(kCheckMark), row_.markX, row_.markY, FRONT);
    mark = getLastCreatedActor();
    // Only full screen sets its look at once; the music and sound marks get theirs on the first
    // enabled draw.
    if (row_.setting == Setting::Fullscreen) showMark();
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G&, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      if (scenes::flow::enabled(*this)) showMark();
    });
    addMouseOverActorListener(actor, [this](int32_t code, kettrin::behavior::MouseOverList&) {
      if (code == 5 && scenes::flow::enabled(*this) && !isTransitioning()) toggle();
    });
  }

  platform::Ref<kettrin::models::Actor> mark;

 private:
  bool fullScreen() const { return engine != nullptr && engine->isInFullScreen(); }

  // "1" for on (full screen, music playing, effects playing), "2" for off.
  void showMark() {
    if (!mark) return;
    bool on = false;
    switch (row_.setting) {
      case Setting::Fullscreen: on = fullScreen(); break;
      // The attributes store muting, so the sense is turned round: MUTE true gives on = false and
      // animation "2".
      case Setting::Music: on = !scenes::flow::settingOn(game::attr::MUTE); break;
      case Setting::Sounds: on = !scenes::flow::settingOn(game::attr::MUTE_SOUNDS); break;
    }
    mark->setAnimation(on ? "1" : "2");
  }

  void toggle() {
    if (row_.setting == Setting::Fullscreen) {
      // The new value is worked out before the switch, while fullScreen() still tells the old
      // state: in a window it is false, so true is stored. After toggleFullScreen() the same
      // expression could give the opposite.
      setGameAttribute(game::attr::FULLSCREEN, platform::Value(!fullScreen()));
      toggleFullScreen();
      playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
      return;
    }
    const bool music = row_.setting == Setting::Music;
    const char* attribute = music ? game::attr::MUTE : game::attr::MUTE_SOUNDS;
    playSoundOnChannel(getSound(game::sound::MENU_CONFIRM), game::channel::EFFECTS);
    // Written before the shout, so that a handler of the message that reads the attribute finds
    // the new value.
    setGameAttribute(attribute, platform::Value(!scenes::flow::settingOn(attribute)));
    shoutToScene(music ? game::msg::MUTE : game::msg::MUTE_SOUND);
  }

  const platform::ClassInfo& cls_;
  // Held by reference, so the row has to outlive the script; the entries of kRows do, having
  // static storage.
  const Row& row_;
};

void describeRow(platform::ClassBuilder<OptionToggle>& c, const Row& row) {
  c.field(row.field, &OptionToggle::mark);
  c.method("init", &OptionToggle::init);
  c.method("forwardMessage", &OptionToggle::forwardMessage);
}

}  // namespace optiontoggles

KETTRIN_FAMILY(optiontoggles::OptionToggle, kettrin::behavior::ActorScript, optiontoggles::kRows,
               &optiontoggles::describeRow);
KETTRIN_CREATES_EACH(optiontoggles::kRows, optiontoggles::kCheckMark);

}  // namespace scripts::menus
