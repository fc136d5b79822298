#pragma once
// The dynamic value of the scripting language: null, Bool, Int (32-bit), Float (kept apart
// from Int), text, an engine object, a list, a string-keyed map with insertion order, or a
// function. Lists, maps and functions are shared by reference: copying a Value copies the
// reference, so two holders see one list.
//
// An object is referred to by its handle, so a value of an object that was freed or recycled
// reads as gone (null) instead of dangling. An object that nobody else owns (a picture, a
// transition or a filter that a call made) is given as a shared pointer; the values that hold
// it keep it alive. Either way the object's identity is its handle.
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/OrderedMap.h"

namespace platform {

class Value;
using ValueList = std::vector<Value>;
using ValueMap = OrderedMap<Value>;
using ListPtr = std::shared_ptr<ValueList>;
using MapPtr = std::shared_ptr<ValueMap>;
// A callable value: takes its arguments, gives its result (null for none).
using Function = std::function<Value(std::span<const Value>)>;
using FunctionPtr = std::shared_ptr<const Function>;

// GCC 12 reports the variant's inactive members as maybe used uninitialized when a temporary
// Value is moved into a vector (a false positive: a move reads only the active member).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
class Value {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, Float, Text, Object, List, Map, Function };

  // Wider or unsigned integers have no constructor of their own: say which kind is meant
  // (an Int through wrap32 or a cast, or a Float).
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int32_t i) : v_(i) {}
  Value(double f) : v_(f) {}
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s);
  Value(ListPtr l);
  Value(MapPtr m);
  Value(FunctionPtr f);
  Value(ObjectHandle h);
  // An object kept alive by the values that hold it.
  template <class T>
    requires std::derived_from<T, platform::Object>
  Value(std::shared_ptr<T> o) {
    if (o) {
      ObjectHandle h = static_cast<const platform::Object*>(o.get())->handle();
      setOwned(h, std::static_pointer_cast<Object>(std::const_pointer_cast<std::remove_const_t<T>>(std::move(o))));
    }
  }
  // A pointer to an engine object becomes a handle; any other pointer is refused (it would
  // otherwise turn into a Bool).
  template <class T>
    requires std::derived_from<T, platform::Object>
  Value(T* o) : Value(o ? static_cast<const platform::Object*>(o)->handle() : ObjectHandle()) {}
  // A typed handle's object (null once it is gone); never its conversion to a pointer's Bool.
  template <class T>
  Value(const Ref<T>& r) : Value(r.handle()) {}
  Value(const Value& o);
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value();
  template <class T>
    requires(!std::derived_from<T, platform::Object> && !std::is_same_v<std::remove_cv_t<T>, char>)
  Value(T*) = delete;

  // A new empty list or map, and a list of the given values.
  static Value newList();
  static Value newMap();
  static Value list(std::initializer_list<Value> items);
  // A new list holding copies of `items` (a list of its own, never `items` itself).
  static Value listCopy(const ValueList& items);
  static Value function(Function f);

  // A handle whose object is gone reads as null.
  Kind kind() const;
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return v_.index() == 1; }
  bool isInt() const { return v_.index() == 2; }
  bool isFloat() const { return v_.index() == 3; }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isText() const { return v_.index() == 4; }
  bool isObject() const { return kind() == Kind::Object; }
  bool isList() const { return v_.index() == 6; }
  bool isMap() const { return v_.index() == 7; }
  bool isFunction() const { return v_.index() == 8; }

  // Typed reads. Asking a value for a kind it does not hold throws platform::Error.
  bool boolValue() const;
  int32_t intValue() const;
  double floatValue() const;
  // An Int or a Float as a double.
  double number() const;
  // The same, inline for the reads made every step: an Int or a Float into `out` and true;
  // false, leaving `out`, for any other kind.
  bool readNumber(double& out) const {
    if (const auto* i = std::get_if<int32_t>(&v_)) {
      out = *i;
      return true;
    }
    if (const auto* f = std::get_if<double>(&v_)) {
      out = *f;
      return true;
    }
    return false;
  }
  const std::string& text() const;

  // The shared list, map or function; null when the value holds something else.
  const ListPtr& list() const;
  const MapPtr& map() const;
  const FunctionPtr& function() const;

  // The engine object, or null (not an object, or gone). as<T>() also gives null for an
  // object of another class.
  Object* object() const;
  template <class T>
  T* as() const {
    return dynamic_cast<T*>(object());
  }
  // The handle as stored, even when its object is gone.
  ObjectHandle handle() const;
  // The shared pointer of an object that the value keeps alive; null for one it only refers to.
  const std::shared_ptr<Object>& owned() const;

  // Calls a function value; calling anything else throws platform::Error.
  Value call(std::span<const Value> args) const;

  // The text form: "null", "true", whole Floats without ".0", 15 significant digits,
  // lists as "[a,b]", maps as "{k => v, ...}"; a list or map inside itself is "...".
  std::string toString() const;

  // The language's equality (see sameAs).
  friend bool operator==(const Value& a, const Value& b);

 private:
  // An object's handle, and the object itself when the value keeps it alive.
  struct ObjectRef {
    ObjectHandle handle;
    std::shared_ptr<Object> keep;
  };
  void setOwned(ObjectHandle h, std::shared_ptr<Object> keep);
  void appendText(std::string& out, std::vector<const void*>& open) const;
  std::variant<std::monostate, bool, int32_t, double, std::string, ObjectRef, ListPtr, MapPtr, FunctionPtr> v_;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Equality of the scripting language: null equals only null; numbers and Booleans compare by
// numeric value (true is 1, false 0); texts compare by their characters and never equal a
// number or a Boolean; lists, maps, functions and objects compare by identity.
bool sameAs(const Value& a, const Value& b);

// The value as a Float: null 0, Bool 1 / 0, numbers themselves, a text read from its start
// (parseFloat), anything else through its text form. No number gives NaN.
double asNumber(const Value& v);

// True when the value equals true by sameAs, or its text form is exactly "true".
bool asBoolean(const Value& v);

// Byte-wise order of the UTF-8 texts, a null text before every other text. whichWay < 0 asks
// "one is before two", otherwise "one is after two". Equal texts give false either way.
bool strCompare(const Value& one, const Value& two, int32_t whichWay);

}  // namespace platform
