#pragma once
// The listener lists that the engine owns, by the values their callbacks receive. Scripts and
// actors register in them; every walk is platform's invokeListeners*.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Input.h"
#include "platform/runtime/ListenerList.h"

namespace kettrin {

namespace models {
class Actor;
namespace actor {
class Collision;
}
}  // namespace models
namespace graphics {
class G;
}

// No values (mouse, full screen, screen size, game scale, sounds, swipes).
using PlainListeners = platform::ListenerList<>;
// Elapsed milliseconds of the step.
using UpdateListeners = platform::ListenerList<double>;
// The drawing context and the origin (always 0, 0).
using DrawListeners = platform::ListenerList<graphics::G&, int32_t, int32_t>;
// Paused (true) or resumed (false); focus lost (true) or gained (false).
using BoolListeners = platform::ListenerList<bool>;
// The actor created, revived, dying or recycled.
using ActorListeners = platform::ListenerList<models::Actor*>;
// The actor, entered screen, exited screen, entered scene, exited scene.
using PositionListeners = platform::ListenerList<models::Actor*, bool, bool, bool, bool>;
// The collision record, seen from the "this" side of the key pair. A listener may keep the
// record: a kept record is never handed out again (as on an actor's own collision list).
using CollisionListeners = platform::ListenerList<std::shared_ptr<models::actor::Collision>>;

// Control name to its list.
using ControlListenerMap = std::map<std::string, std::shared_ptr<ControlListeners>>;
// An actor type (ActorType*) or runtime group (Group*) object to its list.
using TypeGroupListenerMap = std::map<const void*, std::shared_ptr<ActorListeners>>;
// Group ID + 1000000, or actor type ID, to its list.
using PositionListenerMap = std::map<int32_t, std::shared_ptr<PositionListeners>>;
// First key to second key to list; a key is an actor type ID or a group ID + 1000000.
using CollisionListenerMap = std::map<int32_t, std::map<int32_t, std::shared_ptr<CollisionListeners>>>;
// The Sound resource object to its list.
using SoundListenerMap = std::map<const void*, std::shared_ptr<PlainListeners>>;
// Channel number to its list.
using ChannelListenerMap = std::map<int32_t, std::shared_ptr<PlainListeners>>;

}  // namespace kettrin
