// Engine state and start: the statics, the constructor, begin and resetStatics.
#include <cmath>
#include <exception>
#include <optional>

#include "engine/Config.h"
#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/EngineInternal.h"
#include "engine/EngineRoot.h"
#include "engine/Input.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/event/EventMaster.h"
#include "engine/graphics/G.h"
#include "engine/graphics/GLUtil.h"
#include "platform/gl/GL.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"
#include "engine/models/PhysicsMode.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/models/scene/Layer.h"
#include "physics/collision/KpAABB.h"
#include "physics/dynamics/KpDebugDraw.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/app/Window.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/StatsOverlay.h"
#include "platform/events/Event.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"
#include "platform/system/Clock.h"

namespace kettrin {

// Brings an engine up, starts its first scene and lets go of everything outside that points at it.
// The constructor takes the root from its host, publishes the engine through static pointers,
// hooks stage and window events and calls begin, which builds the display tree and loads the
// scene. The static stage must be set beforehand, or no frame, focus or resize events are hooked.
// Since the statics outlive an engine object, resetStatics readies them for another run. The
// destructor, a failed start and resetStatics share detachHandlers, which may therefore run more
// than once for one engine.
Engine* Engine::engine = nullptr;
platform::Stage* Engine::stage = nullptr;
bool Engine::NO_PHYSICS = false;
bool Engine::DEBUG_DRAW = false;
std::string Engine::IMG_BASE;
double Engine::SCALE = 1.0;
bool Engine::landscape = false;
const std::string Engine::INTERNAL_SHIFT = "iSHIFT";
const std::string Engine::INTERNAL_CTRL = "iCTRL";
int32_t Engine::STEP_SIZE = 10;
int32_t Engine::MS_PER_SEC = 1000;
int32_t Engine::ITERATIONS = 3;
double Engine::physicsScale = 10.0;
int32_t Engine::screenWidth = 0;
int32_t Engine::screenHeight = 0;
int32_t Engine::screenWidthHalf = 0;
int32_t Engine::screenHeightHalf = 0;
int32_t Engine::sceneWidth = 0;
int32_t Engine::sceneHeight = 0;
double Engine::screenScaleX = 0;
double Engine::screenScaleY = 0;
double Engine::unzoomedScaleX = 0;
double Engine::unzoomedScaleY = 0;
int32_t Engine::screenOffsetX = 0;
int32_t Engine::screenOffsetY = 0;
double Engine::cameraX = 0;
double Engine::cameraY = 0;
bool Engine::limitCameraToScene = true;
int32_t Engine::paddingLeft = 0;
int32_t Engine::paddingRight = 0;
int32_t Engine::paddingTop = 0;
int32_t Engine::paddingBottom = 0;
bool Engine::paused = false;
bool Engine::inFocus = true;
double Engine::elapsedTime = 0;
int32_t Engine::totalElapsedTime = 0;
double Engine::timeScale = 1.0;
// Made during static initialization, so it does not wait for an Engine to be constructed.
std::unique_ptr<event::EventMaster> Engine::events = std::make_unique<event::EventMaster>();
physics::KpDebugDraw* Engine::debugDrawer = nullptr;

namespace detail {
// The store is created empty on the first call and lives until the program ends. It is returned by
// reference so that callers can fill or replace what it owns.
std::unique_ptr<physics::KpDebugDraw>& debugDrawerStore() {
  static std::unique_ptr<physics::KpDebugDraw> store;
  return store;
}
std::unique_ptr<DebugLayerGraphics>& debugGraphicsStore() {
  static std::unique_ptr<DebugLayerGraphics> store;
  return store;
}
}  // namespace detail

// Holds the listener pointers because removing a listener from the stage takes the same pointer
// that was added.
struct Engine::Handlers {
  platform::ListenerPtr enterFrame, deactivate, activate, resize;
  platform::Window* window = nullptr;
  // Window listeners cannot be removed one by one; they stop acting when this turns false.
  std::shared_ptr<bool> windowAlive;
  // Kept apart from the enterFrame pointer, since the frame listener can be stopped alone while
  // the focus and resize listeners stay on.
  bool frameAttached = false;
};

Engine::Engine(EngineRoot& rootObject) : handlers_(std::make_unique<Handlers>()) {
  // 1. Start values.
  zoomMultiplier = 1.0;
  isHUDZoomable = sceneInitialized = keyPollOccurred = isFullScreen = ignoreResize = false;
  // 2. The graphics limits, from the stage's context; a headless stage has none to read.
  if (stage != nullptr && stage->gpu() != nullptr && !graphics::GLUtil::initialized()) {
    const int limit = platform::gl::maxTextureSize();
    // A limit of 4096 is passed on as it is, while 0 or less counts as no answer and becomes
    // nullopt.
    graphics::GLUtil::initializeWith(stage->gpu(), limit > 0 ? std::optional<int32_t>(limit) : std::nullopt);
  }
  // 3.
  if (graphics::shaders::PostProcess::isSupported) shaderLayer = std::make_unique<platform::Sprite>();
  rootHost = &rootObject;
  root = &rootObject.sprite();
  // 4. The display tree takes no mouse events; input reads the stage.
  root->setMouseChildren(false);
  root->setMouseEnabled(false);
  // 5.
  if (Config::debugDraw) DEBUG_DRAW = true;
  // 6.
  engine = this;
  // Both pointers are set before begin, so code that runs while the first scene loads can already
  // reach the engine through them.
  behavior::Script::engine = this;
  // 7.
  isFullScreen = Config::startInFullScreen;
  // 8.
  unzoomedScaleX = screenScaleX = root->scaleX();
  // Scale and position are read as they stand. The constructor has not called initScreen by this
  // point, so the host must have laid the screen out beforehand.
  unzoomedScaleY = screenScaleY = root->scaleY();
  screenOffsetX = platform::toInt(root->x());
  screenOffsetY = platform::toInt(root->y());
  // 9.
  NO_PHYSICS = Config::physicsMode == models::PhysicsMode::SIMPLE_PHYSICS;
  inputHost_ = makeInputHost(*this);
  // A plain pointer to an object this engine owns, which is why each teardown path clears it
  // before the engine goes.
  Input::host = inputHost_.get();
  installContactResponses();
  // 10, 11.
  attachHandlers();
  // 12. A failing start leaves nothing attached to the stage that points at this engine.
  try {
    begin(Config::initSceneID);
  } catch (...) {
    // C++ does not run the destructor of an object whose constructor throws, so the outside
    // pointers are cleared here by hand. The members are then destroyed as usual and the caller
    // gets the exception.
    detachHandlers();
    if (Input::host == inputHost_.get()) Input::host = nullptr;
    if (engine == this) engine = nullptr;
    if (behavior::Script::engine == this) behavior::Script::engine = nullptr;
    throw;
  }
}

// Each static pointer is cleared only if it still belongs to this engine, so destroying an old
// engine leaves a newer one's pointers alone.
Engine::~Engine() {
  detachHandlers();
  if (Input::host == inputHost_.get()) Input::host = nullptr;
  if (engine == this) engine = nullptr;
  if (behavior::Script::engine == this) behavior::Script::engine = nullptr;
  // Actors go before the world that holds their bodies.
  ownedActors_.clear();
  world.reset();
}

// Stage and window are hooked independently, so an engine without a window still gets its frames.
// The listeners capture this as a plain pointer and must be detached before the engine dies.
void Engine::attachHandlers() {
  Handlers& h = *handlers_;
  if (stage != nullptr) {
    h.enterFrame = platform::makeListener([this](platform::Event& e) { onUpdate(e); });
    h.deactivate = platform::makeListener([this](platform::Event& e) { onFocusLost(e); });
    h.activate = platform::makeListener([this](platform::Event& e) { onFocus(e); });
    h.resize = platform::makeListener([this](platform::Event& e) { onWindowResize(e); });
    stage->addEventListener(platform::Event::ENTER_FRAME, h.enterFrame);
    h.frameAttached = true;
    stage->addEventListener(platform::Event::DEACTIVATE, h.deactivate);
    stage->addEventListener(platform::Event::ACTIVATE, h.activate);
    stage->addEventListener(platform::Event::RESIZE, h.resize);
  }
  h.window = rootHost->window();
  if (h.window != nullptr) {
    h.windowAlive = std::make_shared<bool>(true);
    // The callbacks hold their own share of the flag, so it outlives the engine. Once it is false
    // they return without touching this.
    std::shared_ptr<bool> alive = h.windowAlive;
    h.window->onRestore.push_back([this, alive] {
      if (*alive) onWindowRestore();
    });
    h.window->onMaximize.push_back([this, alive] {
      if (*alive) onWindowMaximize();
    });
    h.window->onFullscreen.push_back([this, alive] {
      if (*alive) onWindowFullScreen();
    });
  }
}

// A repeated call does nothing, because the first one turns frameAttached off.
void Engine::stopFrameHandler() {
  Handlers& h = *handlers_;
  if (stage != nullptr && h.enterFrame && h.frameAttached) {
    stage->removeEventListener(platform::Event::ENTER_FRAME, h.enterFrame);
  }
  h.frameAttached = false;
}

bool Engine::frameHandlerAttached() const { return handlers_->frameAttached; }

// Must run while stage is still set, or the listeners stay on it. A second call, such as the
// destructor's after resetStatics, finds null listeners and passes through.
void Engine::detachHandlers() {
  Handlers& h = *handlers_;
  stopFrameHandler();
  if (stage != nullptr) {
    if (h.deactivate) stage->removeEventListener(platform::Event::DEACTIVATE, h.deactivate);
    if (h.activate) stage->removeEventListener(platform::Event::ACTIVATE, h.activate);
    if (h.resize) stage->removeEventListener(platform::Event::RESIZE, h.resize);
  }
  h.deactivate = h.activate = h.resize = nullptr;
  // The flag has to turn false before this share is dropped: the callbacks keep theirs and would
  // go on reading true.
  if (h.windowAlive) *h.windowAlive = false;
  h.windowAlive = nullptr;
}

// Called from the constructor once the host, input and handlers are in place. The layers, game
// attributes and sound channels are made before loadScene, so the first scene finds them ready.
void Engine::begin(int32_t initSceneID) {
  // 1.
  loadedAtlases = std::make_shared<IntSet>();
  atlasesToLoad = std::make_shared<IntSet>();
  atlasesToUnload = std::make_shared<IntSet>();
  // 2, 3.
  Input::enable();
  Input::define(INTERNAL_SHIFT, {16});
  Input::define(INTERNAL_CTRL, {17});
  // 4.
  landscape = Config::landscape;
  const double lw = rootHost->logicalWidth();
  const double lh = rootHost->logicalHeight();
  screenWidth = platform::toInt(lw);
  screenHeight = platform::toInt(lh);
  screenWidthHalf = platform::toInt(lw * 0.5);
  screenHeightHalf = platform::toInt(lh * 0.5);
  // 5, 6.
  Data::get();
  models::GameModel* model = models::GameModel::get();
  model->loadScenes();
  // 7.
  for (const auto& [id, atlas] : model->atlases) {
    // The set is filled as a map from each id to itself. This only queues the atlases that every
    // scene needs.
    if (atlas && atlas->allScenes) (*atlasesToLoad)[id] = id;
  }
  // 8.
  g = std::make_unique<graphics::G>();
  // 9 - 11.
  tileUpdated = false;
  shakeTimer = 0;
  shakeIntensity = 0.01;
  isShaking = false;
  enter = nullptr;
  leave = nullptr;
  cameraX = cameraY = 0;
  acc = 0;
  lastTime = static_cast<double>(platform::getTimer());
  // 12.
  sceneWidth = platform::toInt(lw);
  sceneHeight = platform::toInt(lh);
  // 13. The display tree, bottom to top.
  colorLayer = std::make_unique<platform::Shape>();
  master = std::make_unique<platform::Sprite>();
  hudLayer = std::make_unique<Layer>(-1, "__hud__", -1, 0, 0, 1.0, platform::BlendMode::NORMAL, nullptr);
  transitionLayer = std::make_unique<platform::Sprite>();
  debugLayer = std::make_unique<platform::Sprite>();
  // Later children draw over earlier ones. The root gets plain pointers while the engine keeps
  // ownership. The HUD sits beside master, not in it, so emptying master at a scene change leaves
  // it in place.
  root->addChild(colorLayer.get());
  root->addChild(master.get());
  root->addChild(hudLayer.get());
  root->addChild(transitionLayer.get());
  root->addChild(debugLayer.get());
  if (shaderLayer) root->addChild(shaderLayer.get());
  // Added last, so the bands also cover what the shader layer draws.
  if (platform::DisplayObject* mask = rootHost->maskLayer()) root->addChild(mask);
  // 14 - 17.
  actorsToCreateInNextScene.clear();
  gameAttributes = platform::ValueMap();
  // The overlay hangs on the stage and not on the root, so the root's scale and offset do not move
  // it.
  setStatsVisible(Config::showConsole);
  // A deep copy: lists and maps changed in play never change the model's start values.
  if (platform::MapPtr copy = model->copyGameAttributes()) {
    for (const auto& [name, value] : *copy) gameAttributes.set(name, value);
  }
  // 18.
  channels.clear();
  // Channels are numbered 0 to 31, and each is handed a pointer to this engine.
  for (int32_t i = 0; i < 32; ++i) channels.push_back(std::make_shared<models::SoundChannel>(this, i));
  // 19 - 21.
  sceneToEnter = initSceneID;
  loadScene(initSceneID);
  // Turns true only when loadScene has returned; if loading throws, it stays false.
  sceneInitialized = true;
}

// Does not destroy the engine, which remains its owner's job. Detaching comes first because it
// needs both the engine and stage pointers that are cleared below.
void Engine::resetStatics() {
  if (engine != nullptr) {
    engine->detachHandlers();
    // The run is over: its sounds stop and its channels let go of them, so that no sound of it
    // goes on playing, or loops once more, with the resources of the run that follows.
    for (const auto& channel : engine->channels) {
      if (channel) channel->stopSound();
    }
    // As a child of the stage, the overlay would otherwise stay on display after the run.
    if (engine->stats && engine->stats->parent()) engine->stats->parent()->removeChild(engine->stats.get());
  }
  engine = nullptr;
  stage = nullptr;
  NO_PHYSICS = false;
  DEBUG_DRAW = false;
  IMG_BASE.clear();
  SCALE = 1.0;
  landscape = false;
  STEP_SIZE = 10;
  MS_PER_SEC = 1000;
  ITERATIONS = 3;
  physicsScale = 10.0;
  screenWidth = screenHeight = screenWidthHalf = screenHeightHalf = 0;
  sceneWidth = sceneHeight = 0;
  screenScaleX = screenScaleY = unzoomedScaleX = unzoomedScaleY = 0;
  screenOffsetX = screenOffsetY = 0;
  cameraX = cameraY = 0;
  paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
  paused = false;
  elapsedTime = 0;
  totalElapsedTime = 0;
  timeScale = 1.0;
  // Replacing the object drops whatever the previous run had registered with it.
  events = std::make_unique<event::EventMaster>();
  // Only the pointer is cleared; nothing is freed here.
  debugDrawer = nullptr;
}

}  // namespace kettrin
