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
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/behavior/Listeners.h"
#include "engine/behavior/TimedTask.h"
#include "physics/common/math/KpVec2.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace platform {
class ColorMatrixFilter;
}

namespace physics {
class KpFixture;
class KpJoint;
}  // namespace physics

namespace kettrin {
class Engine;
namespace graphics::transitions {
class Transition;
}
namespace models::scene::layers {
class RegularLayer;
}
namespace utils::motion {
class TweenFloat;
class EasingFunction;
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

  // ---- overridable operations ----
  // A message that names no member of the script (empty here).
  virtual void forwardMessage(const std::string& msg);
  // The start code, which registers the script's listeners (empty here).
  virtual void init();
  // Disables the behaviour that owns the script, in the scene's manager.
  virtual void disableThisBehavior();

  // ---- instance state ----
  using PropertyListenersPtr = std::shared_ptr<PropertyListeners>;

  // The behaviour that owns the script; set right after creation.
  Behavior* wrapper = nullptr;
  // Property-change callbacks by property name.
  std::map<std::string, PropertyListenersPtr, std::less<>> propertyChangeListeners;
  // For a callback registered under two names, the two lists that hold it.
  std::unordered_map<const void*, std::vector<PropertyListenersPtr>> equalityPairs;
  // True from the first property-change registration on; propertyChanged does nothing before.
  bool checkProperties = false;
  // Attribute display name -> member name; filled from the class's KETTRIN_ATTRIBUTE table.
  std::map<std::string, std::string, std::less<>> nameMap;
  // The tween of each member animated by tweenNumber, by member name.
  std::map<std::string, std::unique_ptr<utils::motion::TweenFloat>, std::less<>> attributeTweens;
  // True once init() has returned without an error.
  bool scriptInit = false;

  // ---- names and property changes ----
  std::string toInternalName(const std::string& displayName) const;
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
                   const utils::motion::EasingFunction* easing = nullptr);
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
  static physics::KpJoint* lastCreatedJoint;
  static platform::Ref<models::Region> lastCreatedRegion;
  static platform::Ref<models::Terrain> lastCreatedTerrainRegion;
  // Mouse position (scene pixels) of the last press and release.
  static double mpx, mpy, mrx, mry;
  static physics::KpVec2 dummyVec;
  static bool imageApiAutoscale;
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
                              const utils::motion::EasingFunction* easing = nullptr);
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

  // ---- actors and physics ----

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
  // store, then a flush; the callback hears whether the store was written.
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

  // ---- for the class tables ----
  // Enters display name -> member name in the name table of the class `cls`.
  static void addDisplayName(std::type_index cls, std::string displayName, std::string memberName);

 protected:
  // Copies the name table of the class `cls` into nameMap (KETTRIN_SCRIPT's constructor).
  void fillNameMap(std::type_index cls);
  // Records a registration on the script's own actor, so that the actor's death takes it
  // out of the list again; nothing for a scene script.
  virtual void recordListener(const std::shared_ptr<platform::ListenerListBase>& list, const std::shared_ptr<void>& fn);
  // The script's own actor, null for a scene script.
  virtual models::Actor* ownActor() const { return nullptr; }

 private:
  // Appends fn to the list and records it on the script's own actor.
  template <class L>
  void join(const std::shared_ptr<L>& list, const typename L::Callback& fn) {
    list->add(fn);
    recordListener(list, fn);
  }
  // "Error in <classname>: ..." for a registration that names no actor or region.
  void logNullTarget(const char* what) const;
};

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
void attribute(platform::ClassBuilder<C>& c, std::string displayName, std::string memberName, T Owner::*member) {
  c.field(memberName, member);
  Script::addDisplayName(std::type_index(typeid(C)), std::move(displayName), std::move(memberName));
}

// A joint attribute member: the runtime hands it the joint's ID, which the member's setter
// turns into the scene's joint of that ID.
template <class C, class Owner>
void jointAttribute(platform::ClassBuilder<C>& c, std::string displayName, std::string memberName,
                    physics::KpJoint* Owner::*member) {
  c.property(
      memberName, [](const C&) { return platform::Value(); },
      [member](C& script, const platform::Value& v) { script.*member = Script::jointOf(v); }, "joint");
  Script::addDisplayName(std::type_index(typeid(C)), std::move(displayName), std::move(memberName));
}

// A scene attribute member (models::Scene*): the runtime hands it the scene's ID, which the
// member's setter turns into the game model's scene of that ID.
template <class C, class Owner>
void sceneAttribute(platform::ClassBuilder<C>& c, std::string displayName, std::string memberName,
                    models::Scene* Owner::*member) {
  c.property(
      memberName, [](const C&) { return platform::Value(); },
      [member](C& script, const platform::Value& v) { script.*member = Script::sceneOf(v); }, "scene");
  Script::addDisplayName(std::type_index(typeid(C)), std::move(displayName), std::move(memberName));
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

// In a KETTRIN_REGISTER block: a joint attribute member (physics::KpJoint*).
#define KETTRIN_JOINT_ATTRIBUTE(displayName, member) \
  ::kettrin::behavior::jointAttribute(c, displayName, #member, &::kettrin::behavior::BuiltClass<decltype(c)>::member)

// In a KETTRIN_REGISTER block: a scene attribute member (models::Scene*).
#define KETTRIN_SCENE_ATTRIBUTE(displayName, member) \
  ::kettrin::behavior::sceneAttribute(c, displayName, #member, &::kettrin::behavior::BuiltClass<decltype(c)>::member)

// In a KETTRIN_REGISTER block: a member function called by name (messages, custom events).
#define KETTRIN_MEMBER(member) c.method(#member, &::kettrin::behavior::BuiltClass<decltype(c)>::member)
