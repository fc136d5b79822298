// Registration of a script's callbacks in the lists of the engine, the actors and the
// regions, and the operations of the script that reach the engine.
#include "engine/Engine.h"
#include "engine/behavior/AttributeTypes.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/event/EventMaster.h"
#include "engine/event/NativeListener.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "physics/dynamics/KpBody.h"
#include "physics/dynamics/KpFixture.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

#include <type_traits>

namespace kettrin::behavior {

using models::Actor;

// A callback registered for an actor's list or for the scene's is one object of one type: the
// owners' lists take the same values.
static_assert(std::is_same_v<DrawingList, models::DrawingListeners> && std::is_same_v<DrawingList, DrawListeners>);
// Checked at build time because addCollisionListener joins an actor's list and
// addSceneCollisionListener joins one of the engine's, both with a callback taken as
// ListenerArg<CollisionList>.
static_assert(std::is_same_v<CollisionList, models::CollisionListeners> &&
              std::is_same_v<CollisionList, kettrin::CollisionListeners>);
static_assert(std::is_same_v<UpdateList, models::UpdatedListeners> && std::is_same_v<UpdateList, UpdateListeners>);
// This one list type serves a region's enter and exit lists as well as the engine's lists for
// created and killed types and groups.
static_assert(std::is_same_v<ActorList, models::RegionListeners> && std::is_same_v<ActorList, ActorListeners>);

namespace {

// The list under a key, made empty at the first registration under it.
template <class Map, class Key>
auto& slot(Map& map, const Key& key) {
  // For a new key, operator[] inserts an empty pointer, which is filled two lines below. The
  // reference is to the map's own entry, so what the caller joins lands in the stored list and not
  // in a copy.
  auto& list = map[key];
  using List = typename std::remove_reference_t<decltype(list)>::element_type;
  if (!list) list = std::make_shared<List>();
  return list;
}

// A list field that a scene load made; made here when a script registers before that.
template <class L>
std::shared_ptr<L>& made(std::shared_ptr<L>& list) {
  // The reference is to the owner's field itself, so a list made here stays with the owner, and
  // the next registration finds it and adds to it.
  if (!list) list = std::make_shared<L>();
  return list;
}

}  // namespace

void Script::logNullTarget(const char* what) const {
  // Uses the wrapper's class name when the script has a wrapper and falls back to the script's own
  // class info, so the message can be built for a script without one.
  KLOG("Error in " + (wrapper != nullptr ? wrapper->classname : classInfo().name()) + ": Cannot add listener function to null " +
       what + ".");
}

// ---- the script's own operations on the engine ----

void Script::disableThisBehavior() {
  // Behaviors are disabled by the wrapper's name, not by the classname that logNullTarget prints.
  // Without an engine, a behavior manager or a wrapper the call does nothing.
  if (engine != nullptr && engine->behaviors && wrapper != nullptr) engine->behaviors->disableBehavior(wrapper->name);
}

// Finds the group of one side of a collision. Without physics the event decides; with physics the
// shape does, and a shape may defer to the actor that owns its body. Where there is no event or no
// shape to ask, the actor's own group is the answer, or null without an actor.
models::actor::Group* Script::internalGetGroup(Actor* actor, physics::KpFixture* shape, models::actor::Collision* event) {
  if (engine == nullptr) return nullptr;
  int32_t groupID = 0;
  if (Engine::NO_PHYSICS) {
    if (event == nullptr) return actor != nullptr ? actor->getGroup() : nullptr;
    // An actor that is not actorA is taken to be the other side, so the caller must pass one of
    // the event's two actors.
    groupID = actor == event->actorA ? event->groupA : event->groupB;
  } else if (shape == nullptr) {
    KLOG("internalGetGroup - Warning - null shape passed in");
    return actor != nullptr ? actor->getGroup() : nullptr;
  } else {
    groupID = shape->groupID;
    // -1000 on a shape means that it has no group of its own and takes its actor's. A shape with
    // group 4 keeps 4, while one with -1000 on a body whose actor has groupID 7 ends up with 7.
    if (groupID == -1000) {
      if (physics::KpBody* body = shape->getBody()) {
        // The user data may be something other than an Actor. The cast then gives null and groupID
        // stays at -1000 for the lookup below.
        if (auto* owner = dynamic_cast<Actor*>(body->getUserData())) groupID = owner->groupID;
      } else {
        KLOG("internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
      }
    }
  }
  return engine->getGroup(groupID, nullptr);
}

// Scripts may hold a joint's id as a number or as text, so Int 12 and the text "12" reach the same
// joint. Text that does not parse gives null, without a lookup in the engine.
physics::KpJoint* Script::jointOf(const platform::Value& id) {
  if (engine == nullptr) return nullptr;
  std::optional<int32_t> n = id.isInt() ? std::optional<int32_t>(id.intValue()) : platform::parseInt(id.toString());
  return n ? engine->getJoint(*n) : nullptr;
}

models::Scene* Script::sceneOf(const platform::Value& id) { return attribute_types::sceneOf(id); }

namespace {

// Shared by the three registrations below, which differ in the metaType they pass. The listener is
// appended directly to the engine's list and does not go through join, unlike the script callbacks
// further down.
void addNative(int32_t metaType, int32_t type, Script::NativeCallback fn) {
  if (Script::engine == nullptr) return;
  made(Script::engine->nativeListeners)->push_back(std::make_shared<event::NativeListener>(metaType, type, std::move(fn)));
}

}  // namespace

void Script::addMobileKeyboardListener(int32_t type, NativeCallback fn) {
  addNative(event::EventMaster::TYPE_KEYBOARD, type, std::move(fn));
}
void Script::addMobileAdListener(int32_t type, NativeCallback fn) {
  addNative(event::EventMaster::TYPE_ADS, type, std::move(fn));
}
void Script::addGameCenterListener(int32_t type, NativeCallback fn) {
  addNative(event::EventMaster::TYPE_GAMECENTER, type, std::move(fn));
}

// ---- lists of actors and regions ----

void Script::addWhenCreatedListener(Actor* actor, ListenerArg<PlainList> fn) {
  // Created and killed callbacks need a definite actor, so null is logged and the callback
  // dropped. The update and drawing registrations below treat null as a request for a default
  // instead.
  if (actor == nullptr) return logNullTarget("actor");
  join(made(actor->whenCreatedListeners), fn.callback);
}

void Script::addWhenKilledListener(Actor* actor, ListenerArg<PlainList> fn) {
  if (actor == nullptr) return logNullTarget("actor");
  join(made(actor->whenKilledListeners), fn.callback);
}

void Script::addWhenUpdatedListener(Actor* actor, ListenerArg<UpdateList> fn) {
  // A null actor means the script's own actor. If the script has none either, as the next branch
  // shows, the callback goes to the engine's list, and without an engine it is dropped silently.
  if (actor == nullptr) actor = ownActor();
  if (actor != nullptr) {
    join(made(actor->whenUpdatedListeners), fn.callback);
  } else if (engine != nullptr) {
    join(made(engine->whenUpdatedListeners), fn.callback);
  }
}

void Script::addWhenDrawingListener(Actor* actor, ListenerArg<DrawingList> fn) {
  // Picks its target in the same order as addWhenUpdatedListener: the given actor, the script's
  // own actor, then the engine.
  if (actor == nullptr) actor = ownActor();
  if (actor != nullptr) {
    join(made(actor->whenDrawingListeners), fn.callback);
  } else if (engine != nullptr) {
    join(made(engine->whenDrawingListeners), fn.callback);
  }
}

void Script::addActorEntersRegionListener(models::Region* region, ListenerArg<ActorList> fn) {
  if (region == nullptr) return logNullTarget("region");
  join(made(region->whenActorEntersListeners), fn.callback);
}

void Script::addActorExitsRegionListener(models::Region* region, ListenerArg<ActorList> fn) {
  if (region == nullptr) return logNullTarget("region");
  join(made(region->whenActorExitsListeners), fn.callback);
}

void Script::addActorPositionListener(Actor* actor, ListenerArg<PositionList> fn) {
  if (actor == nullptr) return logNullTarget("actor");
  join(made(actor->positionListeners), fn.callback);
  // The count rises together with the list. Code that adds to positionListeners in another way has
  // to raise it too, or the two disagree.
  ++actor->positionListenerCount;
}

void Script::addMouseOverActorListener(Actor* actor, ListenerArg<MouseOverList> fn) {
  if (actor == nullptr) return logNullTarget("actor");
  join(made(actor->mouseOverListeners), fn.callback);
}

void Script::addCollisionListener(Actor* actor, ListenerArg<CollisionList> fn) {
  if (actor == nullptr) return logNullTarget("actor");
  join(made(actor->collisionListeners), fn.callback);
  // Kept in step with the list in the same way as positionListenerCount.
  ++actor->collisionListenerCount;
}

// ---- the engine's keyed lists ----

void Script::addActorTypeGroupPositionListener(int32_t key, ListenerArg<TypeGroupPositionList> fn) {
  if (engine == nullptr) return;
  join(slot(*made(engine->typeGroupPositionListeners), key), fn.callback);
}

// Callbacks lie in a map of maps, the outer one keyed by the first key and the inner one by the
// second. Registering for 3 and 5 stores the callback under [3][5] and makes sure that an entry
// for 5 exists in the outer map, with no callback added there.
void Script::addSceneCollisionListener(int32_t keyA, int32_t keyB, ListenerArg<CollisionList> fn) {
  if (engine == nullptr) return;
  auto& byFirst = *made(engine->collisionListeners);
  // Both first keys get an inner map: the engine looks both orders up.
  auto& inner = byFirst[keyA];
  byFirst[keyB];
  join(slot(inner, keyB), fn.callback);
  // The callback is in the engine's list, yet the script's own actor is counted as having a
  // collision listener, just as in addCollisionListener. A script without an actor skips this.
  if (Actor* own = ownActor()) ++own->collisionListenerCount;
}

// The map is keyed by address, which lets actor types and groups share it. A lookup must convert
// from the same pointer type, since a pointer to a base class of the same object can hold a
// different address.
void Script::addWhenTypeGroupCreatedListener(models::actor::ActorType* type, ListenerArg<ActorList> fn) {
  if (engine == nullptr) return;
  join(slot(*made(engine->whenTypeGroupCreatedListeners), static_cast<const void*>(type)), fn.callback);
}

void Script::addWhenTypeGroupCreatedListener(models::actor::Group* group, ListenerArg<ActorList> fn) {
  if (engine == nullptr) return;
  join(slot(*made(engine->whenTypeGroupCreatedListeners), static_cast<const void*>(group)), fn.callback);
}

// Uses the address keys of the created listeners, but in the separate whenTypeGroupDiesListeners
// map.
void Script::addWhenTypeGroupKilledListener(models::actor::ActorType* type, ListenerArg<ActorList> fn) {
  if (engine == nullptr) return;
  join(slot(*made(engine->whenTypeGroupDiesListeners), static_cast<const void*>(type)), fn.callback);
}

void Script::addWhenTypeGroupKilledListener(models::actor::Group* group, ListenerArg<ActorList> fn) {
  if (engine == nullptr) return;
  join(slot(*made(engine->whenTypeGroupDiesListeners), static_cast<const void*>(group)), fn.callback);
}

void Script::addKeyStateListener(const std::string& control, ListenerArg<ControlList> fn) {
  if (engine == nullptr) return;
  auto& list = slot(*made(engine->whenKeyPressedListeners), control);
  // Set at the first registration for a control and never cleared here, so it tells that the map
  // has had an entry without a search through it.
  engine->hasKeyPressedListeners = true;
  join(list, fn.callback);
}

// Sounds are keyed by address and channels, in the overload below, by number. They live in two
// maps, so a callback for a sound is not registered for the channel it plays on.
void Script::addSoundListener(models::Sound* sound, ListenerArg<PlainList> fn) {
  if (engine == nullptr) return;
  join(slot(*made(engine->soundListeners), static_cast<const void*>(sound)), fn.callback);
}

void Script::addSoundListener(int32_t channel, ListenerArg<PlainList> fn) {
  if (engine == nullptr) return;
  join(slot(*made(engine->channelListeners), channel), fn.callback);
}

// ---- the engine's plain lists ----

#define KETTRIN_ENGINE_LIST_REGISTRATION(operation, ListType, field) \
  void Script::operation(ListenerArg<ListType> fn) {               \
    if (engine == nullptr) return;                                 \
    join(made(engine->field), fn.callback);                        \
  }

// Each line below expands to one method that does nothing without an engine, and otherwise makes
// the list if needed and joins the callback. The list type must match the element type of the
// named field, or the expansion does not compile.
KETTRIN_ENGINE_LIST_REGISTRATION(addAnyKeyPressedListener, KeyList, whenAnyKeyPressedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addAnyKeyReleasedListener, KeyList, whenAnyKeyReleasedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addAnyGamepadPressedListener, GamepadList, whenAnyGamepadPressedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addAnyGamepadReleasedListener, GamepadList, whenAnyGamepadReleasedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addMousePressedListener, PlainList, whenMousePressedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addMouseReleasedListener, PlainList, whenMouseReleasedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addMouseMovedListener, PlainList, whenMouseMovedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addMouseDraggedListener, PlainList, whenMouseDraggedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addSwipeListener, PlainList, whenSwipedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addFocusChangeListener, BoolList, whenFocusChangedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addPauseListener, BoolList, whenPausedListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addFullscreenListener, PlainList, fullscreenListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addGameScaleListener, PlainList, gameScaleListeners)
KETTRIN_ENGINE_LIST_REGISTRATION(addScreenSizeListener, PlainList, screenSizeListeners)

#undef KETTRIN_ENGINE_LIST_REGISTRATION

// Multi-touch is not delivered to scripts on this platform.
void Script::addMultiTouchStartListener(ListenerArg<TouchList>) {}
void Script::addMultiTouchMoveListener(ListenerArg<TouchList>) {}
void Script::addMultiTouchEndListener(ListenerArg<TouchList>) {}

}  // namespace kettrin::behavior
