// Construction of actors, their physics bodies and the statics.
#include "engine/models/Actor.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/models/actor/ActorTweenProperties.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Mask.h"
#include "engine/models/collision/Masklist.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/Layer.h"
#include "engine/utils/Utils.h"
#include "physics/collision/KpWorldManifold.h"
#include "physics/collision/shapes/KpMassData.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpBodyDef.h"
#include "physics/dynamics/KpFixture.h"
#include "physics/dynamics/KpFixtureDef.h"
#include "physics/dynamics/KpWorld.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

// These statics are shared by all actors. resetStatics renews the manifold and clears
// lastCollided, but leaves recycledAnimation in place.
std::unique_ptr<physics::KpWorldManifold> Actor::manifold = std::make_unique<physics::KpWorldManifold>();
Actor* Actor::lastCollided = nullptr;
std::shared_ptr<actor::Animation> Actor::recycledAnimation;

namespace {

// Goes through the global Engine::engine, not the actor's own engine member. The result is null
// while no engine exists, so callers test it before creating a body.
physics::KpWorld* worldOf() {
  return Engine::engine != nullptr ? Engine::engine->world.get() : nullptr;
}

}  // namespace

// Only forwards, with the kind fixed to Actor; derived classes use the protected constructor to
// pass their own kind.
Actor::Actor(Engine* engine, int32_t ID, int32_t groupID, double x, double y, int32_t layerID, double width,
             double height, actor::Sprite* sprite, BehaviorValuesPtr behaviorValues, actor::ActorType* actorType,
             const physics::KpBodyDef* bodyDef, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
             ActorShape shape, bool autoScale, bool ignoreGravity, int32_t physicsMode)
    : Actor(ActorKind::Actor, engine, ID, groupID, x, y, layerID, width, height, sprite, std::move(behaviorValues),
            actorType, bodyDef, isSensor, isStationary, isKinematic, canRotate, std::move(shape), autoScale,
            ignoreGravity, physicsMode) {}

Actor::Actor(ActorKind kind, Engine* engine, int32_t ID, int32_t groupID, double x, double y, int32_t layerID,
             double width, double height, actor::Sprite* sprite, BehaviorValuesPtr behaviorValues,
             actor::ActorType* actorType, const physics::KpBodyDef* bodyDef, bool isSensor, bool isStationary,
             bool isKinematic, bool canRotate, ActorShape shape, bool autoScale, bool ignoreGravity,
             int32_t physicsMode)
    : kind_(kind) {
  // Mode, identity and the argument-given settings first; the steps below read them.
  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && Engine::NO_PHYSICS) physicsMode = PhysicsMode::SIMPLE_PHYSICS;
  // The parameter hides the member and may just have been lowered from NORMAL_PHYSICS to
  // SIMPLE_PHYSICS. construct reads the member, so it must be stored before that call.
  this->physicsMode = physicsMode;
  this->autoScale = autoScale;
  this->ignoreGravity = ignoreGravity;
  this->defaultGravity = ignoreGravity;
  this->engine = engine;
  this->ID = ID;
  this->groupID = groupID;
  this->sprite = sprite;
  this->type = actorType;
  typeID = actorType != nullptr ? actorType->ID : -1;
  construct(x, y, layerID, width, height, std::move(behaviorValues), bodyDef, isSensor, isStationary, isKinematic,
            canRotate, std::move(shape));
}

// Builds in a fixed order: plain state, listener lists, animation tables, body or mask, default
// animation, contact tables, place, and last the layer and behaviours. The later steps use what
// the earlier ones made, so a new step has to go after everything it reads.
void Actor::construct(double x, double y, int32_t layerID, double width, double height,
                      BehaviorValuesPtr behaviorValues, const physics::KpBodyDef* def, bool isSensor,
                      bool isStationary, bool isKinematic, bool canRotate, ActorShape shape) {
  dummy = physics::KpVec2(0, 0);
  zero = physics::KpVec2(0, 0);
  _point = &utils::Utils::point;
  _moveX = 0;
  _moveY = 0;

  HITBOX = std::make_shared<collision::Mask>();
  set_shape(HITBOX);
  // Without physics a region gets a hitbox of its own size. Putting it into shape as well makes
  // the later code take the mask path, so that no default box is created and initBody is not
  // called.
  if (kind_ == ActorKind::Region && Engine::NO_PHYSICS) {
    HITBOX = std::make_shared<collision::Hitbox>(platform::toInt(width), platform::toInt(height), 0,
                                                 0, false, GameModel::REGION_ID);
    shape = HITBOX;
    set_shape(HITBOX);
  }

  // The qualified calls reach the display object's setters; a plain setX would find Actor::setX,
  // which hides them.
  platform::DisplayObject::setX(0);
  platform::DisplayObject::setY(0);
  setRotation(0);
  realX = realY = realAngle = 0;
  realScaleX = realScaleY = 1;
  collidable = true;
  solid = !isSensor;
  updateMatrix = true;
  colX = colY = 0;
  lastScale = platform::Point(1, 1);
  lastX = lastY = -1000;
  lastAngle = 0;

  tweenProps = std::make_unique<actor::ActorTweenProperties>();
  // The callbacks hold a plain this. The actor owns tweenProps, and it cannot be copied, so the
  // pointer stays right while the actor lives.
  tweenProps->xy.doOnUpdate([this] { updateTweenXY(); });
  tweenProps->angle.doOnUpdate([this] { updateTweenAngle(); });
  tweenProps->alpha.doOnUpdate([this] { updateTweenAlpha(); });
  tweenProps->realScaleXY.doOnUpdate([this] { updateTweenScaleXY(); });

  transformPoint = platform::Point(0, 0);
  transformMatrix = platform::Matrix();
  drawMatrix = platform::Matrix();
  currOrigin = platform::Point(0, 0);
  currOffset = platform::Point(0, 0);
  registry = std::make_shared<platform::ValueMap>();
  attachedImages.clear();

  isRegion = false;
  isTerrainRegion = false;
  xSpeed = ySpeed = rSpeed = 0;
  isOnScreenCache = lastScreenState = lastSceneState = false;
  mouseState = 0;
  drawActor = true;
  isHUD = alwaysSimulate = isCamera = killLeaveScreen = continuousCollision = fixedRotation = false;
  resetOrigin = true;

  {
    // The seven lists in one block, each member sharing its ownership: a list a script or a
    // walk still holds keeps the block, as a list of its own would keep itself.
    struct Lists {
      CreatedListeners created;
      UpdatedListeners updated;
      DrawingListeners drawing;
      KilledListeners killed;
      MouseOverListeners mouseOver;
      ActorPositionListeners position;
      CollisionListeners collision;
    };
    const auto lists = std::make_shared<Lists>();
    // The aliasing constructor points at one list but counts references on the whole block.
    // Resetting one handle therefore frees nothing while another of the seven is held.
    whenCreatedListeners = std::shared_ptr<CreatedListeners>(lists, &lists->created);
    whenUpdatedListeners = std::shared_ptr<UpdatedListeners>(lists, &lists->updated);
    whenDrawingListeners = std::shared_ptr<DrawingListeners>(lists, &lists->drawing);
    whenKilledListeners = std::shared_ptr<KilledListeners>(lists, &lists->killed);
    mouseOverListeners = std::shared_ptr<MouseOverListeners>(lists, &lists->mouseOver);
    positionListeners = std::shared_ptr<ActorPositionListeners>(lists, &lists->position);
    collisionListeners = std::shared_ptr<CollisionListeners>(lists, &lists->collision);
  }
  recycled = paused = destroyed = false;

  setName("Unknown");

  collidedList.clear();
  // The contact tables come after the default animation: its shape rebuild makes them anew.
  contactCount = 0;
  collisionsCount = 0;
  handlesCollisions = true;

  behaviors = std::make_unique<behavior::BehaviorManager>();
  currAnimationName.clear();
  // The tables are optionals, and emplace gives each a fresh, empty one. This must come before the
  // reserve and addAnim calls below.
  animationMap.emplace();
  shapeMap.emplace();
  originMap.emplace();
  // The sprite's animations and the recycling one: the tables never grow while they are filled.
  const std::size_t animationCount = (sprite != nullptr ? sprite->animations.size() : 0) + 1;
  animationMap->reserve(animationCount);
  shapeMap->reserve(animationCount);
  originMap->reserve(animationCount);

  if (sprite != nullptr) {
    // Null entries are skipped. If no animation has the sprite's default ID, defaultAnim is not
    // set here, and without a name the switch further down does not run.
    for (const auto& [animID, anim] : sprite->animations) {
      if (!anim) continue;
      addAnim(anim.get());
      if (anim->animID == sprite->defaultAnimation) defaultAnim = anim->animName;
    }
  }
  // Made once by the first actor constructed and reused by later ones. The static keeps ownership,
  // as addAnim is handed only a plain pointer.
  if (!recycledAnimation) {
    recycledAnimation = std::make_shared<actor::Animation>(-1, "recyclingDefault", nullptr, nullptr, nullptr, false,
                                                           false, 1, 1, 0, 0, std::vector<int32_t>{10}, 1, 1, 1);
  }
  addAnim(recycledAnimation.get());

  // A body definition takes precedence over the shape argument: the stationary, kinematic and
  // rotation flags are read only in the other branch, through initBody.
  if (physicsMode == PhysicsMode::NORMAL_PHYSICS && def != nullptr) {
    // This is a static switch, not a setting of this body: one bullet definition turns it on, and
    // nothing here turns it off again.
    if (def->bullet) physics::KpWorld::setContinuousPhysics(true);
    // Each actor keeps its own copy: the type's definition is shared by all its actors.
    bodyDef = std::make_unique<physics::KpBodyDef>(*def);
    // The actor's group, sleep setting and back pointer replace those of the copied definition,
    // and must be in place before createBody reads it.
    bodyDef->groupID = groupID;
    bodyDef->allowSleep = false;
    bodyDef->userData = this;
    if (physics::KpWorld* world = worldOf()) body = world->createBody(*bodyDef);
    if (body != nullptr) {
      physics::KpPolygonShape box;
      // setAsBox takes half extents, as createBox shows, so this box is 2 by 2 in physical units.
      box.setAsBox(1, 1);
      // Every fixture made for an actor carries it, so that its contacts reach the actor.
      if (physics::KpFixture* f = body->createFixture2(box, 0.1)) f->SetUserData(this);
    }
    // Applied after the fixture is made, so the mass and aMass of the definition are the last mass
    // values written here. Without a world, md is still filled but reaches no body.
    md = std::make_unique<physics::KpMassData>();
    md->mass = bodyDef->mass;
    md->I = bodyDef->aMass;
    md->center = physics::KpVec2(0, 0);
    if (body != nullptr) body->setMassData(*md);
    bodyScale = std::make_unique<platform::Point>(1, 1);
  } else {
    // With no shape given, the actor gets a box of its full width and height. A shape that was
    // passed in is left alone.
    if (std::holds_alternative<std::monostate>(shape)) shape = createBox(width, height);
    if (def != nullptr) continuousCollision = def->bullet;
    // A mask shape never makes a body, whatever the mode. The isTerrain flag follows from the
    // mask, not from kind_, so a region given a hitbox above has it too.
    if (auto* mask = std::get_if<std::shared_ptr<collision::Mask>>(&shape)) {
      set_shape(*mask);
      isTerrain = true;
    } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
      // A region is always a sensor, even if isSensor is false. Only the plain Actor kind may
      // rotate; the others get a fixed rotation despite canRotate.
      const bool region = kind_ == ActorKind::Region;
      const bool rotates = canRotate && kind_ == ActorKind::Actor;
      initBody(groupID, isSensor || region, isStationary, isKinematic, rotates, shape);
    }
  }

  cacheAnchor = platform::Point(0, 0);

  if (defaultAnim) {
    switchAnimation(*defaultAnim, defaultShapeChanged());
    if (currAnimation != nullptr) currAnimation->setFrame(0);
  }
  // Each table is made only if the default animation's shape rebuild has not already done so;
  // replacing one unconditionally would drop what it holds.
  if (!collisions) collisions = std::make_unique<actor::IntHashTable<actor::CollisionPtr>>(16);
  if (!simpleCollisions) simpleCollisions = std::make_unique<actor::IntHashTable<actor::CollisionPtr>>(16);
  if (!contacts) contacts = std::make_unique<actor::IntHashTable<physics::KpContact*>>(16);
  if (!regionContacts) regionContacts = std::make_unique<actor::IntHashTable<physics::KpContact*>>(16);

  if (sprite != nullptr) {
    // A virtual call during construction resolves to Actor::setLocation, even when a Region or
    // Terrain is being built.
    setLocation(x, y);
  } else if (std::holds_alternative<std::shared_ptr<collision::Mask>>(shape)) {
    auto marker = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(1, 1, true, 0));
    marker->setX(width);
    marker->setY(height);
    // The display list holds only a plain pointer to its child, so this member has to keep the
    // marker alive.
    markerBitmap_ = marker;
    addChild(marker.get());
    setWidth(width);
    setHeight(height);
    cacheWidth = width;
    cacheHeight = height;
  } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body != nullptr) {
    // initBody placed the body from the display position, which was still 0, 0 then. This moves it
    // to the requested place, converted to physical units.
    body->setPosition(physics::KpVec2(Engine::toPhysicalUnits(x), Engine::toPhysicalUnits(y)));
  }

  // Only a null pointer falls back to the type's values; an empty map passed by the caller is
  // kept. The fallback shares the type's map and does not copy it.
  if (!behaviorValues && type != nullptr) behaviorValues = type->behaviorValues;
  // A layerID of -1 leaves the actor without a layer here.
  if (layerID != -1 && engine != nullptr) engine->moveActorToLayer(this, engine->getLayerById(layerID));
  Engine::initBehaviors(behaviors.get(), behaviorValues, this, engine, false);
}

// Defined in this file because the unique_ptr members need complete types to be destroyed, and the
// header only declares several of them.
Actor::~Actor() {
  // The display list holds plain pointers: leave no child pointing at a player that goes
  // with this actor, and no parent pointing at this actor. A script image kept by a value
  // outlives the actor: it stops following the actor's anchor.
  removeAttachedImages();
  if (parent() != nullptr) parent()->removeChild(this);
  while (numChildren() > 0) removeChildAt(0);
}

// Makes a body with one fixture per list entry, or with a single fixture. For an empty shape or a
// mask it creates no body, yet still stores the definition.
void Actor::initBody(int32_t group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                     const ActorShape& shape) {
  auto def = std::make_unique<physics::KpBodyDef>();
  def->groupID = group;
  def->position = physics::KpVec2(Engine::toPhysicalUnits(x()), Engine::toPhysicalUnits(y()));
  def->angle = 0;
  def->fixedRotation = !canRotate;
  def->allowSleep = false;
  // Stationary wins when both flags are set; with neither, the body is dynamic.
  def->type = isStationary  ? physics::KpBody::kp_staticBody
              : isKinematic ? physics::KpBody::kp_kinematicBody
                            : physics::KpBody::kp_dynamicBody;
  physics::KpWorld* world = worldOf();
  if (const auto* list = std::get_if<ShapeList>(&shape)) {
    def->userData = this;
    if (world != nullptr) body = world->createBody(*def);
    if (body != nullptr) {
      // List fixtures are solid and carry TERRAIN_ID whatever isSensor says; only the single-shape
      // branch below honours that flag. Null entries are skipped, so a list of nulls gives a body
      // without fixtures.
      for (const auto& s : *list) {
        if (!s) continue;
        physics::KpFixtureDef fd;
        fd.shape = s.get();
        fd.density = 0.1;
        fd.friction = 1;
        fd.restitution = 0;
        fd.isSensor = false;
        fd.groupID = GameModel::TERRAIN_ID;
        fd.userData = this;
        body->createFixture(fd);
      }
    }
  } else if (const auto* single = std::get_if<std::shared_ptr<physics::KpShape>>(&shape)) {
    physics::KpFixtureDef fd;
    fd.shape = single->get();
    fd.density = 0.1;
    fd.friction = 1;
    fd.restitution = 0;
    fd.isSensor = isSensor;
    // The single fixture gets INHERIT_ID, while the actor's group stands in the body definition.
    fd.groupID = GameModel::INHERIT_ID;
    fd.userData = this;
    def->userData = this;
    if (world != nullptr) body = world->createBody(*def);
    if (body != nullptr && fd.shape != nullptr) body->createFixture(fd);
  }
  bodyDef = std::move(def);
}

// Unlike construct, this keeps the definition's own groupID and adds neither fixture nor mass
// data. Without a world, body keeps its former value.
void Actor::initFromBody(const physics::KpBodyDef& def) {
  bodyDef = std::make_unique<physics::KpBodyDef>(def);
  bodyDef->allowSleep = false;
  bodyDef->userData = this;
  if (physics::KpWorld* world = worldOf()) body = world->createBody(*bodyDef);
}

std::shared_ptr<physics::KpShape> Actor::createBox(double width, double height) {
  auto box = std::make_shared<physics::KpPolygonShape>();
  // Halves first, since the box is described from its centre: a width of 32 gives a half extent of
  // 16, then converted.
  box->setAsBox(Engine::toPhysicalUnits(width * 0.5), Engine::toPhysicalUnits(height * 0.5));
  return box;
}

// Behaviours start before the created listeners are walked, so listeners they register while
// starting are already in the list. In MINIMAL_PHYSICS both steps are skipped and collision
// handling is turned off.
void Actor::initScripts() {
  if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
    handlesCollisions = false;
    return;
  }
  handlesCollisions = true;
  if (behaviors) behaviors->initScripts();
  if (whenCreatedListeners) {
    platform::walkListeners(platform::SourceLoc{"Actor", 0, "com.kettrin.models.Actor.initScripts"},
                            whenCreatedListeners);
  }
}

void Actor::resetStatics() {
  lastCollided = nullptr;
  manifold = std::make_unique<physics::KpWorldManifold>();
}

void Actor::recomputeCorner() {
  // floor keeps the half size whole for odd frames: with realX 100, cacheWidth 33 and an offset of
  // 2, colX is 100 - 16 - 2 = 82. Call this again after any of these inputs changes, as the result
  // is stored.
  colX = realX - std::floor(cacheWidth * 0.5) - currOffset.x;
  colY = realY - std::floor(cacheHeight * 0.5) - currOffset.y;
}

// The default case covers plain actors, and a kind added later would also be reported as Ordinary
// until it gets its own case.
physics::KpActor::Kind Actor::physicsKind() const {
  switch (kind_) {
    case ActorKind::Region: return physics::KpActor::Kind::Region;
    case ActorKind::Terrain: return physics::KpActor::Kind::Terrain;
    default: return physics::KpActor::Kind::Ordinary;
  }
}

}  // namespace kettrin::models
