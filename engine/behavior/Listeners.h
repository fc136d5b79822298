#pragma once
// The callback lists that scripts register in, by what their callbacks receive before the
// list itself. The Engine, every Actor and every Region hold their lists as shared_ptrs of
// these types; Script's add...Listener operations append to them.
#include <cstdint>
#include <string>

#include "platform/runtime/ListenerList.h"
#include "platform/runtime/Value.h"

#include <type_traits>
#include <utility>

namespace platform {
class KeyboardEvent;
class TouchEvent;
}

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

// Nothing: created, killed, mouse, swipe, full screen, screen size, game scale, sound, channel.
using PlainListeners = platform::ListenerList<>;
// The step's elapsed milliseconds.
using UpdateListeners = platform::ListenerList<double>;
// The drawing context, then x = 0 and y = 0.
using DrawingListeners = platform::ListenerList<graphics::G*, int32_t, int32_t>;
// One Bool: paused, or focus lost.
using BoolListeners = platform::ListenerList<bool>;
// An actor: entered or left a region, created or died (type and group lists).
using ActorListeners = platform::ListenerList<models::Actor*>;
// The mouse state code over an actor: 1 entered, 3 pressed, 4 held, 5 released, -1 left.
using MouseOverListeners = platform::ListenerList<int32_t>;
// Entered the screen, left the screen, entered the scene, left the scene.
using PositionListeners = platform::ListenerList<bool, bool, bool, bool>;
// The actor, then the four Bools above.
using TypeGroupPositionListeners = platform::ListenerList<models::Actor*, bool, bool, bool, bool>;
// The collision record.
using CollisionListeners = platform::ListenerList<models::actor::Collision*>;
// Pressed, released (control lists); the keyboard event; the gamepad button ID text.
using ControlListeners = platform::ListenerList<bool, bool>;
using KeyListeners = platform::ListenerList<const platform::KeyboardEvent&>;
using GamepadListeners = platform::ListenerList<const std::string&>;
using TouchListeners = platform::ListenerList<const platform::TouchEvent&>;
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

}  // namespace kettrin
