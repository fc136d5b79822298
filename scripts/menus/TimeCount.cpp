// The time-trial clock, the scene behaviour "Time Count": counts a time by a hundredth of a
// second each engine step, up or down; draws it and the death count at the screen's top
// left, optionally over a background actor; and writes the time into a game attribute, or a
// slot of a list held by one, by its replace rule. Outside a time-trial run it zeroes the
// run counters and disables itself.
#include "scripts/menus/TimeCount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/behavior/SceneScript.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/actor/ActorType.h"
#include "platform/runtime/Numbers.h"
#include "scripts/GameState.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace {

// The floor of a floating-point value turned into a 32-bit integer by the runtime's rule.
int32_t floorInt(double v) { return platform::toInt(std::floor(v)); }

// Int arithmetic: 32-bit wrap.
int32_t timesTen(int32_t v) { return platform::wrap32(int64_t{10} * v); }

}  // namespace

// Splits the value into digits one at a time, each by a floor. For 75.25: 1 minute, 15.25 seconds
// left over, tens 1, units 15 - 10 = 5, fraction 0.25, tenths 2, hundredths 25 - 20 = 5, so with
// ":" for both separators the text is "1:15:25".
std::string formatTimer(double t, const std::string& minuteSecond, const std::string& secondDecimals) {
  const int32_t minutes = floorInt(t / 60);
  // fmod keeps the sign of t while the floors go down, so -0.5 gives minutes -1, tens -1, units -1
  // + 10 = 9 and fraction 0.5: "-1:-19:50".
  const double s = std::fmod(t, 60);
  const int32_t tens = floorInt(s / 10);
  const int32_t units = platform::wrap32(int64_t{floorInt(s)} - timesTen(tens));
  const double fraction = t - floorInt(t);
  const int32_t tenths = floorInt(fraction * 10);
  const int32_t hundredths = floorInt(fraction * 100 - timesTen(tenths));
  return std::to_string(minutes) + minuteSecond + std::to_string(tens) + std::to_string(units) + secondDecimals +
         std::to_string(tenths) + std::to_string(hundredths);
}

// init picks the starting time and adds two listeners: count moves _Time and may save it, draw
// shows it. Saving has two halves: count and the trigger handler decide by the replace rule, while
// _customEvent_SaveTime writes without asking. Records are read through stored() for a single
// value and slot() for a list entry.
class TimeCount : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(TimeCount, SceneScript)

  std::string _SaveTimeTrigger;
  // Turns off the saving in count; the trigger message is handled either way.
  bool _SaveOnlywithTrigger = false;
  double _InitialTime = 0;
  bool TimeUp = false;
  bool StopTimer = false;
  platform::Ref<kettrin::models::Font> FonttoUse;
  double XOffset = 0;
  double YOffset = 0;
  bool Draw = true;
  double _Time = 0;
  std::string _MinuteSecondSeparation;
  std::string _SecondDecimalsSeparation;
  bool _Background = false;
  platform::Ref<kettrin::models::actor::ActorType> _BackgroundType;
  platform::Ref<kettrin::models::Actor> _Background2;
  double _BackgroundXPosition = 0;
  double _BackgroundYPosition = 0;
  std::string _SaveOptions;
  // Without a name stored() gives a null value and _customEvent_SaveTime writes nothing.
  std::optional<std::string> _SaveGameAttribute;
  double _Index = 0;
  platform::ListPtr _SaveList;
  bool _Load = false;
  std::string _ReplaceOptions;

  static constexpr const char* kSingleTime = "Single Time";
  static constexpr const char* kListIndex = "List Index";
  static constexpr const char* kAlwaysReplace = "Always Replace";
  static constexpr const char* kReplaceBigger = "Replace Bigger";
  static constexpr const char* kReplaceSmaller = "Replace Smaller";
  static constexpr double kTick = 0.01;

  void init() override {
    namespace game = scripts::game;
    const platform::Value timeTrial = getGameAttribute(game::attr::TIME_TRIAL_MODE_ON);
    // Only a boolean true counts as a time-trial run; a value of another type takes this branch
    // too.
    if (!(timeTrial.isBool() && timeTrial.boolValue())) {
      setGameAttribute(game::attr::DEATH_COUNTER, platform::Value(0));
      setGameAttribute(game::attr::TIME_COUNTER, platform::Value(0));
      // init carries on after this, so the listeners are still added; count and draw ask
      // scenes::flow::enabled on each call.
      disableThisBehavior();
    }
    if (!StopTimer) _customEvent_CreateBackground();
    if (_SaveOptions == kSingleTime && _Load) _Time = asNumber(stored());
    if (_SaveOptions == kListIndex) {
      // Has to come before the load, because slot() reads _SaveList.
      setValueForScene(game::behavior::TIME_COUNT, "_SaveList", stored());
      if (_Load) _Time = asNumber(slot());
    }
    _InitialTime = _Time;
    addWhenUpdatedListener(nullptr, [this](double, kettrin::behavior::UpdateList&) { count(); });
    addWhenDrawingListener(nullptr, [this](kettrin::graphics::G& g, int32_t, int32_t, kettrin::behavior::DrawingList&) {
      draw(g);
    });
  }

  void forwardMessage(const std::string& msg) override {
    if (msg == std::string(scripts::game::msg::CUSTOM_EVENT) + _SaveTimeTrigger) _customEvent_whenThisHears_SaveTimeTrigger();
  }

  void _customEvent_InterruptTimer() { StopTimer = true; }
  void _customEvent_ContinueTimer() { StopTimer = false; }
  void _customEvent_StartDrawingTimer() {
    Draw = true;
    _customEvent_CreateBackground();
  }
  void _customEvent_StopDrawingTimer() {
    Draw = false;
    // A background that is gone already is let go as well, so that the next start of the
    // drawing can make a new one.
    if (kettrin::models::Actor* background = _Background2.get(); background != nullptr && background->isAlive()) {
      recycleActor(background);
    }
    _Background2 = nullptr;
  }
  void _customEvent_CreateBackground() {
    kettrin::models::Actor* held = _Background2.get();
    // A live background is kept, so repeated calls do not stack actors; one that has died is
    // replaced.
    if (!_Background || (held != nullptr && held->isAlive())) return;
    kettrin::models::Actor* made =
        createRecycledActor(_BackgroundType.get(), _BackgroundXPosition, _BackgroundYPosition, FRONT);
    if (made == nullptr) return;
    made->anchorToScreen();
    _Background2 = made;
  }
  // Writes whatever the old record is; callers apply the replace rule first. A save option other
  // than the two known words writes nothing.
  void _customEvent_SaveTime() {
    if (!_SaveGameAttribute) return;
    if (_SaveOptions == kSingleTime) {
      setGameAttribute(*_SaveGameAttribute, platform::Value(_Time));
    } else if (_SaveOptions == kListIndex && _SaveList) {
      const std::size_t at = slotIndex();
      // slotIndex is at most the size, so the list grows by no more than one slot per save.
      if (_SaveList->size() <= at) _SaveList->resize(at + 1);
      (*_SaveList)[at] = platform::Value(_Time);
      setGameAttribute(*_SaveGameAttribute, platform::Value(_SaveList));
    }
  }
  // A zero stands for an empty record only with "Single Time".
  void _customEvent_whenThisHears_SaveTimeTrigger() {
    const bool bigger = _ReplaceOptions == kReplaceBigger;
    // With "Always Replace", or an unknown word, the trigger saves nothing.
    if (!bigger && _ReplaceOptions != kReplaceSmaller) return;
    bool save = false;
    if (_SaveOptions == kSingleTime) {
      const platform::Value value = stored();
      const double record = asNumber(value);
      // Without the zero test "Replace Smaller" could not fill an empty record: with 0 stored and
      // 42.5 on the clock, 0 > 42.5 is false. A time equal to a nonzero record is not saved.
      save = value.isNull() || record == 0 || (bigger ? _Time > record : record > _Time);
    } else if (_SaveOptions == kListIndex) {
      const platform::Value value = slot();
      const double record = asNumber(value);
      // slot() is null when the index lies past the end, so the first time for a new slot is saved
      // under either rule.
      save = value.isNull() || (bigger ? _Time > record : record > _Time);
    }
    if (save) _customEvent_SaveTime();
  }
  // A negative amount can take the time below 0; the next step that counts cuts it off at 0.
  void _customBlock_ModifyTime(double amount) { _Time += amount; }

  static std::string _customBlock_FormatTimer(double time, std::string minuteSecond, std::string secondDecimals) {
    return formatTimer(time, minuteSecond, secondDecimals);
  }

 private:
  platform::Value stored() const { return _SaveGameAttribute ? getGameAttribute(*_SaveGameAttribute) : platform::Value(); }

  // "Index" cut toward zero, kept within the list: below 0 is the first slot, beyond the
  // end the slot just past it.
  std::size_t slotIndex() const {
    const std::size_t size = _SaveList ? _SaveList->size() : 0;
    // Written as a negated test so that a NaN lands here as well; the cast below could not take
    // it.
    if (!(_Index >= 1)) return 0;
    const double whole = std::trunc(_Index);
    // Compared as doubles before the cast, so a huge index does not reach it. With 3 slots, 1.9
    // gives slot 1 and 7.9 gives 3, the place just past the end.
    return whole >= static_cast<double>(size) ? size : static_cast<std::size_t>(whole);
  }
  platform::Value slot() const {
    if (!_SaveList) return platform::Value();
    const std::size_t at = slotIndex();
    return at < _SaveList->size() ? (*_SaveList)[at] : platform::Value();
  }

  void count() {
    if (!scenes::flow::enabled(*this) || StopTimer) return;
    _Time += TimeUp ? kTick : -kTick;
    // A countdown rests at 0, but the saving below still runs each step.
    if (_Time < 0) _Time = 0;
    if (_SaveOnlywithTrigger) return;
    // "Replace Smaller" has no branch here: count does not save under it, only the trigger handler
    // does.
    if (_ReplaceOptions == kAlwaysReplace) {
      _customEvent_SaveTime();
    } else if (_ReplaceOptions == kReplaceBigger) {
      const double record = asNumber(_SaveOptions == kListIndex ? slot() : stored());
      if ((_SaveOptions == kSingleTime || _SaveOptions == kListIndex) && _Time > record) _customEvent_SaveTime();
    }
  }

  void draw(kettrin::graphics::G& g) {
    if (!scenes::flow::enabled(*this) || !Draw) return;
    // Without a font of its own the text uses the one g already holds.
    if (kettrin::models::Font* font = FonttoUse.get()) g.setFont(font);
    g.alpha = 1;
    g.drawString(formatTimer(_Time, ":", ":"), 4, 24);
    char deaths[32];
    // %.15g prints a whole count without a decimal point, 12 as "12", and even its longest result
    // fits in the 32 bytes.
    std::snprintf(deaths, sizeof deaths, "%.15g", asNumber(getGameAttribute(scripts::game::attr::DEATH_COUNTER)));
    g.drawString(deaths, 4, 40);
  }
};

KETTRIN_REGISTER(TimeCount, "scripts.Design_494_494_TimeCount", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Save Time Trigger", _SaveTimeTrigger);
  KETTRIN_ATTRIBUTE("Save Only with Trigger?", _SaveOnlywithTrigger);
  KETTRIN_ATTRIBUTE("Initial Time", _InitialTime);
  KETTRIN_ATTRIBUTE("Time Up?", TimeUp);
  KETTRIN_ATTRIBUTE("Stop Timer", StopTimer);
  KETTRIN_ATTRIBUTE("Font to Use", FonttoUse);
  KETTRIN_ATTRIBUTE("X Offset", XOffset);
  KETTRIN_ATTRIBUTE("Y Offset", YOffset);
  KETTRIN_ATTRIBUTE("Draw?", Draw);
  KETTRIN_ATTRIBUTE("Time", _Time);
  KETTRIN_ATTRIBUTE("Minute-Second Separation", _MinuteSecondSeparation);
  KETTRIN_ATTRIBUTE("Second-Decimals Separation", _SecondDecimalsSeparation);
  KETTRIN_ATTRIBUTE("Background?", _Background);
  KETTRIN_ATTRIBUTE("Background Type", _BackgroundType);
  KETTRIN_ATTRIBUTE("Background", _Background2);
  KETTRIN_ATTRIBUTE("Background X Position", _BackgroundXPosition);
  KETTRIN_ATTRIBUTE("Background Y Position", _BackgroundYPosition);
  KETTRIN_ATTRIBUTE("Save Options", _SaveOptions);
  KETTRIN_ATTRIBUTE("Save Game Attribute", _SaveGameAttribute);
  KETTRIN_ATTRIBUTE("Index", _Index);
  KETTRIN_ATTRIBUTE("Save List", _SaveList);
  KETTRIN_ATTRIBUTE("Load?", _Load);
  KETTRIN_ATTRIBUTE("Replace Options", _ReplaceOptions);
  KETTRIN_MEMBER(init);
  KETTRIN_MEMBER(forwardMessage);
  KETTRIN_MEMBER(_customEvent_InterruptTimer);
  KETTRIN_MEMBER(_customEvent_ContinueTimer);
  KETTRIN_MEMBER(_customEvent_StartDrawingTimer);
  KETTRIN_MEMBER(_customEvent_StopDrawingTimer);
  KETTRIN_MEMBER(_customEvent_CreateBackground);
  KETTRIN_MEMBER(_customEvent_SaveTime);
  KETTRIN_MEMBER(_customEvent_whenThisHears_SaveTimeTrigger);
  KETTRIN_MEMBER(_customBlock_ModifyTime);
  // Static, so it is registered apart from the members: it needs no instance and reads no field.
  c.staticMethod("_customBlock_FormatTimer", &TimeCount::_customBlock_FormatTimer);
}

}  // namespace scripts::menus
