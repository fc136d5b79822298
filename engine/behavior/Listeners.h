#pragma once
// The callback lists that scripts register in, by what their callbacks receive before the
// list itself. These name the same list types as the owners' own aliases (the Engine's, the
// Actor's and the Region's); a callback made for one of them fits the list it is given to.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/runtime/ListenerList.h"
#include "platform/runtime/Value.h"

namespace platform {
class KeyboardEvent;
class TouchEvent;
}  // namespace platform

namespace kettrin {
namespace graphics {
class G;
}
namespace models {
class Actor;
namespace actor {
class Collision;
}
}  // namespace models
}  // namespace kettrin

namespace kettrin::behavior {

// Nothing: created, killed, mouse, swipe, full screen, screen size, game scale, sound, channel.
using PlainList = platform::ListenerList<>;
// The step's elapsed milliseconds (the engine's and the actors' update lists).
using UpdateList = platform::ListenerList<double>;
// An actor's and the scene's drawing: the context, then x and y (0, 0).
using DrawingList = platform::ListenerList<graphics::G&, int32_t, int32_t>;
// One Bool: paused, or focus lost.
using BoolList = platform::ListenerList<bool>;
// An actor: entered or left a region, created or died (type and group lists).
using ActorList = platform::ListenerList<models::Actor*>;
// The mouse state code over an actor: 1 entered, 3 pressed, 4 held, 5 released, -1 left.
using MouseOverList = platform::ListenerList<int32_t>;
// Entered the screen, left the screen, entered the scene, left the scene.
using PositionList = platform::ListenerList<bool, bool, bool, bool>;
// The actor, then the four Bools above.
using TypeGroupPositionList = platform::ListenerList<models::Actor*, bool, bool, bool, bool>;
// An actor's collisions, and the scene's collisions by type and group keys: the record, which
// a callback may keep.
using CollisionList = platform::ListenerList<std::shared_ptr<models::actor::Collision>>;
// Pressed, released (control lists); the keyboard event; the gamepad button ID text; touches.
using ControlList = platform::ListenerList<bool, bool>;
using KeyList = platform::ListenerList<const platform::KeyboardEvent&>;
using GamepadList = platform::ListenerList<const std::string&>;
using TouchList = platform::ListenerList<const platform::TouchEvent&>;
// A script's own property-change lists: the new value.
using PropertyListeners = platform::ListenerList<const platform::Value&>;

// A callback given to a registration: either a callback already made (kept as it is, so its
// identity stays the caller's) or any callable taking the list's values and then the list.
template <class L>
class ListenerArg {
 public:
  ListenerArg(typename L::Callback callback) : callback(std::move(callback)) {}
  ListenerArg(std::nullptr_t) {}
  template <class F>
    requires(std::is_constructible_v<typename L::Fn, F> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             !std::is_same_v<std::decay_t<F>, typename L::Callback>)
  ListenerArg(F&& f) : callback(L::callback(typename L::Fn(std::forward<F>(f)))) {}

  typename L::Callback callback;
};

}  // namespace kettrin::behavior
