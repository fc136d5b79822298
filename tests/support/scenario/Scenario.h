#pragma once
// The scenario harness of the script tests: the real engine, headless, on the stand-in world
// (the game's own data set, built once per test process) or on a fixture game. A scenario
// starts at a chosen scene with chosen game attributes, advances in fixed 10 ms steps (one
// engine step per call of step), presses and releases named controls through their keys and
// moves and clicks the mouse as the platform would deliver them, and reads back actors, game
// attributes, the log, the sounds started on the engine's channels and the scenes entered.
//
//   kettrin::testing::Scenario s({.scene = 8, .player = {{192, 200}}});
//   s.hold("Right", 100);
//   EXPECT_GT(s.actor(480)->getX(), 192);
//
// One scenario at a time: the engine keeps its state in statics, which the scenario resets
// when it ends.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform {
class Stage;
}

namespace kettrin {
class Engine;
namespace models {
class Actor;
}
namespace behavior {
class Script;
}
}  // namespace kettrin

namespace kettrin::testing {

// The stand-in world's assets folder: the build's data set where the test command names it
// (BRELLOW_ASSET_ROOT), otherwise built from game/ the first time it is asked for.
const std::filesystem::path& standInWorld();

class Scenario {
 public:
  // Every member has an initializer, so a designated initializer may leave any of them out.
  struct Start {
    int32_t scene = 4;
    // Game attributes set before the first scene starts (over the game data's start values).
    std::vector<std::pair<std::string, platform::Value>> attributes{};
    // Values of the save "mySave" as it stands on disk when the game starts; none means no
    // save at all.
    std::optional<std::vector<std::pair<std::string, platform::Value>>> save{};
    // A player queued for the scene at this top-left corner, on the middle layer, as the
    // game's own scene changes bring it: the scene is entered once more with the player.
    std::optional<std::pair<double, double>> player{};
    int32_t playerType = 480;
    // The assets folder: the stand-in world, or a fixture game's root.
    std::filesystem::path assets{};
    // Atlases held with the scene besides its own, asked for as a script asks for one: for a
    // test that makes actors of types another region shows. The scene is entered once more.
    std::vector<int32_t> atlases{};
  };

  struct SoundPlayed {
    int32_t step;
    int32_t channel;
    int32_t soundID;
    bool looping;
  };
  struct SceneEntered {
    int32_t step;
    int32_t sceneID;
  };

  explicit Scenario(Start start);
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  Engine& engine() const;
  // Engine steps taken since the start (after the player's entry, when one was queued).
  int32_t steps() const { return step_; }

  // `n` engine steps of 10 ms, one displayed frame each, running the actions scheduled for
  // each step before it.
  void step(int32_t n = 1);
  // One displayed frame of `n` engine steps, as a loaded machine runs them: the actions
  // scheduled for those steps run before the frame.
  void stepsInOneFrame(int32_t n);
  // Steps until the test holds, at most `limit` steps; whether it came to hold.
  bool stepUntil(const std::function<bool()>& test, int32_t limit);
  // An action to run right before the given step (counted as steps() counts).
  void at(int32_t step, std::function<void()> action);

  // Named controls, pressed and released through the first key the configuration binds to
  // them, as the keyboard delivers it.
  void press(const std::string& control);
  void release(const std::string& control);
  // A key by its code, as the keyboard delivers it, whatever control it is bound to.
  void pressKey(int32_t keyCode);
  void releaseKey(int32_t keyCode);
  // A key by its code that comes `ms` milliseconds after the last frame, while the next one
  // is being made: a frame of several steps takes it in the step of that moment.
  void pressKeyAt(int32_t keyCode, int32_t ms);
  void releaseKeyAt(int32_t keyCode, int32_t ms);
  // Press, `steps` steps, release.
  void hold(const std::string& control, int32_t steps);
  // Press, one step, release, one step.
  void tap(const std::string& control);

  // The mouse, in logical screen pixels (568 x 320).
  void moveMouse(double x, double y);
  void mouseDown();
  void mouseUp();
  // Move, press, one step, release, one step.
  void click(double x, double y);

  // The live actors of a type (alive: not dead, dying or recycled), in creation order.
  std::vector<models::Actor*> actors(int32_t typeID) const;
  // The first of them, or null.
  models::Actor* actor(int32_t typeID) const;
  // A new actor of the type from the type's recycle pool, as scripts make them during play;
  // its behaviours start during the call. Layer order 0 is the top actor layer.
  models::Actor* create(int32_t typeID, double x, double y, int32_t layerOrder = 0);
  // The script of an actor's behaviour (an actor type's event script is the behaviour
  // "ActorEvents_<type ID>"), or of a scene behaviour ("SceneEvents_<scene ID>") with no
  // actor; null when there is none.
  behavior::Script* script(models::Actor* actor, const std::string& behaviorName) const;
  behavior::Script* sceneScript(const std::string& behaviorName) const;
  // A new behaviour on a live actor, of a script class registered by name (the tests' own
  // script classes, or the game's), started at once; its script. `fields` are written into
  // the script's members by field name before it starts, as the game data's values are.
  behavior::Script* attach(models::Actor* actor, const std::string& behaviorName, const std::string& className,
                           const std::vector<std::pair<std::string, platform::Value>>& fields = {});

  platform::Value attribute(const std::string& name) const;
  void setAttribute(const std::string& name, const platform::Value& value);
  // The values saved under "mySave", or nothing while it has not been saved to disk.
  std::optional<platform::ValueMap> saved() const;

  int32_t sceneID() const;
  const std::vector<SceneEntered>& scenesEntered() const { return scenes_; }
  const std::vector<SoundPlayed>& sounds() const { return sounds_; }
  bool played(int32_t soundID) const;
  const std::vector<std::string>& log() const { return log_; }
  bool logged(const std::string& part) const;
  // The lines written to the error stream (which release builds do not silence), in order.
  const std::vector<std::string>& errors() const { return errors_; }
  // The links the game asked the browser to open, in order; no browser is started.
  const std::vector<std::string>& linksOpened() const { return links_; }

 private:
  void frame(int32_t ms);
  void observe();
  void key(const std::string& control, bool down);

  struct Host;
  std::unique_ptr<Host> host_;
  int32_t step_ = 0;
  int32_t now_ = 1000;
  std::multimap<int32_t, std::function<void()>> actions_;
  std::vector<std::string> log_;
  std::vector<std::string> errors_;
  std::vector<SoundPlayed> sounds_;
  std::vector<SceneEntered> scenes_;
  std::vector<std::string> links_;
  // The platform sound each engine channel held at the last look, by its token: held weakly,
  // the token stays its own, so that a sound started later is never mistaken for it, while the
  // sound itself goes when the engine lets go of it (its memory then serves the next play).
  std::vector<std::weak_ptr<const bool>> lastPlayed_;
  int32_t lastScene_ = -1;
  double mouseX_ = 0, mouseY_ = 0;
};

// A list value of texts, as "Items List" and the game's other lists hold them.
inline platform::Value textList(std::initializer_list<const char*> entries) {
  platform::Value v = platform::Value::newList();
  for (const char* e : entries) v.list()->push_back(platform::Value(e));
  return v;
}

// How many entries of a list value are this text; 0 for a value that is not a list.
inline int countText(const platform::Value& list, const char* text) {
  int n = 0;
  if (list.isList())
    for (const platform::Value& v : *list.list()) n += v.isText() && v.text() == text;
  return n;
}

}  // namespace kettrin::testing
