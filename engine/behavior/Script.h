#pragma once
// The base of every behaviour and event script of the game, and the static scripting
// interface they are written against.
//
// A game script is a class on ActorScript or SceneScript, declared with KETTRIN_SCRIPT and
// registered under its full dotted name with KETTRIN_REGISTER; its attributes are members
// named in the table with KETTRIN_ATTRIBUTE (display name -> member, which fills the name
// map), and its members called by name (custom events and blocks) with KETTRIN_MEMBER:
//
//   class Walking : public kettrin::behavior::ActorScript {
//     KETTRIN_SCRIPT(Walking, ActorScript)
//     double _MaxWalkingSpeed = 0;
//     void init() override;
//     void forwardMessage(const std::string& msg) override {}
//     void _customEvent_Stop();
//   };
//
//   KETTRIN_REGISTER(Walking, "scripts.Design_178_178_Walking", kettrin::behavior::ActorScript) {
//     KETTRIN_ATTRIBUTE("Actor", actor);
//     KETTRIN_ATTRIBUTE("Max Walking Speed", _MaxWalkingSpeed);
//     KETTRIN_MEMBER(_customEvent_Stop);
//   }
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/behavior/Listeners.h"
#include "engine/behavior/TimedTask.h"
#include "engine/utils/motion/EasingFunction.h"
#include "physics/common/math/KpVec2.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace platform {
class BitmapData;
class ColorMatrixFilter;
class Event;
}  // namespace platform

namespace physics {
class KpFixture;
class KpJoint;
class KpShape;
}  // namespace physics

namespace kettrin {
class Engine;
namespace graphics {
class BitmapWrapper;
}
namespace graphics::transitions {
class Transition;
class SlideTransition;
}
namespace models::scene {
class Layer;
class Tile;
class TileLayer;
}  // namespace models::scene
namespace models::scene::layers {
class RegularLayer;
}
namespace utils::motion {
class TweenFloat;
}  // namespace utils::motion
namespace models {
class Actor;
class Font;
class Region;
class Scene;
class Terrain;
class Sound;
namespace actor {
class ActorType;
class Collision;
class CollisionPoint;
class Group;
}  // namespace actor
}  // namespace models
}  // namespace kettrin

namespace kettrin::behavior {

class Behavior;

// The argument list a script class is created with by name: (0, actor, null) for actor
// scripts, (0, null) for scene scripts.
struct ScriptArgs {
  std::span<const platform::Value> values;
};

// What a script keeps of its registrations on lists it does not own, and of its tasks.
namespace script_records {
using Joined = std::vector<std::pair<std::weak_ptr<platform::ListenerListBase>, std::weak_ptr<const void>>>;
using Tasks = std::vector<std::weak_ptr<TimedTask>>;
}  // namespace script_records

class Script : public platform::Reflected {
  KETTRIN_REFLECTED(Script)
 public:
  Script();
  // Created by name: the argument list is ignored.
  explicit Script(std::span<const platform::Value> args);
  explicit Script(ScriptArgs args);
  ~Script() override;
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // A script is made anew with each actor (a revived actor's behaviours start fresh); its
  // memory is taken from the blocks of freed scripts of the same size, so that an actor made
  // again and again allocates no new ones. Only the memory is reused: every script is
  // constructed and started as a new one.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // ---- overridable operations ----
  // A message that names no member of the script (empty here).
  virtual void forwardMessage(const std::string& msg);
  // The start code, which registers the script's listeners (empty here).
  virtual void init();
  // Disables the behaviour that owns the script, in the scene's manager.
  virtual void disableThisBehavior();

  // The script as text: its class name without the package ("ActorEvents_987").
  std::string toText() const override;

  // ---- instance state ----
  using PropertyListenersPtr = std::shared_ptr<PropertyListeners>;

  // The behaviour that owns the script; set right after creation.
  platform::Ref<Behavior> wrapper;
  // Property-change callbacks by property name.
  std::map<std::string, PropertyListenersPtr, std::less<>> propertyChangeListeners;
  // For a callback registered under two names, the two lists that hold it.
  std::unordered_map<const void*, std::vector<PropertyListenersPtr>> equalityPairs;
  // True from the first property-change registration on; propertyChanged does nothing before.
  bool checkProperties = false;
  // Attribute display name -> member name: the script's own entries, read before the name
  // tables of its classes (the KETTRIN_ATTRIBUTE tables, shared by all instances rather than
  // copied into each, so that making a script allocates no names).
  std::map<std::string, std::string, std::less<>> nameMap;
  using DisplayNames = std::vector<std::pair<std::string, std::string>>;
  // The class tables, in the order the constructors entered them (the last one wins).
  std::array<const DisplayNames*, 4> classNames{};
  // nameMap's entries and those of the class tables, as one map.
  std::map<std::string, std::string, std::less<>> allNames() const;
  // The tween of each member animated by tweenNumber, by member name.
  std::map<std::string, std::unique_ptr<utils::motion::TweenFloat>, std::less<>> attributeTweens;
  // True once init() has returned without an error.
  bool scriptInit = false;

  // ---- names and property changes ----
  std::string toInternalName(const std::string& displayName) const { return internalName(displayName); }
  // The same without a copy: the table's entry, or `displayName` itself.
  const std::string& internalName(const std::string& displayName) const;
  void clearListeners();
  // Registers fn under `name` and, when given, also under `name2`.
  void addPropertyChangeListener(const std::string& name, const std::optional<std::string>& name2,
                                 ListenerArg<PropertyListeners> fn);
  void propertyChanged(const std::string& name, const platform::Value& value);

  // The runtime group of one side of a collision.
  models::actor::Group* internalGetGroup(models::Actor* actor, physics::KpFixture* shape,
                                         models::actor::Collision* event);

  // Outside-service events, which never fire on this platform.
  using NativeCallback = std::function<void(const std::string* data)>;
  void addMobileKeyboardListener(int32_t type, NativeCallback fn);
  void addMobileAdListener(int32_t type, NativeCallback fn);
  void addGameCenterListener(int32_t type, NativeCallback fn);

  // ---- animated members ----
  // Animates the numeric member `fieldName` to `toValue` over `duration` seconds (null
  // easing: linear). A name that is not a member is refused with a log line.
  void tweenNumber(const std::string& fieldName, double toValue, double duration = 1,
                   const utils::motion::CurveRef& easing = {});
  void abortTweenNumber(const std::string& fieldName);
  void pauseTweens();
  void unpauseTweens();

  // ---- listener registration ----
  // With a null actor, the update and drawing registrations use the script's own actor, or
  // the engine's list for a scene script; the other actor and region registrations log and
  // register nothing. An actor script's registrations are recorded on its own actor, which
  // takes them out again when it dies or is recycled.
  void addWhenCreatedListener(models::Actor* actor, ListenerArg<PlainList> fn);
  void addWhenKilledListener(models::Actor* actor, ListenerArg<PlainList> fn);
  void addWhenUpdatedListener(models::Actor* actor, ListenerArg<UpdateList> fn);
  void addWhenDrawingListener(models::Actor* actor, ListenerArg<DrawingList> fn);
  void addActorEntersRegionListener(models::Region* region, ListenerArg<ActorList> fn);
  void addActorExitsRegionListener(models::Region* region, ListenerArg<ActorList> fn);
  void addActorPositionListener(models::Actor* actor, ListenerArg<PositionList> fn);
  // key: an actor type ID, or a group ID plus 1000000.
  void addActorTypeGroupPositionListener(int32_t key, ListenerArg<TypeGroupPositionList> fn);
  void addMouseOverActorListener(models::Actor* actor, ListenerArg<MouseOverList> fn);
  void addCollisionListener(models::Actor* actor, ListenerArg<CollisionList> fn);
  void addSceneCollisionListener(int32_t keyA, int32_t keyB, ListenerArg<CollisionList> fn);
  void addWhenTypeGroupCreatedListener(models::actor::ActorType* type, ListenerArg<ActorList> fn);
  void addWhenTypeGroupCreatedListener(models::actor::Group* group, ListenerArg<ActorList> fn);
  void addWhenTypeGroupKilledListener(models::actor::ActorType* type, ListenerArg<ActorList> fn);
  void addWhenTypeGroupKilledListener(models::actor::Group* group, ListenerArg<ActorList> fn);
  void addKeyStateListener(const std::string& control, ListenerArg<ControlList> fn);
  void addAnyKeyPressedListener(ListenerArg<KeyList> fn);
  void addAnyKeyReleasedListener(ListenerArg<KeyList> fn);
  void addAnyGamepadPressedListener(ListenerArg<GamepadList> fn);
  void addAnyGamepadReleasedListener(ListenerArg<GamepadList> fn);
  void addMousePressedListener(ListenerArg<PlainList> fn);
  void addMouseReleasedListener(ListenerArg<PlainList> fn);
  void addMouseMovedListener(ListenerArg<PlainList> fn);
  void addMouseDraggedListener(ListenerArg<PlainList> fn);
  void addSwipeListener(ListenerArg<PlainList> fn);
  // Multi-touch does nothing on this platform.
  void addMultiTouchStartListener(ListenerArg<TouchList> fn);
  void addMultiTouchMoveListener(ListenerArg<TouchList> fn);
  void addMultiTouchEndListener(ListenerArg<TouchList> fn);
  void addSoundListener(models::Sound* sound, ListenerArg<PlainList> fn);
  void addSoundListener(int32_t channel, ListenerArg<PlainList> fn);
  void addFocusChangeListener(ListenerArg<BoolList> fn);
  void addPauseListener(ListenerArg<BoolList> fn);
  void addFullscreenListener(ListenerArg<PlainList> fn);
  void addGameScaleListener(ListenerArg<PlainList> fn);
  void addScreenSizeListener(ListenerArg<PlainList> fn);

  // ---- static state ----
  static Engine* engine;
  static constexpr int32_t FRONT = 0;
  static constexpr int32_t MIDDLE = 1;
  static constexpr int32_t BACK = 2;
  static constexpr int32_t CHANNELS = 32;
  static platform::Ref<models::Actor> lastCreatedActor;
  static platform::Ref<physics::KpJoint> lastCreatedJoint;
  static platform::Ref<models::Region> lastCreatedRegion;
  static platform::Ref<models::Terrain> lastCreatedTerrainRegion;
  // Mouse position (scene pixels) of the last press and release.
  static double mpx, mpy, mrx, mry;
  static physics::KpVec2 dummyVec;
  static bool imageApiAutoscale;
  // Scratch values of the image operations, overwritten by each call that uses them.
  static platform::Rectangle dummyRect;
  static platform::Point dummyPoint;
  static constexpr const char* BASE_64_ENCODINGS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  static constexpr const char* BASE_64_PADDING = "=";

  // The game reload's reset of the state above that belongs to one run.
  static void resetStatics();

  // ---- values and texts ----
  static bool sameAs(const platform::Value& one, const platform::Value& two);
  static bool sameAsAny(const platform::Value& value, const platform::Value& one, const platform::Value& two);
  static bool asBoolean(const platform::Value& value);
  static bool strCompare(const platform::Value& one, const platform::Value& two, int32_t whichWay);
  static bool strCompareBefore(const platform::Value& one, const platform::Value& two);
  static bool strCompareAfter(const platform::Value& one, const platform::Value& two);
  static double asNumber(const platform::Value& value);
  static bool hasValue(const platform::Value& value);
  static bool isPrimitive(const platform::Value& value);
  static platform::Value getDefaultValue(const platform::Value& value);

  // ---- regions ----
  static models::actor::Group* getGroupByName(const std::string& name);
  static models::Region* getLastCreatedRegion();
  static std::vector<models::Region*> getAllRegions();
  static models::Region* getRegion(int32_t regionID);
  static void removeRegion(int32_t regionID);
  static models::Region* createBoxRegion(double x, double y, double w, double h);
  static models::Region* createCircularRegion(double x, double y, double r);
  static bool isInRegion(models::Actor* actor, models::Region* region);
  static std::vector<models::Actor*> getActorsInRegion(models::Region* region);

  // ---- scene behaviours and messages ----
  static bool sceneHasBehavior(const std::string& behaviorName);
  static void enableBehaviorForScene(const std::string& behaviorName);
  static void disableBehaviorForScene(const std::string& behaviorName);
  static bool isBehaviorEnabledForScene(const std::string& behaviorName);
  static platform::Value getValueForScene(const std::string& behaviorName, const std::string& attributeName);
  static void setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                               const platform::Value& value);
  static platform::Value shoutToScene(const std::string& message, std::span<const platform::Value> args = {});
  static platform::Value sayToScene(const std::string& behaviorName, const std::string& message,
                                    std::span<const platform::Value> args = {});

  // ---- game attributes and timed tasks ----
  static void setGameAttribute(const std::string& name, const platform::Value& value);
  static platform::Value getGameAttribute(const std::string& name);
  // Times in milliseconds, truncated; the task is already in the engine's list on return.
  static std::shared_ptr<TimedTask> runLater(double delay, TimedTask::Callback toExecute, models::Actor* actor = nullptr);
  static std::shared_ptr<TimedTask> runPeriodically(double interval, TimedTask::Callback toExecute,
                                                    models::Actor* actor = nullptr);
  static int32_t getStepSize();

  // The scene's joint of the ID a value names (its whole number), or null.
  static physics::KpJoint* jointOf(const platform::Value& id);
  // The game model's scene of the ID a value names, or null.
  static models::Scene* sceneOf(const platform::Value& id);

  // ---- scenes, layers, camera and input ----
  static models::Scene* getScene();
  static int32_t getCurrentScene();
  static std::string getCurrentSceneName();
  // The first scene of that exact name; -1 (logged) when no scene has it.
  static int32_t getIDForScene(const std::string& sceneName);
  static int32_t getSceneWidth();
  static int32_t getSceneHeight();
  static int32_t getTileWidth();
  static int32_t getTileHeight();
  static void switchScene(int32_t sceneID, std::shared_ptr<graphics::transitions::Transition> leave = nullptr,
                          std::shared_ptr<graphics::transitions::Transition> enter = nullptr);
  static void reloadCurrentScene(std::shared_ptr<graphics::transitions::Transition> leave = nullptr,
                                 std::shared_ptr<graphics::transitions::Transition> enter = nullptr);
  // A null blend mode is the normal one.
  static void setBlendModeForLayer(models::scene::layers::RegularLayer* layer, std::optional<int32_t> blendMode);
  static void showTileLayer(models::scene::layers::RegularLayer* layer);
  static void hideTileLayer(models::scene::layers::RegularLayer* layer);
  static void fadeTileLayerTo(models::scene::layers::RegularLayer* layer, double value, double duration,
                              const utils::motion::CurveRef& easing = {});
  // Percent.
  static double getTileLayerOpacity(models::scene::layers::RegularLayer* layer);
  static void setDrawingLayer(models::scene::layers::RegularLayer* layer);
  static void setDrawingLayerToActorLayer(models::Actor* actor);
  static void setDrawingLayerToSceneLayer();
  static double getScreenX();
  static double getScreenY();
  static double getScreenXCenter();
  static double getScreenYCenter();
  static models::Actor* getCamera();
  static bool isKeyDown(const std::string& control);
  static bool isKeyPressed(const std::string& control);
  static bool isKeyReleased(const std::string& control);
  static bool isCtrlDown();
  static bool isShiftDown();
  static void simulateKeyPress(const std::string& control);
  static void simulateKeyRelease(const std::string& control);
  static bool isMouseDown();
  static bool isMousePressed();
  static bool isMouseReleased();
  static double getMouseX();
  static double getMouseY();
  static double getMouseWorldX();
  static double getMouseWorldY();
  static double getMousePressedX();
  static double getMousePressedY();
  static double getMouseReleasedX();
  static double getMouseReleasedY();
  static void showCursor();
  static void hideCursor();
  // The character of a code as UTF-8: empty below 32 and from 127 to 159, null from 256 on.
  static std::optional<std::string> charFromCharCode(int32_t code);

  // ---- transitions ----
  // Each makes a new transition, not started, for switchScene or reloadCurrentScene. Durations
  // in seconds; a missing colour is opaque black.
  using TransitionPtr = std::shared_ptr<graphics::transitions::Transition>;
  using SlidePtr = std::shared_ptr<graphics::transitions::SlideTransition>;
  static constexpr int64_t DEFAULT_TRANSITION_COLOR = 0xff000000;
  static TransitionPtr createFadeOut(double duration, std::optional<int64_t> color = std::nullopt);
  static TransitionPtr createFadeIn(double duration, std::optional<int64_t> color = std::nullopt);
  // Fades a picture of the whole game display out over the new scene.
  static TransitionPtr createCrossfadeTransition(double duration);
  static TransitionPtr createCircleOut(double duration, std::optional<int64_t> color = std::nullopt);
  static TransitionPtr createCircleIn(double duration, std::optional<int64_t> color = std::nullopt);
  // 50 bubbles.
  static TransitionPtr createBubblesOut(double duration, std::optional<int64_t> color = std::nullopt);
  static TransitionPtr createBubblesIn(double duration, std::optional<int64_t> color = std::nullopt);
  // 10 blinds.
  static TransitionPtr createBlindsOut(double duration, std::optional<int64_t> color = std::nullopt);
  static TransitionPtr createBlindsIn(double duration, std::optional<int64_t> color = std::nullopt);
  static TransitionPtr createRectangleOut(double duration, std::optional<int64_t> color = std::nullopt);
  static TransitionPtr createRectangleIn(double duration, std::optional<int64_t> color = std::nullopt);
  // Cells growing from 1 to 15 pixels, or shrinking from 15 to 1; the colour is not used.
  static TransitionPtr createPixelizeOut(double duration, std::optional<int64_t> color = std::nullopt);
  static TransitionPtr createPixelizeIn(double duration, std::optional<int64_t> color = std::nullopt);
  // direction: "up", "down", "left" or "right".
  static SlidePtr createSlideTransition(double duration, const std::string& direction);
  static SlidePtr createSlideUpTransition(double duration);
  static SlidePtr createSlideDownTransition(double duration);
  static SlidePtr createSlideLeftTransition(double duration);
  static SlidePtr createSlideRightTransition(double duration);

  // ---- actors and physics ----
  static models::Actor* getLastCreatedActor();
  // A new actor at the whole-number parts of x and y on the layer of that ID.
  static models::Actor* createActor(models::actor::ActorType* type, double x, double y, int32_t layerID);
  // A parked actor of the type revived (or a new one) on the layer of that order: FRONT,
  // MIDDLE or BACK. A null type is logged and gives null.
  static models::Actor* createRecycledActor(models::actor::ActorType* type, double x, double y, int32_t layerOrder);
  // The same on the given layer; a null type or layer is logged and gives null.
  static models::Actor* createRecycledActorOnLayer(models::actor::ActorType* type, double x, double y,
                                                   models::scene::layers::RegularLayer* layer);
  static void recycleActor(models::Actor* actor);
  // Queued: made when the next scene loads.
  static void createActorInNextScene(models::actor::ActorType* type, double x, double y, int32_t layerID);
  static models::actor::ActorType* getActorTypeByName(const std::string& name);
  static models::actor::ActorType* getActorType(int32_t ID);
  static std::vector<models::actor::ActorType*> getAllActorTypes();
  // The engine's live list for the type (not a copy), or a new empty list.
  static std::shared_ptr<std::vector<models::Actor*>> getActorsOfType(models::actor::ActorType* type);
  static models::Actor* getActor(int32_t ID);
  static models::actor::Group* getActorGroup(int32_t ID);
  static void setGravity(double x, double y);
  // The physics world's own gravity vector, or, without a world, dummyVec holding the
  // engine's gravity.
  static physics::KpVec2& getGravity();
  static void enableContinuousCollisions();
  static double toPhysicalUnits(double value);
  static double toPixelUnits(double value);
  // Marks the actor as a bullet (continuous collision); undone by makeActorPassThroughTerrain,
  // which switches the world's continuous collision off with the last bullet.
  static void makeActorNotPassThroughTerrain(models::Actor* actor);
  static void makeActorPassThroughTerrain(models::Actor* actor);

  // ---- screen, pause and other values ----
  static void startShakingScreen(double intensity = 0.05, double seconds = 0.5);
  static void stopShakingScreen();
  static void pause();
  static void unpause();
  // The game-wide flag only: no actor is paused and no pause listener runs.
  static void pauseAll();
  static void unpauseAll();
  static void toggleFullScreen();
  static int32_t getScreenWidth();
  static int32_t getScreenHeight();
  static int32_t getStageWidth();
  static int32_t getStageHeight();
  // The off-screen margins of the actor update test, each cut to a whole number.
  static void setOffscreenTolerance(double top, double left, double bottom, double right);
  static bool isTransitioning();
  static void setTimeScale(double scale);
  static int32_t getTopLayer();
  static int32_t getMiddleLayer();
  static int32_t getBottomLayer();
  static models::Font* getFont(int32_t ID);

  // ---- backgrounds and tiles ----
  // Clears the colour layer, then paints the colour, or the gradient from color to color2
  // (TRANSPARENT for either leaves it out: no colour, or a plain colour).
  static void setColorBackground(int32_t color, std::optional<int32_t> color2 = std::nullopt);
  // A null layer: every background layer of the scene.
  static void setScrollSpeedForBackground(models::scene::layers::RegularLayer* layer, double xSpeed, double ySpeed);
  // A background layer, or the scroll factors of an actor layer.
  static void setScrollFactorForLayer(models::scene::layers::RegularLayer* layer, double xFactor, double yFactor);
  static void changeBackground(models::scene::layers::RegularLayer* layer, const std::string& backgroundName);
  static void changeBackgroundImage(models::scene::layers::RegularLayer* layer,
                                    std::shared_ptr<platform::BitmapData> image);
  // A new background layer inserted at the order; an unknown name is logged and adds none.
  static void addBackground(const std::string& backgroundName, const std::string& layerName, int32_t order);
  static void addBackgroundFromImage(std::shared_ptr<platform::BitmapData> image, bool repeats,
                                     const std::string& layerName, int32_t order);
  // A new actor layer with an empty tile layer of the scene's size, inserted at the order.
  static void addTileLayer(const std::string& layerName, int32_t order);

  // Cells are (row, column) from the top left; a layer that is no actor layer has no tiles.
  static models::scene::TileLayer* getTileLayerAt(models::scene::layers::RegularLayer* layer);
  // -1 when the name is no tileset.
  static int32_t getTilesetIDByName(const std::string& name);
  // Places the tile and its collision: a dynamic tile with the physics engine, the layer's
  // grid cell without it. An unknown tileset is logged and changes nothing.
  static void setTileAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer, int32_t tilesetID,
                        int32_t tileID);
  // Empties the cell and takes its collision away; an empty cell is left alone.
  static void removeTileAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  // An invisible stationary "Terrain" actor filed in the engine's dynamic tiles under
  // "ID-x-y-layerID"; one already filed there leaves the world first. A null shape is logged.
  static void createDynamicTile(std::shared_ptr<physics::KpShape> shape, double x, double y, int32_t layerID,
                                double width, double height);
  static models::scene::Tile* getTileAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  static bool tileExistsAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  // A null layer: a solid tile there on any actor layer.
  static bool tileCollisionAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  // The column (axis 0) or row (any other axis) of a scene coordinate.
  static int32_t getTilePosition(std::optional<int32_t> axis, double value);
  static int32_t getTileIDAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  static int32_t getTileColIDAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  static std::string getTileDataAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  static int32_t getTilesetIDAt(int32_t row, int32_t col, models::scene::layers::RegularLayer* layer);
  // The solid tile that a collision with a tile touched at the point; a point on a cell
  // border counts for the cell on the far side of the normal.
  static models::scene::Tile* getTileForCollision(models::actor::Collision* collision,
                                                  models::actor::CollisionPoint* point);
  static std::string getTileDataForCollision(models::actor::Collision* collision,
                                             models::actor::CollisionPoint* point);

  // ---- sounds (channels 0 to 31) ----
  static void mute();
  static void unmute();
  static models::Sound* getSound(int32_t ID);
  static models::Sound* getSoundByName(const std::string& name);
  // Once or looping on the first free channel.
  static void playSound(models::Sound* sound);
  static void loopSound(models::Sound* sound);
  static void playSoundOnChannel(models::Sound* sound, int32_t channel);
  static void loopSoundOnChannel(models::Sound* sound, int32_t channel);
  static void stopSoundOnChannel(int32_t channel);
  static void pauseSoundOnChannel(int32_t channel);
  static void resumeSoundOnChannel(int32_t channel);
  static void setVolumeForChannel(double volume, int32_t channel);
  static void setPanningForChannel(double pan, int32_t channel);
  static void stopAllSounds();
  static void setVolumeForAllSounds(double volume);
  static void fadeInSoundOnChannel(int32_t channel, double seconds);
  static void fadeOutSoundOnChannel(int32_t channel, double seconds);
  static void fadeSoundOnChannel(int32_t channel, double seconds, double percent);
  static void fadeInForAllSounds(double seconds);
  static void fadeOutForAllSounds(double seconds);
  static void fadeForAllSounds(double seconds, double percent);
  // Milliseconds; 0 for a channel outside 0 to 31 or without a sound.
  static double getPositionForChannel(int32_t channel);
  static void setPositionForChannel(int32_t channel, double position);
  static double getSoundLengthForChannel(int32_t channel);
  static double getSoundLength(models::Sound* sound);

  // ---- save data, random numbers and atlases ----
  using FlushCallback = std::function<void(bool)>;
  // Every game attribute that is data (no actors or other engine objects) into the named
  // store, then a flush on the store's writer; the callback hears whether the store was
  // written, on the main thread in a later frame, and not at all once the scene has ended.
  static void saveGame(const std::string& fileName, FlushCallback onComplete = nullptr);
  // The store's fields into the game attributes: only attributes the game model knows, and
  // only values of the attribute's own kind. The callback hears false when the store was
  // never written or could not be read.
  static void loadGame(const std::string& fileName, FlushCallback onComplete = nullptr);
  static void saveData(const std::string& fileName, const std::string& key, const platform::Value& value,
                       FlushCallback onComplete = nullptr);
  static platform::Value loadData(const std::string& fileName, const std::string& key,
                                  FlushCallback onComplete = nullptr);
  static bool checkData(const std::string& fileName, const std::string& key);
  static double randomFloat();
  static double randomFloatBetween(double a, double b);
  static int32_t randomInt(int32_t a, int32_t b);
  static void loadAtlas(int32_t atlasID);
  static void unloadAtlas(int32_t atlasID);
  static bool atlasIsLoaded(int32_t atlasID);

  // ---- links ----
  // Opens an http or https address in the desktop's browser; other addresses are refused.
  static void openURLInBrowser(const std::string& url);
  // Opens the share page of the social service with the message, a space and the address.
  static void simpleTweet(const std::string& message, const std::string& url);
  // The share page that simpleTweet opens, the escaped text appended.
  static constexpr const char* TWEET_ADDRESS = "https://twitter.com/intent/tweet?text=";

  // ---- web requests ----
  // Hears the end of a request: an event of type "complete" (the body in the loader's data())
  // or "ioError" (the reason in its error(), a timeout included); the target is the
  // platform::UrlLoader. Answers that arrive after the scene of the request has ended are
  // dropped, since the scripts that asked are gone.
  using URLHandler = std::function<void(platform::Event& event)>;
  // The time limit of each request, in milliseconds.
  static int32_t urlTimeoutMs;
  // Loads an http or https address with GET in the background; other addresses are refused
  // with a log line. A null handler is defaultURLHandler.
  static void visitURL(const std::string& url, URLHandler onComplete = nullptr);
  // The same with POST; `data` holds URL variables ("a=1&b=2", URL-encoded) for the body.
  static void postToURL(const std::string& url, const std::optional<std::string>& data = std::nullopt,
                        URLHandler onComplete = nullptr);
  // Logs "Visited URL: " and the start of the body (or the failure).
  static void defaultURLHandler(platform::Event& event);
  // The most of a body that defaultURLHandler logs, in bytes.
  static constexpr std::size_t LOGGED_BODY_BYTES = 200;

  // ---- text and program ----
  // Every character above 127 as "~x" and at least four upper-case hexadecimal digits.
  static std::string convertToPseudoUnicode(const std::string& text);
  static std::string gameURL();
  [[noreturn]] static void exitGame();
  static void enableDebugDrawing();
  static void disableDebugDrawing();

  // ---- colour filters ----
  using Filter = std::shared_ptr<platform::ColorMatrixFilter>;
  static Filter createGrayscaleFilter();
  static Filter createSepiaFilter();
  static Filter createNegativeFilter();
  static Filter createTintFilter(int32_t color, double amount = 1);
  static Filter createHueFilter(double degrees);
  static Filter createSaturationFilter(double percent);
  static Filter createBrightnessFilter(double percent);

  // ---- outside services: nothing on this platform, fixed answers ----
  static void newgroundsShowAd();
  static void newgroundsSetMedalPosition(int32_t x, int32_t y);
  static void newgroundsUnlockMedal(const std::string& medalName);
  static void newgroundsSubmitScore(const std::string& boardName, double value);
  static void newgroundsShowScore(const std::string& boardName);
  static void newgroundsHelper(const platform::Value& event);
  static void kongregateInitAPI();
  static void kongregateSubmitStat(const std::string& name, double stat);
  static bool kongregateIsGuest();
  static std::string kongregateGetUsername();
  static int32_t kongregateGetUserID();
  static void initGooglePlayGames();
  static void stopGooglePlayGames();
  static bool getGPGConnectionInfo(int32_t info);
  static void showGPGAchievements();
  static void showGPGLeaderboards();
  static void showGPGLeaderboard(const std::string& id);
  static void showGPGQuests();
  static void unlockGPGAchievement(const std::string& id);
  static void incrementGPGAchievement(const std::string& id, int32_t amount);
  static void submitGPGScore(const std::string& id, int32_t score);
  static void updateGPGEvent(const std::string& id, int32_t amount);
  static platform::ListPtr getCompletedGPGQuests();
  static void gameCenterInitialize();
  static bool gameCenterIsAuthenticated();
  static std::string gameCenterGetPlayerName();
  static std::string gameCenterGetPlayerID();
  static void gameCenterShowLeaderboard(const std::string& categoryID);
  static void gameCenterShowAchievements();
  static void gameCenterSubmitScore(double score, const std::string& categoryID);
  static void gameCenterSubmitAchievement(const std::string& achievementID, double percent);
  static void gameCenterResetAchievements();
  static void gameCenterShowBanner(const std::string& title, const std::string& message);
  static void showAlert(const std::string& title, const std::string& message);
  static void vibrate(double time);
  static void showKeyboard();
  static void hideKeyboard();
  static void setKeyboardText(const std::string& text);
  static void setIconBadgeNumber(int32_t number);

  // ---- images ----
  // Pixel arguments are logical units scaled by Engine::SCALE (truncated) while
  // imageApiAutoscale is on; positions of script images are always logical.
  using Picture = std::shared_ptr<platform::BitmapData>;
  using PictureCallback = std::function<void(Picture)>;
  // Fully transparent.
  static Picture newImage(int32_t width, int32_t height);
  // The whole stage, in window pixels, over opaque white.
  static Picture captureScreenshot();
  // The picture the actor's animation shows now (not a copy); null without one.
  static Picture getImageForActor(models::Actor* actor);
  // "assets/data/" + filename, not cached; null (logged) for a name that would leave the
  // data folder, null for a missing image.
  static Picture getExternalImage(const std::string& filename);
  // An http or https address, or an asset path; onComplete later hears the picture, or null
  // when the load fails.
  static void loadImageFromURL(const std::string& url, PictureCallback onComplete);
  // A copy of the rectangle over opaque white; a 1 x 1 opaque white picture for unusable
  // arguments.
  static Picture getSubImage(const Picture& img, int32_t x, int32_t y, int32_t width, int32_t height);
  // A new picture of the scaled size; the ratios are not scaled. Null without a picture.
  static Picture resizeImage(const Picture& img, double xScale = 1, double yScale = 1, bool smoothing = true);

  // x, y logical; pos 2 puts the image behind the actor's animation (or below a layer's
  // tiles and actors). An image leaves the list of the owner it had before.
  static void attachImageToActor(graphics::BitmapWrapper* img, models::Actor* actor, int32_t x, int32_t y,
                                 int32_t pos = 1);
  static void attachImageToHUD(graphics::BitmapWrapper* img, int32_t x, int32_t y);
  static void attachImageToLayer(graphics::BitmapWrapper* img, models::scene::Layer* layer, int32_t x, int32_t y,
                                 int32_t pos = 1);
  // Out of its owner's list and its parent; it can be attached again.
  static void removeImage(graphics::BitmapWrapper* img);
  static void setOrderForImage(graphics::BitmapWrapper* img, int32_t order);
  // -1 without an image or a parent.
  static int32_t getOrderForImage(graphics::BitmapWrapper* img);
  static void bringImageBack(graphics::BitmapWrapper* img);
  static void bringImageForward(graphics::BitmapWrapper* img);
  static void bringImageToBack(graphics::BitmapWrapper* img);
  static void bringImagetoFront(graphics::BitmapWrapper* img);
  static void setXForImage(graphics::BitmapWrapper* img, double x);
  static void setYForImage(graphics::BitmapWrapper* img, double y);
  static void setOriginForImage(graphics::BitmapWrapper* img, double x, double y);
  static void setFilterForImage(graphics::BitmapWrapper* img, const Filter& filter);
  static void clearFiltersForImage(graphics::BitmapWrapper* img);

  // A null blend mode draws normally; the normal mode copies with alpha merging.
  static void drawImageOnImage(const Picture& source, const Picture& dest, int32_t x, int32_t y,
                               std::optional<int32_t> blendMode);
  // In the font's own colours, at its scale and letter spacing.
  static void drawTextOnImage(const Picture& img, const std::string& text, int32_t x, int32_t y, models::Font* font);
  static void clearImagePartially(const Picture& img, int32_t x, int32_t y, int32_t width, int32_t height);
  static void clearImage(const Picture& img);
  // Transparent where the mask is opaque.
  static void clearImageUsingMask(const Picture& dest, const Picture& mask, int32_t x, int32_t y);
  // The mask's alpha channel into dest's.
  static void retainImageUsingMask(const Picture& dest, const Picture& mask, int32_t x, int32_t y);
  // Made opaque; no colour is opaque black.
  static void fillImage(const Picture& img, std::optional<int32_t> color = std::nullopt);
  static void filterImage(const Picture& img, const Filter& filter);
  // The whole block of pixels the logical point covers, made opaque.
  static void imageSetPixel(const Picture& img, int32_t x, int32_t y, int32_t color);
  // 0xRRGGBB; 0 without a picture.
  static int32_t imageGetPixel(const Picture& img, int32_t x, int32_t y);
  // Only fully opaque pixels of exactly orgColor change.
  static void imageSwapColor(const Picture& img, int32_t orgColor, int32_t newColor);
  static void flipImageHorizontal(const Picture& img);
  static void flipImageVertical(const Picture& img);

  // Tweens of script images: seconds (default 1), null easing linear.
  static void fadeImageTo(graphics::BitmapWrapper* img, double value, double duration = 1,
                          const utils::motion::CurveRef& easing = {});
  static void growImageTo(graphics::BitmapWrapper* img, double scaleX = 1, double scaleY = 1, double duration = 1,
                          const utils::motion::CurveRef& easing = {});
  static void spinImageTo(graphics::BitmapWrapper* img, double angle, double duration = 1,
                          const utils::motion::CurveRef& easing = {});
  static void spinImageBy(graphics::BitmapWrapper* img, double angle, double duration = 1,
                          const utils::motion::CurveRef& easing = {});
  static void moveImageTo(graphics::BitmapWrapper* img, double x, double y, double duration = 1,
                          const utils::motion::CurveRef& easing = {});
  static void moveImageBy(graphics::BitmapWrapper* img, double x, double y, double duration = 1,
                          const utils::motion::CurveRef& easing = {});

  // Text form: width ";" height ";" Base64 of the A, R, G, B bytes. Empty without a picture.
  static std::string imageToText(const Picture& img);
  // Null (logged) for a text whose fields are missing or unreadable, whose sizes are out of
  // range or whose bytes do not match them.
  static Picture imageFromText(const std::string& text);
  static std::string toBase64(std::span<const uint8_t> bytes);
  // Empty (logged) for a text with a letter outside the alphabet.
  static std::vector<uint8_t> fromBase64(const std::string& text);
  // The largest picture imageFromText makes, in pixels.
  static constexpr int64_t MAX_TEXT_IMAGE_PIXELS = 4096 * 4096;

  // ---- for the class tables ----
  // Enters display name -> member name in the name table of the class `cls`.
  static void addDisplayName(std::type_index cls, std::string_view displayName, std::string_view memberName);

 protected:
  // Adds the name table of the class `cls` to the script's (KETTRIN_SCRIPT's constructor).
  void fillNameMap(std::type_index cls);
  // Records a registration on the script's own actor, so that the actor's death takes it
  // out of the list again; nothing for a scene script.
  virtual void recordListener(const std::shared_ptr<platform::ListenerListBase>& list, const std::shared_ptr<void>& fn);
  // The script's own actor, null for a scene script.
  virtual models::Actor* ownActor() const { return nullptr; }
  // Records a task that the script's own code made (see KETTRIN_OWN_TASKS); the script's
  // end ends those still pending, as they run the script's code.
  std::shared_ptr<TimedTask> ownTask(std::shared_ptr<TimedTask> task);

 private:
  // Appends fn to the list and records it on the script's own actor, and on the script.
  template <class L>
  void join(const std::shared_ptr<L>& list, const typename L::Callback& fn) {
    list->add(fn);
    recordListener(list, fn);
    recordJoined(list, fn);
  }
  void recordJoined(std::weak_ptr<platform::ListenerListBase> list, std::weak_ptr<const void> fn);
  // Every registration on a list the script does not own: a script destroyed while the list
  // lives (one made by name and dropped, or replaced in its behaviour) takes its callbacks out
  // of it, as they refer to the script. Ended registrations and tasks are let go before either
  // record grows; a script destroyed hands the storage of both on to the next script made (a
  // revived actor's behaviour makes its script again and registers as the last one did).
  script_records::Joined joined_;
  script_records::Tasks tasks_;
  // "Error in <classname>: ..." for a registration that names no actor or region.
  void logNullTarget(const char* what) const;
};

// In the bases of the game's scripts: runLater and runPeriodically called from a script's own
// code (with a callable of its own) record the task on the script, which ends it when the
// script is destroyed (one made by name and dropped, or replaced in its behaviour), since the
// task runs the script's code. Called as Script::runLater, or with a TimedTask::Callback, the
// static operations run as they are.
#define KETTRIN_OWN_TASKS                                                                                         \
  using Script::runLater;                                                                                         \
  using Script::runPeriodically;                                                                                  \
  template <class F>                                                                                              \
    requires(std::is_constructible_v<TimedTask::Callback, F> && !std::is_same_v<std::decay_t<F>, TimedTask::Callback>) \
  std::shared_ptr<TimedTask> runLater(double delay, F&& toExecute, models::Actor* actor = nullptr) {               \
    return ownTask(Script::runLater(delay, TimedTask::Callback(std::forward<F>(toExecute)), actor));               \
  }                                                                                                               \
  template <class F>                                                                                              \
    requires(std::is_constructible_v<TimedTask::Callback, F> && !std::is_same_v<std::decay_t<F>, TimedTask::Callback>) \
  std::shared_ptr<TimedTask> runPeriodically(double interval, F&& toExecute, models::Actor* actor = nullptr) {      \
    return ownTask(Script::runPeriodically(interval, TimedTask::Callback(std::forward<F>(toExecute)), actor));     \
  }

// The class that a ClassBuilder describes.
template <class B>
struct BuiltClassOf;
template <class C>
struct BuiltClassOf<platform::ClassBuilder<C>> {
  using type = C;
};
template <class B>
using BuiltClass = typename BuiltClassOf<std::remove_cvref_t<B>>::type;

// An attribute member: reachable by name and entered in the class's name table.
template <class C, class T, class Owner>
void attribute(platform::ClassBuilder<C>& c, std::string_view displayName, std::string_view memberName, T Owner::*member) {
  c.field(memberName, member);
  Script::addDisplayName(std::type_index(typeid(C)), displayName, memberName);
}

// A joint attribute member: the runtime hands it the joint's ID, which the member's setter
// turns into the scene's joint of that ID. The member reads as null once the joint is gone.
template <class C, class Owner>
void jointAttribute(platform::ClassBuilder<C>& c, std::string_view displayName, std::string_view memberName,
                    platform::Ref<physics::KpJoint> Owner::*member) {
  c.property(
      memberName, [](const C&) { return platform::Value(); },
      [member](C& script, const platform::Value& v) { script.*member = Script::jointOf(v); }, "joint");
  Script::addDisplayName(std::type_index(typeid(C)), displayName, memberName);
}

// A scene attribute member: the runtime hands it the scene's ID, which the member's setter
// turns into the game model's scene of that ID.
template <class C, class Owner>
void sceneAttribute(platform::ClassBuilder<C>& c, std::string_view displayName, std::string_view memberName,
                    platform::Ref<models::Scene> Owner::*member) {
  c.property(
      memberName, [](const C&) { return platform::Value(); },
      [member](C& script, const platform::Value& v) { script.*member = Script::sceneOf(v); }, "scene");
  Script::addDisplayName(std::type_index(typeid(C)), displayName, memberName);
}

}  // namespace kettrin::behavior

// In a game script's class body (on ActorScript or SceneScript): the reflection table and
// the constructor the runtime creates it with. Leaves the access at public.
#define KETTRIN_SCRIPT(Class, Base)                                                            \
  KETTRIN_REFLECTED(Class)                                                                     \
  explicit Class(std::span<const ::platform::Value> args) : Base(::kettrin::behavior::ScriptArgs{args}) { \
    fillNameMap(std::type_index(typeid(Class)));                                               \
  }

// In a KETTRIN_REGISTER block: an attribute member with its display name.
#define KETTRIN_ATTRIBUTE(displayName, member) \
  ::kettrin::behavior::attribute(c, displayName, #member, &::kettrin::behavior::BuiltClass<decltype(c)>::member)

// In a KETTRIN_REGISTER block: a joint attribute member (platform::Ref<physics::KpJoint>).
#define KETTRIN_JOINT_ATTRIBUTE(displayName, member) \
  ::kettrin::behavior::jointAttribute(c, displayName, #member, &::kettrin::behavior::BuiltClass<decltype(c)>::member)

// In a KETTRIN_REGISTER block: a scene attribute member (platform::Ref<models::Scene>).
#define KETTRIN_SCENE_ATTRIBUTE(displayName, member) \
  ::kettrin::behavior::sceneAttribute(c, displayName, #member, &::kettrin::behavior::BuiltClass<decltype(c)>::member)

// In a KETTRIN_REGISTER block: a member function called by name (messages, custom events).
#define KETTRIN_MEMBER(member) c.method(#member, &::kettrin::behavior::BuiltClass<decltype(c)>::member)
