/*
 * Runs the real engine under a clock, log, save folder and link opener that belong to the
 * scenario. The constructor puts these in place, prepares the save, assets and configuration,
 * builds the engine and plays one short frame to enter the scene. From then on time moves only
 * through frame(): step() runs the due actions, plays a frame and lets observe() note new scenes
 * and sounds. Input goes in through the stage, and results are read from the engine, its statics
 * or the save file. The destructor takes the hooks out again, so scenarios must follow one another
 * and not overlap.
 */
#include "support/scenario/Scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Key.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/models/Joystick.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/collision/CollisionInfo.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/utils/Utils.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/store/LocalStore.h"
#include "support/scenario/RunStatics.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/media/SoundChannel.h"
#include "platform/net/Links.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "support/HeadlessRoot.h"
#include "tools/builder/DataSet.h"

namespace fs = std::filesystem;

namespace kettrin::testing {

namespace {

const fs::path kGameDir = BRELLOW_GAME_DIR;
constexpr const char* kSaveName = "mySave";

fs::path testTmp() {
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  return fs::path(base ? base : "/tmp");
}

// A file that cannot be opened gives an empty text here, not an error.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The game's root as the shell sets it up in its 1136 x 640 window: the logical 568 x 320
// screen shown at twice its size.
class ScenarioRoot : public HeadlessRoot {
 public:
  // Scaled from the start, as the shell's root is before the engine reads its scale.
  ScenarioRoot() { initScreen(false); }
  // The flag is ignored: the scale is 2 either way, since 1136 / 2 = 568 and 640 / 2 = 320.
  // moveMouse() multiplies by the same 2, so the two must change together.
  void initScreen(bool) override {
    sprite().setScaleX(2);
    sprite().setScaleY(2);
  }
};


}  // namespace

const fs::path& standInWorld() {
  // A function-local static, so the search or build runs once per process. If the build throws,
  // the static stays unset and the next call tries again.
  static const fs::path root = [] {
    // The test command's build made it from the same sources with the same builder (its data
    // target): each test process need not build it again.
    if (const char* built = std::getenv("BRELLOW_ASSET_ROOT"); built != nullptr && fs::exists(fs::path(built) / "data" / "scenes.mbs")) {
      return fs::path(built);
    }
    // The process ID in the name keeps test processes that run side by side from building into the
    // same folder.
    fs::path out = testTmp() / ("stand-in-world-" + std::to_string(::getpid()));
    tools::BuildResult r = tools::buildDataSet(kGameDir, out);
    if (!r.ok) throw std::runtime_error("the stand-in world does not build: " + (r.errors.empty() ? "" : r.errors.front()));
    return out;
  }();
  return root;
}

// What the engine stands on. The engine is declared after the stage and root, so it would be
// destroyed before them even without the destructor's explicit reset.
struct Scenario::Host {
  platform::Stage stage{1136, 640};
  ScenarioRoot root;
  std::unique_ptr<Engine> engine;
  std::string dataHome;
};

Scenario::Scenario(Start start) : host_(std::make_unique<Host>()) {
  // Time is now_, which starts at 1000 and moves only in frame(), so the speed of the machine does
  // not change a run.
  platform::setTimeSource([this] { return now_; });
  platform::log::setEnabled(true);
  // An error line goes into both lists. Only log_ is emptied at the end of the constructor, so
  // errors() still shows errors from the start-up.
  platform::log::setSink([this](const std::string& line, bool error) {
    log_.push_back(line);
    if (error) errors_.push_back(line);
  });
  platform::setUrlOpener([this](const std::string& url) {
    links_.push_back(url);
    return true;
  });

  // Saves go to a folder of this test process, never the user's.
  const fs::path dataHome = testTmp() / ("scenario-data-" + std::to_string(::getpid()));
  fs::create_directories(dataHome);
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  // Nothing of an earlier run is still being written.
  platform::LocalStore::finishWrites();
  // The folder name depends only on the process ID, so an earlier scenario of this process has
  // used the same one. Both the values in memory and the file are cleared, or its save would show
  // up in this run.
  platform::LocalStore& save = platform::LocalStore::open(kSaveName);
  save.data() = platform::ValueMap();
  // With an error code, remove() does not throw when the file is missing, which is the usual case
  // for the first scenario.
  std::error_code ec;
  fs::remove(platform::LocalStore::folder() / (std::string(kSaveName) + ".json"), ec);
  if (start.save) {
    for (const auto& [name, value] : *start.save) save.data().set(name, value);
    save.flush();
  }

  platform::Assets::setRoot((start.assets.empty() ? standInWorld() : start.assets).string());
  // The configuration comes from the game's folder even when start.assets names a fixture, so a
  // fixture game is played with the same key bindings.
  Config::loadFromString(readText(kGameDir / "config" / "game-config.json"), false);
  // Set after the configuration is read and before the engine is built, so that the chosen scene
  // is the one in force when the engine starts.
  Config::initSceneID = start.scene;
  Input::loadInputConfig();
  Engine::stage = &host_->stage;
  Engine::SCALE = 1.0;
  Engine::IMG_BASE = "1x";

  // Attributes stand in the game model before the engine copies them, so that the first
  // scene's scripts see them at their start.
  models::GameModel* model = models::GameModel::get();
  if (model == nullptr) throw std::runtime_error("the game model cannot be read from " + platform::Assets::root());
  if (!start.attributes.empty()) {
    if (!model->gameAttributes) model->gameAttributes = platform::Value::newMap().map();
    for (const auto& [name, value] : start.attributes) model->gameAttributes->set(name, value);
  }

  host_->engine = std::make_unique<Engine>(host_->root);
  lastPlayed_.assign(host_->engine->channels.size(), {});
  for (int32_t atlas : start.atlases) (*host_->engine->atlasesToLoad)[atlas] = atlas;
  if (start.player) {
    // The cast gives null both for an ID without a resource and for a resource that is not an
    // actor type, so one check covers both.
    auto* type = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(start.playerType).get());
    if (type == nullptr) throw std::runtime_error("no actor type " + std::to_string(start.playerType));
    // On layer ID 1, as the game's scripts queue the player.
    host_->engine->createActorInNextScene(type, start.player->first, start.player->second, 1);
  }
  // The engine has already been built on the start scene; a queued player or extra atlases need
  // this second entry to take effect.
  if (start.player || !start.atlases.empty()) host_->engine->switchScene(start.scene, nullptr, nullptr);
  // The first frame shows the scene (and makes a queued entry); the accumulator keeps 1 ms
  // from it, so every later frame of 10 ms runs exactly one step.
  frame(1);
  // The first observe() takes the entered scene and the sounds already playing as the known state.
  // The lists are emptied after it, so scenesEntered() and sounds() hold only what happens from
  // step 0 on.
  log_.clear();
  observe();
  sounds_.clear();
  scenes_.clear();
}

// The engine goes first, while the log sink and clock it may still use are in place. The three
// hooks capture this object and must be removed before it is gone.
Scenario::~Scenario() {
  host_->engine.reset();
  kettrin::testing::resetRunStatics();
  Config::clear();
  platform::Assets::setRoot("");
  platform::log::setSink(nullptr);
  platform::setUrlOpener(nullptr);
  platform::setTimeSource(nullptr);
}

Engine& Scenario::engine() const { return *host_->engine; }

void Scenario::frame(int32_t ms) {
  now_ += ms;
  // As the program's frame services: the saves written since the last frame report first. The
  // harness lets the writer finish, so a save reports in the frame after the step that made it.
  platform::LocalStore::finishWrites();
  platform::LocalStore::deliverWritten();
  host_->stage.handleEnterFrame();
}

// Due actions are moved out and erased before any of them runs, so an action can call at() without
// upsetting the walk over the map. It must name a later step: an entry added for the current step
// comes too late to be collected.
void Scenario::step(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    auto [from, to] = actions_.equal_range(step_);
    std::vector<std::function<void()>> due;
    for (auto it = from; it != to; ++it) due.push_back(std::move(it->second));
    actions_.erase(from, to);
    for (auto& action : due) action();
    frame(Engine::STEP_SIZE);
    ++step_;
    observe();
  }
}

// With step_ at 5 and n = 3, the actions for steps 5, 6 and 7 all run first, then one frame of
// three steps follows. observe() looks once, after the frame, so a sound that starts and is
// replaced within it is not recorded.
void Scenario::stepsInOneFrame(int32_t n) {
  std::vector<std::function<void()>> due;
  for (int32_t i = 0; i < n; ++i) {
    auto [from, to] = actions_.equal_range(step_ + i);
    for (auto it = from; it != to; ++it) due.push_back(std::move(it->second));
    actions_.erase(from, to);
  }
  for (auto& action : due) action();
  frame(n * Engine::STEP_SIZE);
  step_ += n;
  observe();
}

// The test runs before each step, so a condition that already holds costs no step. With limit 3
// there are at most three steps and four tests, the last one after the final step.
bool Scenario::stepUntil(const std::function<bool()>& test, int32_t limit) {
  for (int32_t i = 0; i < limit; ++i) {
    if (test()) return true;
    step();
  }
  return test();
}

// The action runs when steps() equals the given number, before that step is played: at(3, ...)
// runs after three steps and before the fourth. An action for a step already passed does not run.
void Scenario::at(int32_t when, std::function<void()> action) { actions_.emplace(when, std::move(action)); }

// Compares the engine with the last look and records the differences. step() raises step_ before
// calling this, so a scene entered during the first step is recorded with step 1.
void Scenario::observe() {
  Engine& e = *host_->engine;
  const int32_t id = e.scene != nullptr ? e.scene->ID : -1;
  if (id != lastScene_) {
    scenes_.push_back({step_, id});
    lastScene_ = id;
  }
  // A channel that holds another platform channel than at the last look has started a sound.
  for (std::size_t i = 0; i < e.channels.size() && i < lastPlayed_.size(); ++i) {
    const models::SoundChannel& c = *e.channels[i];
    std::weak_ptr<const bool> now;
    if (c.currentSound) now = c.currentSound->aliveToken();
    // Two tokens are the same when neither orders before the other by owner. This also holds for
    // expired tokens and for two empty ones, so a silent channel that stays silent counts as
    // unchanged.
    const bool same = !now.owner_before(lastPlayed_[i]) && !lastPlayed_[i].owner_before(now);
    if (c.currentSound && !same && c.currentClip != nullptr) {
      sounds_.push_back({step_, static_cast<int32_t>(i), c.currentClip->ID, c.looping});
    }
    // Stored even when nothing was recorded, so that a sound that has ended is forgotten and the
    // next one counts as new.
    lastPlayed_[i] = std::move(now);
  }
}

// Only the first key bound to the control is used. A control without keys is passed over and ends
// in the same exception as an unknown name, so a misspelt control fails the test at once.
void Scenario::key(const std::string& control, bool down) {
  for (const auto& [name, keys] : Config::keys) {
    if (name == control && !keys.empty()) {
      host_->stage.handleKey(down, Key::keyFromName(keys.front()));
      return;
    }
  }
  throw std::invalid_argument("no key for the control " + control);
}

void Scenario::press(const std::string& control) { key(control, true); }
void Scenario::release(const std::string& control) { key(control, false); }

void Scenario::pressKey(int32_t keyCode) { host_->stage.handleKey(true, keyCode); }
void Scenario::releaseKey(int32_t keyCode) { host_->stage.handleKey(false, keyCode); }
void Scenario::pressKeyAt(int32_t keyCode, int32_t ms) {
  // The key carries a time ahead of the clock, while now_ itself stays put. After a frame at 1001,
  // a press with ms = 15 is stamped 1016, inside a following frame of three steps that ends at
  // 1031.
  host_->stage.handleKey(true, keyCode, 0, false, false, false, now_ + ms);
}
void Scenario::releaseKeyAt(int32_t keyCode, int32_t ms) {
  host_->stage.handleKey(false, keyCode, 0, false, false, false, now_ + ms);
}

void Scenario::hold(const std::string& control, int32_t steps) {
  press(control);
  step(steps);
  release(control);
}

// The step between press and release lets the engine see the key down, and the step after it lets
// it see the key up before the next command.
void Scenario::tap(const std::string& control) {
  press(control);
  step();
  release(control);
  step();
}

// Converts logical to window pixels: (284, 160) becomes (568, 320), the middle of the window. The
// position is kept because mouseDown() and mouseUp() send it again; before the first move it is
// (0, 0).
void Scenario::moveMouse(double x, double y) {
  mouseX_ = x * 2;
  mouseY_ = y * 2;
  host_->stage.handleMouseMove(mouseX_, mouseY_);
}

void Scenario::mouseDown() { host_->stage.handleMouseButton(platform::MouseButton::Left, true, mouseX_, mouseY_); }
void Scenario::mouseUp() { host_->stage.handleMouseButton(platform::MouseButton::Left, false, mouseX_, mouseY_); }

void Scenario::click(double x, double y) {
  moveMouse(x, y);
  mouseDown();
  step();
  mouseUp();
  step();
}

// Raw pointers into the engine's own actors: nothing here keeps them alive, so look them up again
// after steps that may remove actors.
std::vector<models::Actor*> Scenario::actors(int32_t typeID) const {
  std::vector<models::Actor*> out;
  Engine& e = *host_->engine;
  if (!e.allActors) return out;
  for (const auto& [id, a] : *e.allActors) {
    if (a != nullptr && a->typeID == typeID && a->isAlive()) out.push_back(a);
  }
  return out;
}

models::Actor* Scenario::actor(int32_t typeID) const {
  std::vector<models::Actor*> all = actors(typeID);
  return all.empty() ? nullptr : all.front();
}

// Throws for an unknown type, where actor() answers null, because a test that asks for such a type
// cannot go on.
models::Actor* Scenario::create(int32_t typeID, double x, double y, int32_t layerOrder) {
  models::actor::ActorType* type = behavior::Script::getActorType(typeID);
  if (type == nullptr) throw std::invalid_argument("no actor type " + std::to_string(typeID));
  return behavior::Script::createRecycledActor(type, x, y, layerOrder);
}

namespace {

// Gives null for a missing manager, an unknown name, an empty entry or a behaviour without a
// script, so callers need only one check.
behavior::Script* scriptIn(const behavior::BehaviorManager* manager, const std::string& name) {
  if (manager == nullptr) return nullptr;
  const std::shared_ptr<behavior::Behavior>* found = manager->cache.find(name);
  return found == nullptr || !*found ? nullptr : (*found)->script.get();
}

}  // namespace

behavior::Script* Scenario::script(models::Actor* actor, const std::string& behaviorName) const {
  return actor != nullptr ? scriptIn(actor->behaviors.get(), behaviorName) : nullptr;
}

behavior::Script* Scenario::sceneScript(const std::string& behaviorName) const {
  return scriptIn(host_->engine->behaviors.get(), behaviorName);
}

// Follows the start of a behaviour by hand: initScript() must come first because it provides the
// script, and the fields are written before init() so that init() already sees them. Null means
// there was no actor or no script came of the class name; in the second case the behaviour has
// still been added to the actor.
behavior::Script* Scenario::attach(models::Actor* actor, const std::string& behaviorName, const std::string& className,
                                   const std::vector<std::pair<std::string, platform::Value>>& fields) {
  if (actor == nullptr) return nullptr;
  auto b = std::make_shared<behavior::Behavior>(actor, host_->engine.get(), -1, behaviorName, className, true, false,
                                                behavior::AttributeMap(), "actor", false);
  actor->addBehavior(b);
  b->initScript(true);
  behavior::Script* script = b->script.get();
  if (script == nullptr) return nullptr;
  for (const auto& [field, value] : fields) script->setField(field, value);
  script->init();
  script->scriptInit = true;
  return script;
}

platform::Value Scenario::attribute(const std::string& name) const { return behavior::Script::getGameAttribute(name); }

void Scenario::setAttribute(const std::string& name, const platform::Value& value) {
  behavior::Script::setGameAttribute(name, value);
}

// Reads the file and not the store's values in memory, so a value that was set but not yet flushed
// does not show. Pending writes are finished first, or the file could still be an older one.
std::optional<platform::ValueMap> Scenario::saved() const {
  platform::LocalStore::finishWrites();
  const fs::path file = platform::LocalStore::folder() / (std::string(kSaveName) + ".json");
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  return platform::LocalStore::decode(readText(file));
}

int32_t Scenario::sceneID() const { return host_->engine->scene != nullptr ? host_->engine->scene->ID : -1; }

// Looks only at sounds that observe() recorded, so one already playing when the scenario began
// does not count.
bool Scenario::played(int32_t soundID) const {
  for (const SoundPlayed& s : sounds_) {
    if (s.soundID == soundID) return true;
  }
  return false;
}

// Matches any part of a line, with case counting, over the lines logged since the start-up ended.
bool Scenario::logged(const std::string& part) const {
  for (const std::string& line : log_) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kettrin::testing
