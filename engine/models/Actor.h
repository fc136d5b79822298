#pragma once
// The live game object of a scene: a display sprite that carries a physics body or a
// collision mask, its animations, tweens, behaviours, listener lists and collision state.
// Region and Terrain derive from it.
//
// The members stand in the order the scripting interface knows them. The implementation is
// split by concern: Actor.cpp (construction, body set-up, statics), ActorUpdate.cpp,
// ActorAnimation.cpp, ActorContacts.cpp, ActorMotion.cpp, ActorSimpleCollision.cpp,
// ActorTweens.cpp, ActorDrawing.cpp, ActorMessages.cpp, ActorLife.cpp, ActorShapes.cpp.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/models/PhysicsMode.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/IntHashTable.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpActor.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/runtime/ListenerList.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/OrderedMap.h"
#include "platform/runtime/Value.h"

namespace platform {
class BitmapData;
}
namespace physics {
class KpBody;
class KpBodyDef;
class KpContact;
class KpFixture;
class KpFixtureDef;
struct KpMassData;
class KpShape;
struct KpWorldManifold;
}  // namespace physics
namespace kettrin {
class Engine;
}
namespace kettrin::utils::motion {
class EasingFunction;
}
namespace kettrin::graphics {
class BitmapAnimation;
class BitmapWrapper;
class G;
}  // namespace kettrin::graphics
namespace kettrin::graphics::fonts {
class Label;
}
namespace kettrin::behavior {
class Behavior;
class BehaviorInstance;
class BehaviorManager;
}  // namespace kettrin::behavior
namespace kettrin::models::actor {
class ActorTweenProperties;
class ActorType;
class Animation;
class Group;
class Sprite;
}  // namespace kettrin::models::actor
namespace kettrin::models::scene {
class Layer;
}
namespace kettrin::models::collision {
class Hitbox;
class Mask;
class Masklist;
}  // namespace kettrin::models::collision

namespace kettrin::models {

class Actor;

// The listener lists of an actor; each callback gets the values and then the list.
using CreatedListeners = platform::ListenerList<>;
using UpdatedListeners = platform::ListenerList<double>;
// The drawing context, then x and y (always 0, 0): the same list type as the scene's.
using DrawingListeners = platform::ListenerList<graphics::G&, int32_t, int32_t>;
using KilledListeners = platform::ListenerList<>;
using MouseOverListeners = platform::ListenerList<int32_t>;
// Entered screen, left screen, entered scene, left scene.
using ActorPositionListeners = platform::ListenerList<bool, bool, bool, bool>;
// A listener may keep its record; a kept record is never reused. The same list type as the
// scene's collision lists.
using CollisionListeners = platform::ListenerList<actor::CollisionPtr>;

// Behaviour placements by behaviour ID in decimal text.
using BehaviorValues = platform::OrderedMap<std::shared_ptr<behavior::BehaviorInstance>>;
using BehaviorValuesPtr = std::shared_ptr<BehaviorValues>;

// The shape argument of the constructor: nothing, one physics shape, a list of physics
// shapes, or a collision mask.
using ShapeList = std::vector<std::shared_ptr<physics::KpShape>>;
using ActorShape =
    std::variant<std::monostate, std::shared_ptr<physics::KpShape>, ShapeList, std::shared_ptr<collision::Mask>>;

// The collision shape kept per animation: fixture definitions (shared with the actor type)
// for a body, or a mask list in the simple modes.
struct AnimationShape {
  std::vector<const physics::KpFixtureDef*> fixtures;
  std::shared_ptr<collision::Masklist> masks;
};

class Actor : public platform::Sprite, public platform::Reflected, public physics::KpActor {
  KETTRIN_REFLECTED(Actor)
 public:
  // Which class is being built; the base construction steps differ for regions and terrain.
  enum class ActorKind { Actor, Region, Terrain };

  static constexpr int32_t GROUP_OFFSET = 1000000;
  // The key of a group in the keyed listener lists: its ID + GROUP_OFFSET, with Int wrap (a
  // group ID may be any Int written by name).
  static constexpr int32_t groupKey(int32_t groupID) { return platform::wrap32(int64_t{groupID} + GROUP_OFFSET); }

  // --- members, in declaration order ---
  Engine* engine = nullptr;                               // 1
  double createTime = 0;                                  // 2
  int32_t ID = 0;                                         // 3
  int32_t groupID = 0;                                    // 4
  scene::Layer* cachedLayer = nullptr;                    // 5
  scene::Layer* layer = nullptr;                          // 6
  int32_t typeID = -1;                                    // 7
  actor::ActorType* type = nullptr;                       // 8
  bool recycled = false;                                  // 9
  bool paused = false;                                    // 10
  bool isRegion = false;                                  // 11
  bool isTerrainRegion = false;                           // 12
  bool isTerrain = false;                                 // 13
  bool destroyed = false;                                 // 14
  bool drawActor = true;                                  // 15
  bool isHUD = false;                                     // 16
  bool alwaysSimulate = false;                            // 17
  bool isCamera = false;                                  // 18
  bool killLeaveScreen = false;                           // 19
  int32_t physicsMode = PhysicsMode::NORMAL_PHYSICS;      // 20
  bool autoScale = true;                                  // 21
  bool dead = false;                                      // 22
  bool dying = false;                                     // 23
  bool fixedRotation = false;                             // 24
  bool ignoreGravity = false;                             // 25
  bool defaultGravity = false;                            // 26
  bool collidable = true;                                 // 27
  bool solid = true;                                      // 28
  bool resetOrigin = true;                                // 29
  double realX = 0;                                       // 30
  double realY = 0;                                       // 31
  double realAngle = 0;                                   // 32
  double realScaleX = 1;                                  // 33
  double realScaleY = 1;                                  // 34
  double lastX = -1000;                                   // 35
  double lastY = -1000;                                   // 36
  double lastAngle = 0;                                   // 37
  platform::Point lastScale{1, 1};                        // 38
  double colX = 0;                                        // 39
  double colY = 0;                                        // 40
  double xSpeed = 0;                                      // 41
  double ySpeed = 0;                                      // 42
  double rSpeed = 0;                                      // 43
  bool continuousCollision = false;                       // 44
  std::unique_ptr<actor::ActorTweenProperties> tweenProps;  // 45
  double cacheWidth = 0;                                  // 46
  double cacheHeight = 0;                                 // 47
  graphics::BitmapAnimation* currAnimation = nullptr;     // 48
  std::string currAnimationName;                          // 49
  // The animation, shape and origin tables are held in the actor (none after destroy).
  std::optional<platform::OrderedMap<std::shared_ptr<graphics::BitmapAnimation>>> animationMap;  // 50
  std::shared_ptr<platform::FilterList> bitmapFilters;    // 51
  actor::Sprite* sprite = nullptr;                        // 52
  std::optional<platform::OrderedMap<AnimationShape>> shapeMap;  // 53
  std::optional<platform::OrderedMap<physics::KpVec2>> originMap;  // 54
  std::optional<std::string> defaultAnim;                 // 55
  platform::Point currOrigin;                             // 56
  platform::Point currOffset;                             // 57
  // Attached images and the label keep a pointer to it as their parent anchor.
  platform::Point cacheAnchor;                            // 58
  std::optional<platform::Transform> transformObj;        // 59
  platform::Point transformPoint;                         // 60
  platform::Matrix transformMatrix;                       // 61
  bool updateMatrix = true;                               // 62
  platform::Matrix drawMatrix;                            // 63
  graphics::fonts::Label* label = nullptr;                // 64
  // Handles, so that an image a script destroyed while attached reads as null.
  std::vector<platform::Ref<graphics::BitmapWrapper>> attachedImages;   // 65
  bool smoothMove = false;                                // 66
  bool firstMove = false;                                 // 67
  bool snapOnSet = false;                                 // 68
  double drawX = 0;                                       // 69
  double drawY = 0;                                       // 70
  double moveMultiplier = 0.33;                           // 71
  double moveXDistance = 0;                               // 72
  double moveYDistance = 0;                               // 73
  double minMove = 3;                                     // 74
  double maxMove = 99999;                                 // 75
  std::unique_ptr<behavior::BehaviorManager> behaviors;   // 76
  platform::MapPtr registry;                              // 77
  // Index in allListenerReferences -> the callbacks recorded for that list. Both are made at
  // the first registration and dropped by destroy.
  std::unique_ptr<std::map<int32_t, std::vector<std::shared_ptr<const void>>>> allListeners;  // 78
  std::unique_ptr<std::vector<std::shared_ptr<platform::ListenerListBase>>> allListenerReferences;  // 79
  std::shared_ptr<CreatedListeners> whenCreatedListeners;    // 80
  std::shared_ptr<UpdatedListeners> whenUpdatedListeners;    // 81
  std::shared_ptr<DrawingListeners> whenDrawingListeners;    // 82
  std::shared_ptr<KilledListeners> whenKilledListeners;      // 83
  std::shared_ptr<MouseOverListeners> mouseOverListeners;    // 84
  std::shared_ptr<ActorPositionListeners> positionListeners;      // 85
  std::shared_ptr<CollisionListeners> collisionListeners;    // 86
  int32_t positionListenerCount = 0;                      // 87
  int32_t collisionListenerCount = 0;                     // 88
  int32_t mouseState = 0;                                 // 89
  bool lastScreenState = false;                           // 90
  bool lastSceneState = false;                            // 91
  bool isOnScreenCache = false;                           // 92
  physics::KpBody* body = nullptr;                        // 93
  // The actor's own copy of the definition it was built from.
  std::unique_ptr<physics::KpBodyDef> bodyDef;            // 94
  std::unique_ptr<physics::KpMassData> md;                // 95
  std::unique_ptr<platform::Point> bodyScale;             // 96
  bool handlesCollisions = true;                          // 97
  std::unique_ptr<actor::IntHashTable<physics::KpContact*>> contacts;        // 98
  std::unique_ptr<actor::IntHashTable<physics::KpContact*>> regionContacts;  // 99
  std::unique_ptr<actor::IntHashTable<actor::CollisionPtr>> collisions;     // 100
  physics::KpVec2 dummy;                                  // 101
  physics::KpVec2 zero;                                   // 102
  std::shared_ptr<collision::Hitbox> defaultHitbox;       // 103
  std::shared_ptr<collision::Masklist> defaultMasklist;   // 104
  int32_t contactCount = 0;                               // 105
  int32_t collisionsCount = 0;                            // 106
  // 107: the property `shape` (get_shape / set_shape) over _mask.
  std::shared_ptr<collision::Mask> HITBOX;                // 108
  std::shared_ptr<collision::Mask> _mask;                 // 109
  collision::Mask* colMask = nullptr;                     // 110
  double _x = 0;                                          // 111
  double _y = 0;                                          // 112
  double _moveX = 0;                                      // 113
  double _moveY = 0;                                      // 114
  platform::Point* _point = nullptr;                      // 115
  std::unique_ptr<actor::IntHashTable<actor::CollisionPtr>> simpleCollisions;  // 116
  std::vector<Actor*> collidedList;                       // 117
  int32_t listChecked = 0;                                // 118
  // The contact tables a shape rebuild replaced, emptied: the next rebuild takes them up again,
  // so that an actor switching between shapes makes no new ones.
  struct SpareTables {
    std::unique_ptr<actor::IntHashTable<physics::KpContact*>> contacts, regionContacts;
    std::unique_ptr<actor::IntHashTable<actor::CollisionPtr>> collisions, simpleCollisions;
  } spareTables;

  // --- statics ---
  static std::unique_ptr<physics::KpWorldManifold> manifold;
  static Actor* lastCollided;
  static std::shared_ptr<actor::Animation> recycledAnimation;

  // --- construction (Actor.cpp) ---
  Actor(Engine* engine, int32_t ID, int32_t groupID, double x = 0, double y = 0, int32_t layerID = -1,
        double width = 32, double height = 32, actor::Sprite* sprite = nullptr, BehaviorValuesPtr behaviorValues = nullptr,
        actor::ActorType* actorType = nullptr, const physics::KpBodyDef* bodyDef = nullptr, bool isSensor = false,
        bool isStationary = false, bool isKinematic = false, bool canRotate = false, ActorShape shape = {},
        bool autoScale = true, bool ignoreGravity = false, int32_t physicsMode = PhysicsMode::NORMAL_PHYSICS);
  ~Actor() override;
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;

  void initBody(int32_t groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                const ActorShape& shape);
  void initFromBody(const physics::KpBodyDef& bodyDef);
  static std::shared_ptr<physics::KpShape> createBox(double width, double height);
  // Starts the behaviours and calls the created listeners (never in MINIMAL_PHYSICS).
  void initScripts();
  static void resetStatics();

  // --- the shape property (ActorShapes.cpp) ---
  collision::Mask* get_shape() const { return _mask.get(); }
  collision::Mask* set_shape(std::shared_ptr<collision::Mask> value);

  // --- frame update (ActorUpdate.cpp) ---
  void update(double elapsedTime);
  virtual void innerUpdate(double elapsedTime, bool hudCheck);
  void internalUpdate(double elapsedTime, bool advanceAnimation);
  void checkScreenState();
  bool isOnScreen();
  bool isInScene();
  virtual bool isMouseOver();
  bool isMouseHover();
  bool isMouseDown();
  bool isMousePressed();
  bool isMouseReleased();
  void updateDrawingMatrix(bool force = false);
  void resetReal(double x, double y);

  // --- animations (ActorAnimation.cpp) ---
  void addAnim(actor::Animation* anim);
  void addAnimation(const std::string& name, std::shared_ptr<graphics::BitmapAnimation> anim);
  std::string getAnimation() const { return currAnimationName; }
  void setAnimation(const std::string& name);
  void switchAnimation(const std::string& name, bool shapeChanged = false);
  void switchToDefaultAnimation();
  bool defaultShapeChanged();
  bool isAnimationPlaying();
  int32_t getCurrentFrame();
  void setCurrentFrame(int32_t frame);
  int32_t getNumFrames();
  void setOriginPoint(int32_t x, int32_t y);
  void updateChildrenPositions();
  void removeAttachedImages();
  void reloadAnimationGraphics(int32_t animID);

  // --- physics contacts (ActorContacts.cpp) ---
  void handleCollisions();
  void addContact(physics::KpContact* contact);
  void removeContact(physics::KpContact* contact);
  void addRegionContact(physics::KpContact* contact);
  void removeRegionContact(physics::KpContact* contact);
  Actor* getLastCollidedActor() const { return lastCollided; }

  // --- identity, layer, place and motion (ActorMotion.cpp) ---
  int32_t getID() const { return ID; }
  std::string getName() const { return name(); }
  int32_t getGroupID() const;
  actor::Group* getGroup() const;
  int32_t getLayerID() const;
  scene::Layer* getLayer() const { return layer; }
  std::string getLayerName() const;
  int32_t getLayerOrder() const;
  actor::ActorType* getType() const { return type; }
  bool getIsRegion() const { return isRegion; }
  bool getIsTerrainRegion() const { return isTerrainRegion; }

  bool isPausable() const;
  bool isPaused() const { return paused; }
  void pause();
  void unpause();

  void moveToLayer(scene::Layer* layer);
  void bringToFront();
  void bringForward();
  void sendToBack();
  void sendBackward();
  void moveToBottom();
  void moveToTop();
  void moveDown();
  void moveUp();
  int32_t getZIndex() const;
  void setZIndex(int32_t z);

  double getX(bool rounded = true) const;
  double getY(bool rounded = true) const;
  double getXCenter() const;
  double getYCenter() const;
  double getScreenX() const;
  double getScreenY() const;
  void setX(double x, bool resetSpeed = false, bool noCollision = false);
  void setY(double y, bool resetSpeed = false, bool noCollision = false);
  void setXY(double x, double y, bool resetSpeed = false, bool noCollision = false);
  void setXCenter(double x);
  void setYCenter(double y);
  void setScreenX(double x);
  void setScreenY(double y);
  virtual void follow(Actor* other);
  void followWithOffset(Actor* other, int32_t dx, int32_t dy);
  void enableSmoothMotion() { smoothMove = true; }

  double getXVelocity() const;
  double getYVelocity() const;
  void setXVelocity(double v);
  void setYVelocity(double v);
  void setVelocity(double angle, double speed);
  void accelerateX(double d);
  void accelerateY(double d);
  void accelerate(double angle, double speed);

  double getAngle() const;
  double getAngleInDegrees() const;
  void setAngle(double angle, bool inRadians = true);
  void rotate(double angle, bool inRadians = true);
  double getAngularVelocity() const;
  void setAngularVelocity(double w);
  void changeAngularVelocity(double dw);

  void push(double dirX, double dirY, double magnitude);
  void pushInDirection(double angle, double magnitude);
  void applyImpulse(double dirX, double dirY, double magnitude);
  void applyImpulseInDirection(double angle, double magnitude);
  void applyTorque(double torque);

  virtual double getWidth();
  virtual double getHeight();
  double getPhysicsWidth() const;
  double getPhysicsHeight() const;

  physics::KpBody* getBody() const;
  void enableRotation();
  void disableRotation();
  void setIgnoreGravity(bool b);
  bool ignoresGravity() const;
  double getFriction() const;
  double getBounciness() const;
  void setFriction(double v);
  void setBounciness(double v);
  double getMass() const;
  double getAngularMass() const;
  void setMass(double v);
  void setAngularMass(double v);
  double getLinearDamping() const;
  double getAngularDamping() const;
  void setLinearDamping(double v);
  void setAngularDamping(double v);

  // --- simple collision (ActorSimpleCollision.cpp) ---
  void moveActorBy(double x, double y, bool noCollision = true, bool sweep = false);
  void moveActorTo(double x, double y, bool noCollision = true, bool sweep = false);
  void moveActorTowards(double x, double y, double speed, bool noCollision = true, bool sweep = false);
  Actor* collide(int32_t groupID, double x, double y);
  Actor* collideTypes(const std::vector<int32_t>& groups, double x, double y);
  void collideInto(int32_t groupID, double x, double y, std::vector<Actor*>& list);
  Actor* collideWith(Actor* other, double x, double y);
  double adjustByWidth(bool right);
  double adjustByHeight(bool down);
  actor::CollisionPtr getAllCollisionInfo(double xDir, double yDir);
  void fillCollisionInfo(actor::Collision& info, Actor* other, double xDir, double yDir);
  actor::CollisionPtr addCollision(actor::CollisionPtr info);
  int32_t alreadyCollided(const actor::Collision& info) const;
  void clearCollisionInfoList();
  void clearCollidedList();
  void handleCollisionsSimple();
  void disposeRemovedCollisionInfo();
  void moveCollideX(actor::Collision* info) { (void)info; }
  void moveCollideY(actor::Collision* info) { (void)info; }

  // --- tweens (ActorTweens.cpp); durations in seconds, easing null = linear ---
  void fadeTo(double value, double duration = 1, const utils::motion::EasingFunction* easing = nullptr);
  void growTo(double scaleX = 1, double scaleY = 1, double duration = 1,
              const utils::motion::EasingFunction* easing = nullptr);
  void spinTo(double angle, double duration = 1, const utils::motion::EasingFunction* easing = nullptr);
  void spinBy(double angle, double duration = 1, const utils::motion::EasingFunction* easing = nullptr);
  void moveTo(double x, double y, double duration = 1, const utils::motion::EasingFunction* easing = nullptr);
  void moveBy(double x, double y, double duration = 1, const utils::motion::EasingFunction* easing = nullptr);
  void cancelTweens();
  void updateTweenXY();
  void updateTweenAngle();
  void updateTweenAlpha();
  void updateTweenScaleXY();
  void updateBodyScale();
  void scaleBody(double scaleX, double scaleY);

  // --- drawing (ActorDrawing.cpp) ---
  void enableActorDrawing();
  void disableActorDrawing();
  bool drawsImage() const { return drawActor; }
  void setFilter(const platform::FilterList* filters);
  void clearFilters();
  void setBlendMode(int32_t mode);
  void resetBlendMode();
  std::shared_ptr<platform::BitmapData> getCurrentImage();
  void drawImage(graphics::G& g);
  std::string toString() const;
  std::string toText() const override { return toString(); }

  // --- behaviours, values, messages, listeners (ActorMessages.cpp) ---
  void addBehavior(std::shared_ptr<behavior::Behavior> b);
  bool hasBehavior(const std::string& name) const;
  void enableBehavior(const std::string& name);
  void disableBehavior(const std::string& name);
  bool isBehaviorEnabled(const std::string& name) const;
  void enableAllBehaviors();
  platform::Value getValue(const std::string& behaviorName, const std::string& attributeName);
  void setValue(const std::string& behaviorName, const std::string& attributeName, const platform::Value& value);
  platform::Value shout(const std::string& message, const std::vector<platform::Value>& args = {});
  platform::Value say(std::string_view behaviorName, std::string_view message,
                      const std::vector<platform::Value>& args = {});
  // The same with the arguments in place: a message of every step builds no list.
  platform::Value say(std::string_view behaviorName, std::string_view message,
                      std::initializer_list<platform::Value> args);
  void setActorValue(const std::string& name, const platform::Value& value);
  platform::Value getActorValue(std::string_view name) const;
  bool hasActorValue(const std::string& name) const;
  void registerListener(const std::shared_ptr<platform::ListenerListBase>& list, std::shared_ptr<const void> callback);
  void removeAllListeners();
  void anchorToScreen();
  void unanchorFromScreen();
  bool isAnchoredToScreen() const { return isHUD; }
  void makeAlwaysSimulate(bool alterBody = true);
  void makeSometimesSimulate(bool alterBody = true);
  bool alwaysSimulates() const { return alwaysSimulate; }
  void killSelfAfterLeavingScreen() { killLeaveScreen = true; }

  // --- death, destruction, recycling (ActorLife.cpp) ---
  void die();
  bool isDying() const { return dying; }
  bool isAlive() const { return !dead && !dying && !recycled; }
  void destroy();
  void resetListeners();
  // Ends every contact of the body through the world's contact listener.
  void endAllContacts();

  // --- shapes (ActorShapes.cpp) ---
  void addRectangularShape(double x, double y, double w, double h);
  void addCircularShape(double x, double y, double r);
  void addVertex(std::vector<physics::KpVec2>& vertices, double x, double y) const;
  void addPolygonalShape(const std::vector<physics::KpVec2>& vertices);
  physics::KpFixture* createFixture(const physics::KpShape& shape);
  physics::KpFixture* getLastCreatedFixture() const;
  static void scaleShape(physics::KpShape* shape, const physics::KpVec2& center, double factor);
  virtual void setLocation(double x, double y);

  // --- the physics engine's view of the actor ---
  ActorKind kind() const { return kind_; }
  physics::KpActor::Kind physicsKind() const override;
  bool isRecycled() const override { return recycled; }
  bool hasContactTables() const override { return contacts != nullptr; }
  void setContact(int32_t key, physics::KpContact* contact) override;
  bool removeContact(int32_t key) override;
  void addContactCount(int32_t delta) override { contactCount += delta; }
  void setRegionContact(int32_t key, physics::KpContact* contact) override;
  void removeRegionContact(int32_t key) override;
  bool anyRegionContact(const std::function<bool(physics::KpContact*)>& visit) const override;
  bool removeCollision(int32_t key) override;
  void regionAddActor(physics::KpActor* actor) override;
  void regionRemoveActor(physics::KpActor* actor) override;

 protected:
  // The construction of a Region or Terrain base part.
  Actor(ActorKind kind, Engine* engine, int32_t ID, int32_t groupID, double x, double y, int32_t layerID, double width,
        double height, actor::Sprite* sprite, BehaviorValuesPtr behaviorValues, actor::ActorType* actorType,
        const physics::KpBodyDef* bodyDef, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
        ActorShape shape, bool autoScale, bool ignoreGravity, int32_t physicsMode);

  // colX/colY from realX/realY, the frame size and the origin offset.
  void recomputeCorner();
  // A NORMAL_PHYSICS actor with its body: the physics branch of place and motion applies.
  bool usesBody() const;
  // The common end of every placement: the snap of the drawn position and the redraw mark.
  void afterPlacement();
  // The angle in degrees, from the body in NORMAL_PHYSICS.
  double angleNow() const;
  // autoScale, a non-static body and no zero scale.
  bool mayScaleBody() const;
  // Moves the mouse state and calls the mouse listeners for the step.
  void runMouseStateMachine();

 private:
  void construct(double x, double y, int32_t layerID, double width, double height, BehaviorValuesPtr behaviorValues,
                 const physics::KpBodyDef* bodyDef, bool isSensor, bool isStationary, bool isKinematic,
                 bool canRotate, ActorShape shape);
  void rebuildFixtures(const std::string& name, const physics::KpVec2* origin, double w, double h);
  bool someoneListensForCollisions() const;
  void fillCollision(actor::Collision& record, physics::KpContact* contact);
  void refreshCollision(actor::Collision& record, physics::KpContact* contact);
  void moveAxis(double distance, bool horizontal, bool sweep);
  bool maskHit(Actor* other, collision::Mask*& used);
  // Runs visit with the actor put at (x, y), then puts it back.
  template <class Visit>
  void testAt(double x, double y, Visit&& visit);
  void testRegionsAtDestination();

  ActorKind kind_ = ActorKind::Actor;
  // The 1 x 1 marker child of a mask actor without a sprite.
  std::shared_ptr<platform::DisplayObject> markerBitmap_;
};

}  // namespace kettrin::models
