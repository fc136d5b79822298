// The music behaviour of a scene: sets the music channel to 0.4 or 0 by "Mute?" and the
// effect channels to 1 or 0 by "Mute Sounds", at the scene's start and when told a setting
// changed, and pauses the music while the window is out of focus. Regaining the focus
// resumes the music only when losing it paused it, so that music paused for another reason
// (a cut-scene, a new game) stays paused.
#include <string>

#include "engine/Engine.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/SoundChannel.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

class MusicPlayer : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(MusicPlayer, SceneScript)

  void forwardMessage(const std::string&) override {}

  void init() override {
    _customEvent_Mute();
    _customEvent_MuteSound();
    addFocusChangeListener([this](bool lost, kettrin::behavior::BoolList&) {
      if (lost && scenes::flow::enabled(*this)) focusLost();
    });
    addFocusChangeListener([this](bool lost, kettrin::behavior::BoolList&) {
      if (!lost && scenes::flow::enabled(*this)) focusRegained();
    });
  }

  void _customEvent_Mute() {
    setVolumeForChannel(isOn(scripts::game::attr::MUTE) ? 0 : scripts::game::MUSIC_VOLUME, scripts::game::channel::MUSIC);
  }

  void _customEvent_MuteSound() {
    const double v = isOn(scripts::game::attr::MUTE_SOUNDS) ? 0 : scripts::game::EFFECTS_VOLUME;
    for (int32_t channel : {scripts::game::channel::EFFECTS, scripts::game::channel::EFFECTS2,
                            scripts::game::channel::HEALTH}) {
      setVolumeForChannel(v, channel);
    }
  }

 private:
  static bool isOn(const char* attribute) {
    const platform::Value v = getGameAttribute(attribute);
    return v.isBool() && v.boolValue();
  }

  // Whether the music channel is playing now: holding a sound that is not paused.
  static bool musicPlaying() {
    if (engine == nullptr || engine->channels.size() <= static_cast<std::size_t>(scripts::game::channel::MUSIC)) {
      return false;
    }
    const auto& channel = engine->channels[scripts::game::channel::MUSIC];
    return channel && channel->currentSound != nullptr && !channel->paused;
  }

  void focusLost() {
    pausedByFocus_ = musicPlaying();
    if (pausedByFocus_) pauseSoundOnChannel(scripts::game::channel::MUSIC);
  }

  void focusRegained() {
    if (pausedByFocus_) resumeSoundOnChannel(scripts::game::channel::MUSIC);
    pausedByFocus_ = false;
  }

  bool pausedByFocus_ = false;
};

KETTRIN_REGISTER(MusicPlayer, "scripts.Design_374_374_MusicPlayerBehavior", kettrin::behavior::SceneScript) {
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_Mute);
  KETTRIN_MEMBER(_customEvent_MuteSound);
}

}  // namespace scripts::menus
