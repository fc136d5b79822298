#pragma once
// Native callbacks (std::function) that scripts also read and write by name as function values.
// A function value written by name is kept inside the callback and reads back as that same
// function; a native callback reads as a function value that, written back, gives that same
// native callback again. A round trip by name therefore never wraps a callback in another: a
// callback written back does what it did, and never calls itself.
//
// Each field gives an Adapter with two static members:
//   callScript(const Function& f, A... a) -> R     a script's function called natively
//   callNative(const Callback& c, std::span<const Value> args) -> Value
//                                                  a native callback called by name
#include <memory>
#include <span>
#include <utility>

#include "platform/runtime/Value.h"

namespace platform {

namespace callback_detail {

// Stored in the native callback: the script's function.
template <class Adapter>
struct ScriptFunction {
  FunctionPtr fn;
  template <class... A>
  decltype(auto) operator()(A&&... a) const {
    return Adapter::callScript(*fn, std::forward<A>(a)...);
  }
};

// Stored in the function value: the native callback.
template <class Adapter, class Callback>
struct NativeFunction {
  Callback callback;
  Value operator()(std::span<const Value> args) const { return Adapter::callNative(callback, args); }
};

}  // namespace callback_detail

// The callback as a function value; null when it is empty.
template <class Adapter, class Callback>
Value callbackToValue(const Callback& callback) {
  if (!callback) return Value();
  if (const auto* script = callback.template target<callback_detail::ScriptFunction<Adapter>>()) {
    return Value(script->fn);
  }
  return Value(std::make_shared<const Function>(callback_detail::NativeFunction<Adapter, Callback>{callback}));
}

// A value written by name as the callback; anything but a function empties it.
template <class Adapter, class Callback>
Callback callbackFromValue(const Value& value) {
  const FunctionPtr& fn = value.function();
  if (!fn) return nullptr;
  if (const auto* native = fn->template target<callback_detail::NativeFunction<Adapter, Callback>>()) {
    return native->callback;
  }
  return callback_detail::ScriptFunction<Adapter>{fn};
}

}  // namespace platform
