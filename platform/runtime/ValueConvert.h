#pragma once
// Conversions between a Value and a typed field, parameter or result. A field written by name
// converts the value to its declared type:
//   double          "float"    the value as a number (asNumber: null 0, Bool 1/0, texts read)
//   int32_t         "int"      an Int as it is, anything else truncated from its number
//   bool            "bool"     a Bool as it is, a number true when non-zero, a text when "true"
//   std::string     "text"     a text as it is, null "", anything else its text form
//   optional<text>  "text"     as above, but null stays absent (distinct from "")
//   optional<int>   "int"      as int32_t, but null stays absent
//   ListPtr, MapPtr, FunctionPtr   the shared container or function; another kind gives null
//   Ref<T>, T*      "object"   the object when it is a T, else null
//   shared_ptr<T>   "object"   the same, for objects owned by shared pointers: a value that keeps
//                              the object gives its pointer, one that only refers to it gives the
//                              object's own shared pointer when it has one (else null)
//   Value           "dynamic"  the value itself
#include <cmath>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace platform {

template <class T>
struct ValueConvert;

template <>
struct ValueConvert<Value> {
  static constexpr const char* kind = "dynamic";
  static Value from(const Value& v) { return v; }
  static Value to(const Value& v) { return v; }
};

template <>
struct ValueConvert<double> {
  static constexpr const char* kind = "float";
  static double from(const Value& v) { return asNumber(v); }
  static Value to(double x) { return Value(x); }
};

template <>
struct ValueConvert<int32_t> {
  static constexpr const char* kind = "int";
  static int32_t from(const Value& v) { return v.isInt() ? v.intValue() : toInt(asNumber(v)); }
  static Value to(int32_t x) { return Value(x); }
};

template <>
struct ValueConvert<bool> {
  static constexpr const char* kind = "bool";
  static bool from(const Value& v) {
    if (v.isBool()) return v.boolValue();
    if (v.isNumber()) return v.number() != 0.0;
    if (v.isText()) return v.text() == "true";
    return false;
  }
  static Value to(bool b) { return Value(b); }
};

template <>
struct ValueConvert<std::string> {
  static constexpr const char* kind = "text";
  static std::string from(const Value& v) {
    if (v.isText()) return v.text();
    if (v.isNull()) return std::string();
    return v.toString();
  }
  static Value to(const std::string& s) { return Value(s); }
};

template <>
struct ValueConvert<std::optional<std::string>> {
  static constexpr const char* kind = "text";
  static std::optional<std::string> from(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.isText() ? v.text() : v.toString();
  }
  static Value to(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }
};

template <>
struct ValueConvert<std::optional<int32_t>> {
  static constexpr const char* kind = "int";
  static std::optional<int32_t> from(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return ValueConvert<int32_t>::from(v);
  }
  static Value to(const std::optional<int32_t>& i) { return i ? Value(*i) : Value(); }
};

template <>
struct ValueConvert<ListPtr> {
  static constexpr const char* kind = "list";
  static ListPtr from(const Value& v) { return v.list(); }
  static Value to(const ListPtr& l) { return Value(l); }
};

template <>
struct ValueConvert<MapPtr> {
  static constexpr const char* kind = "map";
  static MapPtr from(const Value& v) { return v.map(); }
  static Value to(const MapPtr& m) { return Value(m); }
};

template <>
struct ValueConvert<FunctionPtr> {
  static constexpr const char* kind = "function";
  static FunctionPtr from(const Value& v) { return v.function(); }
  static Value to(const FunctionPtr& f) { return Value(f); }
};

template <class T>
struct ValueConvert<Ref<T>> {
  static constexpr const char* kind = "object";
  static Ref<T> from(const Value& v) { return Ref<T>(v.as<T>()); }
  static Value to(const Ref<T>& r) { return r ? Value(r.handle()) : Value(); }
};

// A pointer to an engine object, for parameters and results (fields keep a Ref<T>).
template <class T>
  requires std::derived_from<T, Object>
struct ValueConvert<T*> {
  static constexpr const char* kind = "object";
  static T* from(const Value& v) { return v.as<T>(); }
  static Value to(T* p) { return Value(p); }
};

// An object owned by shared pointers, for parameters and results.
template <class T>
  requires std::derived_from<T, Object>
struct ValueConvert<std::shared_ptr<T>> {
  static constexpr const char* kind = "object";
  static std::shared_ptr<T> from(const Value& v) {
    if (v.isNull()) return nullptr;
    if (const std::shared_ptr<Object>& kept = v.owned()) return std::dynamic_pointer_cast<T>(kept);
    if constexpr (requires(T* t) { t->weak_from_this(); }) {
      if (T* t = v.as<T>()) return std::static_pointer_cast<T>(t->weak_from_this().lock());
    }
    return nullptr;
  }
  static Value to(const std::shared_ptr<T>& p) { return Value(p); }
};

}  // namespace platform
