#pragma once
// The one scene runtime of the game. It opens the game data, loads one scene at a time,
// advances it in fixed 10 ms steps and draws it once per frame, and keeps the actors, layers,
// groups, regions, terrain regions and joints of the running scene and the listener lists that
// the scripts fill. Scripts reach it through Script and directly, by the names below.
//
// The operations are split by concern over several files: EngineStart (state, start,
// resetStatics), EngineLoop (frame loop, step, drawing), EngineLoad (scene loading),
// EngineSwitch (switching and cleanup), EngineActors (actor registry and recycling),
// EngineLayers, EngineDispatch (listener walks, collisions, sounds, focus, tasks),
// EngineCamera (camera, shake, zoom, pause), EngineScreen (full screen, window events,
// shaders, statistics overlay) and EngineWorld (groups, joints, regions, game attributes).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineListeners.h"
#include "physics/common/math/KpVec2.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/OrderedMap.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace platform {
class DisplayObject;
class Event;
class KeyboardEvent;
class Shape;
class Sprite;
class Stage;
class StatsOverlay;
}  // namespace platform

namespace physics {
struct KpAABB;
class KpBody;
class KpDebugDraw;
class KpDistanceJoint;
class KpJoint;
class KpLineJoint;
class KpRevoluteJoint;
class KpShape;
class KpWorld;
}  // namespace physics

namespace kettrin {

class EngineRoot;

namespace models {
class Actor;
class Background;
class Region;
class Scene;
class SoundChannel;
class Terrain;
namespace actor {
class ActorType;
class Collision;
class Group;
}  // namespace actor
namespace scene {
class ActorInstance;
class DeferredActor;
class Layer;
class Tile;
namespace layers {
class BackgroundLayer;
class RegularLayer;
}  // namespace layers
}  // namespace scene
}  // namespace models

namespace behavior {
class BehaviorInstance;
class BehaviorManager;
class TimedTask;
}  // namespace behavior

namespace graphics {
class G;
namespace transitions {
class Transition;
}
namespace shaders {
class PostProcess;
}
}  // namespace graphics

namespace event {
class EventMaster;
class NativeListener;
}  // namespace event

class EngineInputHost;
struct CollisionPairMemo;

// An engine object, so that values and behaviours can refer to it (the owner of the scene's
// behaviours); its members are reachable by name.
class Engine : public platform::Reflected {
  KETTRIN_REFLECTED(Engine)
  std::string toText() const override { return "[object Engine]"; }

  using Actor = models::Actor;
  using ActorType = models::actor::ActorType;
  using Region = models::Region;
  using Terrain = models::Terrain;
  using Group = models::actor::Group;
  using Collision = models::actor::Collision;
  using Layer = models::scene::Layer;
  using RegularLayer = models::scene::layers::RegularLayer;
  using BackgroundLayer = models::scene::layers::BackgroundLayer;
  using Tile = models::scene::Tile;
  using Transition = graphics::transitions::Transition;
  using PostProcess = graphics::shaders::PostProcess;
  using TimedTask = behavior::TimedTask;
  using ActorList = std::vector<Actor*>;
  // Layer ID to layer: the scene's own table (Scene::layers), shared with the engine.
  using LayerTable = std::map<int32_t, std::shared_ptr<RegularLayer>>;
  // Behaviour ID (as text) to its placement, in data order.
  using BehaviorValues = platform::OrderedMap<std::shared_ptr<behavior::BehaviorInstance>>;
  using TaskList = std::vector<std::shared_ptr<TimedTask>>;
  using IntSet = std::map<int32_t, int32_t>;

  // ---- statics ----
  static Engine* engine;
  static platform::Stage* stage;
  static bool NO_PHYSICS;
  static bool DEBUG_DRAW;
  static std::string IMG_BASE;
  static double SCALE;
  static bool landscape;
  static const std::string INTERNAL_SHIFT;
  static const std::string INTERNAL_CTRL;
  static int32_t STEP_SIZE;
  static int32_t MS_PER_SEC;
  static int32_t ITERATIONS;
  static double physicsScale;
  static int32_t screenWidth, screenHeight;
  static int32_t screenWidthHalf, screenHeightHalf;
  static int32_t sceneWidth, sceneHeight;
  static double screenScaleX, screenScaleY;
  static double unzoomedScaleX, unzoomedScaleY;
  static int32_t screenOffsetX, screenOffsetY;
  static double cameraX, cameraY;
  static bool limitCameraToScene;
  static int32_t paddingLeft, paddingRight, paddingTop, paddingBottom;
  static bool paused;
  static bool inFocus;
  static double elapsedTime;
  static int32_t totalElapsedTime;
  static double timeScale;
  static std::unique_ptr<event::EventMaster> events;
  static physics::KpDebugDraw* debugDrawer;
  // The largest step debt kept from frame to frame, in ms; a frame adds at most 200.
  static constexpr double MAX_ELAPSED = 200;
  // The ID asking for the next free actor ID, and where parked actors wait.
  static constexpr int32_t AUTO_ID = 100000000;
  static constexpr double PARKED_POSITION = 1000000;

  // ---- display tree and drawing (game-wide) ----
  platform::Sprite* root = nullptr;
  EngineRoot* rootHost = nullptr;
  std::unique_ptr<platform::Shape> colorLayer;
  std::unique_ptr<platform::Sprite> master;
  std::unique_ptr<Layer> hudLayer;
  std::unique_ptr<platform::Sprite> transitionLayer;
  std::unique_ptr<platform::Sprite> debugLayer;
  std::unique_ptr<platform::Sprite> shaderLayer;
  std::unique_ptr<graphics::G> g;
  std::unique_ptr<platform::StatsOverlay> stats;
  // The post-processing chain, first pass first; null until the first addShader.
  std::shared_ptr<std::vector<PostProcess*>> shaders;

  // ---- scene ----
  // Shared with the game model's table, so that the scene being run outlives a reset of the
  // model by name (and a scene written by name lives while the engine runs it).
  std::shared_ptr<models::Scene> scene;
  bool sceneInitialized = false;
  int32_t sceneToEnter = 0;
  std::shared_ptr<Transition> leave, enter;
  std::unique_ptr<physics::KpWorld> world;
  double gravityX = 0, gravityY = 0;
  double physicalWidth = 0, physicalHeight = 0;
  platform::Ref<Actor> camera;
  std::unique_ptr<behavior::BehaviorManager> behaviors;
  std::shared_ptr<TaskList> tasks;

  // ---- actors ----
  // Live actors by ID (non-owning; the engine keeps every actor it made until cleanup).
  std::shared_ptr<std::map<int32_t, Actor*>> allActors;
  // The entries of recycled actors, taken out of allActors and put back when one is revived.
  std::vector<std::map<int32_t, Actor*>::node_type> spareActorEntries;
  int32_t nextID = 0;
  std::shared_ptr<std::map<int32_t, platform::Sprite*>> actorsPerLayer;
  std::shared_ptr<std::map<int32_t, std::shared_ptr<ActorList>>> actorsOfType;
  std::shared_ptr<std::map<int32_t, std::shared_ptr<ActorList>>> recycledActorsOfType;
  std::shared_ptr<ActorList> actorsToCreate;
  std::vector<std::shared_ptr<models::scene::DeferredActor>> actorsToCreateInNextScene;
  std::shared_ptr<ActorList> disableCollisionList;
  // Per-step memo of the actor pairs whose collision was dispatched; null means no memo.
  std::unique_ptr<CollisionPairMemo> collisionPairs;

  // ---- layers ----
  std::shared_ptr<LayerTable> layers;
  std::shared_ptr<std::map<std::string, RegularLayer*>> layersByName;
  std::shared_ptr<std::map<int32_t, RegularLayer*>> layersToDraw;
  std::shared_ptr<std::vector<Layer*>> interactiveLayers;
  std::shared_ptr<std::vector<BackgroundLayer*>> backgroundLayers;
  Layer* topLayer = nullptr;
  Layer* middleLayer = nullptr;
  Layer* bottomLayer = nullptr;
  std::shared_ptr<std::map<std::string, platform::Value>> dynamicTiles;
  std::shared_ptr<std::vector<Tile*>> animatedTiles;
  bool tileUpdated = false;

  // ---- groups, regions, joints ----
  std::shared_ptr<std::map<int32_t, std::shared_ptr<Group>>> groups;
  std::shared_ptr<std::map<std::string, Group*>> reverseGroups;
  std::shared_ptr<std::map<int32_t, Region*>> regions;
  std::shared_ptr<std::map<int32_t, Terrain*>> terrainRegions;
  std::shared_ptr<std::map<int32_t, physics::KpJoint*>> joints;

  // ---- atlases (atlas ID -> the same ID, as sets) ----
  std::shared_ptr<IntSet> loadedAtlases, atlasesToLoad, atlasesToUnload;

  // ---- game attributes and sound ----
  platform::ValueMap gameAttributes;
  std::vector<std::shared_ptr<models::SoundChannel>> channels;

  // ---- listener lists (made by every scene load, dropped by cleanup) ----
  std::shared_ptr<ControlListenerMap> whenKeyPressedListeners;
  bool hasKeyPressedListeners = false;
  bool keyPollOccurred = false;
  std::shared_ptr<KeyListeners> whenAnyKeyPressedListeners, whenAnyKeyReleasedListeners;
  std::shared_ptr<GamepadListeners> whenAnyGamepadPressedListeners, whenAnyGamepadReleasedListeners;
  std::shared_ptr<TypeGroupListenerMap> whenTypeGroupCreatedListeners, whenTypeGroupDiesListeners;
  std::shared_ptr<PositionListenerMap> typeGroupPositionListeners;
  std::shared_ptr<CollisionListenerMap> collisionListeners;
  std::shared_ptr<ChannelListenerMap> channelListeners;
  std::shared_ptr<SoundListenerMap> soundListeners;
  std::shared_ptr<UpdateListeners> whenUpdatedListeners;
  std::shared_ptr<DrawListeners> whenDrawingListeners;
  std::shared_ptr<PlainListeners> whenMousePressedListeners, whenMouseReleasedListeners;
  std::shared_ptr<PlainListeners> whenMouseMovedListeners, whenMouseDraggedListeners;
  std::shared_ptr<BoolListeners> whenPausedListeners;
  std::shared_ptr<PlainListeners> fullscreenListeners, screenSizeListeners, gameScaleListeners;
  std::shared_ptr<SwipeListeners> whenSwipedListeners;
  std::shared_ptr<TouchListeners> whenMTStartListeners, whenMTDragListeners, whenMTEndListeners;
  std::shared_ptr<BoolListeners> whenFocusChangedListeners;
  std::shared_ptr<std::vector<std::shared_ptr<event::NativeListener>>> nativeListeners;

  // ---- timing, mouse, shake, zoom, window ----
  double lastTime = 0;
  double acc = 0;
  double mx = 0, my = 0;
  int32_t shakeTimer = 0;
  double shakeIntensity = 0.01;
  bool isShaking = false;
  double zoomMultiplier = 1.0;
  bool isHUDZoomable = false;
  bool isFullScreen = false;
  bool ignoreResize = false;

  // ---- state and start ----
  explicit Engine(EngineRoot& root);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  void begin(int32_t initSceneID);
  static void resetStatics();

  // ---- frame loop ----
  void onUpdate(platform::Event& event);
  void postUpdate(double currentTime);
  void update(double elapsed);
  void draw();

  // ---- scene loading ----
  void loadScene(int32_t sceneID);
  void initPhysics();
  void loadTerrain();
  void loadRegions();
  void loadTerrainRegions();
  void loadActors();
  void loadCamera();
  void loadJoints();
  void loadDeferredActors();
  // Attaches one behaviour per enabled placement to the manager; starts them when asked.
  // `parent` is the owner: the actor, or the engine for the scene's own behaviours.
  static void initBehaviors(behavior::BehaviorManager* manager, const std::shared_ptr<BehaviorValues>& behaviorValues,
                            platform::Object* parent, Engine* game, bool initialize);
  void initActorScripts();
  void setColorBackground(models::Background* background);

  // ---- switching and cleanup ----
  void switchScene(int32_t sceneID, std::shared_ptr<Transition> leave = nullptr,
                   std::shared_ptr<Transition> enter = nullptr);
  bool isTransitioning() const;
  bool isTransitioningOut() const;
  void enterScene();
  void cleanup();

  // ---- actors ----
  Actor* createActor(models::scene::ActorInstance* instance);
  Actor* createActorOfType(ActorType* type, double x, double y, int32_t layerID);
  Actor* getRecycledActorOfType(ActorType* type, double x, double y, int32_t layerOrder);
  Actor* getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int32_t layerID);
  void recycleActor(Actor* actor);
  void removeActor(Actor* actor);
  void optimizePool();
  void createActorInNextScene(ActorType* type, double x, double y, int32_t layerID);
  void moveActorToLayer(Actor* actor, Layer* layer);
  // The same for a layer found by ID or name: a layer that holds no actors (a background
  // layer) is refused with a log line and the top layer takes the actor.
  void moveActorToLayer(Actor* actor, RegularLayer* layer);
  void removeActorFromLayer(Actor* actor, Layer* layer);
  Actor* getActor(int32_t ID) const;
  std::shared_ptr<ActorList> getActorsOfType(ActorType* type) const;
  std::shared_ptr<ActorList> getRecycledActorsOfType(ActorType* type) const;
  void removeTask(TimedTask* task);
  // Takes ownership of an actor that the engine did not make itself (regions, terrain,
  // camera, scripts' own); it lives until cleanup.
  Actor* adoptActor(std::unique_ptr<Actor> actor);

  // ---- layers ----
  void initLayers();
  RegularLayer* getLayerById(int32_t id, bool showError = true) const;
  RegularLayer* getLayerByName(const std::string& name, bool showError = true) const;
  Layer* getLayerByOrder(int32_t order) const;
  [[deprecated("Use getLayerById or getLayerByName")]] RegularLayer* getLayer(bool byName, const std::string& value) const;
  int32_t getTopLayer() const;
  int32_t getBottomLayer() const;
  int32_t getMiddleLayer() const;
  void sendToBack(Actor* actor);
  void sendBackward(Actor* actor);
  void bringToFront(Actor* actor);
  void bringForward(Actor* actor);
  int32_t getNumberOfActorsWithinLayer(RegularLayer* layer) const;
  int32_t getNumberOfLayers() const;
  int32_t getOrderOfLayer(RegularLayer* layer) const;
  void moveLayerToOrder(RegularLayer* layer, int32_t order);
  void refreshLayers();
  int32_t getNextLayerID() const;
  void insertLayer(std::shared_ptr<RegularLayer> layer, int32_t order);
  void removeLayer(RegularLayer* layer);
  void setScrollFactor(int32_t layerID, double x, std::optional<double> y = std::nullopt);
  void setLayerScrollFactor(RegularLayer* layer, double x, std::optional<double> y = std::nullopt);

  // ---- listener walks and dispatch ----
  template <class L>
  static void invokeListeners(const std::shared_ptr<L>& list, platform::SourceLoc at = platform::SourceLoc::current()) {
    platform::invokeListeners(list, at);
  }
  template <class L, class A>
  static void invokeListeners2(const std::shared_ptr<L>& list, A&& a,
                               platform::SourceLoc at = platform::SourceLoc::current()) {
    platform::invokeListeners2(list, std::forward<A>(a), at);
  }
  template <class L, class A, class B>
  static void invokeListeners3(const std::shared_ptr<L>& list, A&& a, B&& b,
                               platform::SourceLoc at = platform::SourceLoc::current()) {
    platform::invokeListeners3(list, std::forward<A>(a), std::forward<B>(b), at);
  }
  template <class L, class A, class B, class C>
  static void invokeListeners4(const std::shared_ptr<L>& list, A&& a, B&& b, C&& c,
                               platform::SourceLoc at = platform::SourceLoc::current()) {
    platform::invokeListeners4(list, std::forward<A>(a), std::forward<B>(b), std::forward<C>(c), at);
  }
  template <class L, class A, class B, class C, class D>
  static void invokeListeners5(const std::shared_ptr<L>& list, A&& a, B&& b, C&& c, D&& d,
                               platform::SourceLoc at = platform::SourceLoc::current()) {
    platform::invokeListeners5(list, std::forward<A>(a), std::forward<B>(b), std::forward<C>(c), std::forward<D>(d), at);
  }
  template <class L, class A, class B, class C, class D, class E>
  static void invokeListeners6(const std::shared_ptr<L>& list, A&& a, B&& b, C&& c, D&& d, E&& e,
                               platform::SourceLoc at = platform::SourceLoc::current()) {
    platform::invokeListeners6(list, std::forward<A>(a), std::forward<B>(b), std::forward<C>(c), std::forward<D>(d),
                               std::forward<E>(e), at);
  }
  void handleCollision(Actor* actor, const std::shared_ptr<Collision>& event);
  void soundFinished(int32_t channelNum);
  void onFocus(platform::Event& event);
  void onFocusLost(platform::Event& event);
  void focusChanged(bool lost);
  void addTask(std::shared_ptr<TimedTask> task);

  // ---- camera, shake, zoom, pause ----
  void moveCamera(double x, double y);
  void cameraFollow(Actor* actor, bool lockX = true, bool lockY = true);
  void shakeScreen(double intensity, double seconds);
  void stopShakingScreen();
  void setZoom(double zoom);
  void pause();
  void unpause();
  bool isPaused() const;
  void setOffscreenTolerance(int32_t top, int32_t left, int32_t bottom, int32_t right);

  // ---- full screen, window events, shaders, statistics ----
  void setFullScreen(bool value);
  void toggleFullScreen();
  bool isInFullScreen() const;
  void onKeyDown(const platform::KeyboardEvent& event);
  void onWindowResize(platform::Event& event);
  void onWindowRestore();
  void onWindowMaximize();
  void onWindowFullScreen();
  void reloadScreen();
  void addShader(PostProcess* postProcess);
  void clearShaders();
  void resetShaders();
  void toggleShadersForHUD();
  void setStatsVisible(bool value);
  // Whether the frame handler is attached to the stage (it is removed for good when a scene
  // cannot be loaded).
  bool frameHandlerAttached() const;

  // ---- groups, joints, regions, game attributes, scene values ----
  platform::Value getValue(const std::string& behaviorName, const std::string& attributeName);
  void setValue(const std::string& behaviorName, const std::string& attributeName, const platform::Value& value);
  platform::Value say(const std::string& behaviorName, const std::string& message,
                      const std::vector<platform::Value>& args = {});
  platform::Value shout(const std::string& message, const std::vector<platform::Value>& args = {});
  double getPhysicalWidth() const { return physicalWidth; }
  double getPhysicalHeight() const { return physicalHeight; }
  void enableGlobalSleeping();
  void disableGlobalSleeping();
  Group* getGroup(int32_t ID, Actor* actor = nullptr) const;
  Group* getGroupByName(const std::string& name) const;
  int32_t nextJointID() const;
  void addJoint(physics::KpJoint* joint);
  physics::KpJoint* getJoint(int32_t ID) const;
  void destroyJoint(physics::KpJoint* joint);
  physics::KpDistanceJoint* createStickJoint(physics::KpBody* one, physics::KpBody* two, int32_t jointID = -1,
                                             bool collide = false, double damping = 0, double frequency = 0);
  physics::KpDistanceJoint* createCustomStickJoint(physics::KpBody* one, double x1, double y1, physics::KpBody* two,
                                                   double x2, double y2);
  physics::KpRevoluteJoint* createHingeJoint(physics::KpBody* one, physics::KpBody* two = nullptr,
                                             const physics::KpVec2* pt = nullptr, int32_t jointID = -1,
                                             bool collide = false, bool limit = false, bool motor = false,
                                             double lower = 0, double upper = 0, double torque = 0, double speed = 0);
  physics::KpLineJoint* createSlidingJoint(physics::KpBody* one, physics::KpBody* two = nullptr,
                                           const physics::KpVec2* dir = nullptr, int32_t jointID = -1,
                                           bool collide = false, bool limit = false, bool motor = false,
                                           double lower = 0, double upper = 0, double force = 0, double speed = 0);
  Region* createRegion(double x, double y, std::shared_ptr<physics::KpShape> shape, bool offset = false);
  Region* createBoxRegion(double x, double y, double w, double h);
  Region* createCircularRegion(double x, double y, double r);
  void addRegion(Region* region);
  int32_t nextRegionID() const;
  void removeRegion(int32_t ID);
  Region* getRegion(int32_t ID) const;
  std::shared_ptr<std::map<int32_t, Region*>> getRegions() const { return regions; }
  bool isInRegion(Actor* actor, Region* region) const;
  Terrain* createTerrainRegion(double x, double y, std::shared_ptr<physics::KpShape> shape, bool offset = false,
                               int32_t groupID = 1);
  Terrain* createBoxTerrainRegion(double x, double y, double w, double h, int32_t groupID = 1);
  Terrain* createCircularTerrainRegion(double x, double y, double r, int32_t groupID = 1);
  void addTerrainRegion(Terrain* terrain);
  int32_t nextTerrainRegionID() const;
  void removeTerrainRegion(int32_t ID);
  Terrain* getTerrainRegion(int32_t ID) const;
  std::shared_ptr<std::map<int32_t, Terrain*>> getTerrainRegions() const { return terrainRegions; }
  void setGameAttribute(const std::string& name, const platform::Value& value);
  platform::Value getGameAttribute(const std::string& name) const;
  static double toPhysicalUnits(double value) { return value / physicsScale; }
  static double toPixelUnits(double value) { return value * physicsScale; }
  static physics::KpVec2& vToPhysicalUnits(physics::KpVec2& v);
  static physics::KpVec2& vToPixelUnits(physics::KpVec2& v);

 private:
  // Every actor the engine made or adopted during the scene, freed at cleanup.
  std::vector<std::unique_ptr<Actor>> ownedActors_;
  std::unique_ptr<EngineInputHost> inputHost_;
  std::unique_ptr<physics::KpAABB> screenBounds_;
  physics::KpVec2 gravity_;
  // Handlers attached to the stage and the window, kept for removal.
  struct Handlers;
  std::unique_ptr<Handlers> handlers_;
  // Mirrored collision records handed to listeners in this step, given back to their pool at
  // the next step.
  std::vector<std::shared_ptr<Collision>> mirrored_;
  // Layers taken out of the stack, kept until cleanup (actors may still point at them).
  std::vector<std::shared_ptr<RegularLayer>> retiredLayers_;
  // Scratch of the table walks, reused so a step allocates nothing.
  std::vector<std::pair<int32_t, Actor*>> walkScratch_;
  // Lets go of the pictures prepared for the scene before; those of the actor types read from
  // now on are decoded ahead as each type is read.
  void prepareResources();
  // Prepares for their first play the sounds of `playable` that belong to the atlases held, and
  // lets go of every other sound prepared.
  void prepareSounds(const std::set<int32_t>& playable);
  // After atlases were unloaded, before any is loaded: lets go of what was decoded or opened
  // ahead and not handed out (the pictures, and the sounds and music streams of the atlases
  // no longer loaded), so the unloaded atlases' memory is free before new graphics load.
  void releasePrepared();
  // The member resource IDs of the atlases loaded now.
  std::set<int32_t> heldMembers() const;
  // Reads every actor type the scene can make while it runs, and gives the sounds the scene's
  // behaviours and those of these types can play (EngineCreatable.cpp).
  std::set<int32_t> readCreatableActorTypes();

  void makeSceneTables();
  void dropSceneTables();
  void actorUpdate(double elapsed);
  bool actorOnScreen(Actor* actor) const;
  void stepShake();
  void attachHandlers();
  void detachHandlers();
  void stopFrameHandler();
  void installContactResponses();
  std::shared_ptr<Collision> mirroredRecord(const std::shared_ptr<Collision>& event);
  void releaseMirroredCollisions();
  void collectActors(std::vector<std::pair<int32_t, Actor*>>& out) const;
};

}  // namespace kettrin
