#pragma once
// The table of one class reachable by name: its full dotted name, its base, a factory, its
// fields (getter and setter through Values), its members callable with a list of Values, and
// its statics. Lookups of fields and members go to the base when the class lacks the name.
// Tables are filled once at start-up (ClassBuilder) and never change afterwards.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform {

class Reflected;

// What a table entry keeps of its handler: a small callable that copies as plain bytes (a
// captureless lambda, a function or member pointer, a lambda holding a pointer or two), stored
// in place. Each kind of handler is called through one plain function, so a table holds no
// std::function of its own and its entries are made without allocating.
struct HandlerData {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};

  template <class F>
  static HandlerData of(const F& f) {
    constexpr bool plain = std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>;
    constexpr bool fits = sizeof(F) <= sizeof(bytes) && alignof(F) <= alignof(HandlerData);
    static_assert(plain, "a table handler copies as plain bytes: capture pointers or numbers only");
    static_assert(fits, "a table handler holds at most two pointers");
    HandlerData d;
    if constexpr (plain && fits) ::new (static_cast<void*>(d.bytes)) F(f);
    return d;
  }
  template <class F>
  const F& as() const {
    return *std::launder(reinterpret_cast<const F*>(bytes));
  }
};

// A table entry's handler: the plain function that calls it and its stored callable. Empty
// when the entry has none (a read-only field's setter).
template <class Sig>
class Handler;
template <class R, class... A>
class Handler<R(A...)> {
 public:
  using Thunk = R (*)(const HandlerData&, A...);

  Handler() = default;
  Handler(std::nullptr_t) {}
  Handler(Thunk thunk, const HandlerData& data) : thunk_(thunk), data_(data) {}

  explicit operator bool() const { return thunk_ != nullptr; }
  R operator()(A... a) const { return thunk_(data_, static_cast<A>(a)...); }

 private:
  Thunk thunk_ = nullptr;
  HandlerData data_{};
};

class ClassInfo {
 public:
  using Factory = Handler<std::unique_ptr<Reflected>(std::span<const Value>)>;

  struct Field {
    std::string name;
    const char* kind = nullptr;  // the conversion a write applies (see ValueConvert)
    Handler<Value(const Reflected&)> get;
    // Empty for a read-only field: a write throws ScriptError("Read-only field:" + name).
    Handler<void(Reflected&, const Value&)> set;
  };
  struct Method {
    std::string name;
    Handler<Value(Reflected&, std::span<const Value>)> call;
  };
  struct StaticField {
    std::string name;
    const char* kind = nullptr;
    Handler<Value()> get;
    Handler<void(const Value&)> set;
  };
  struct StaticMethod {
    std::string name;
    FunctionPtr function;
  };

  ClassInfo(std::string name, const ClassInfo* base) : name_(std::move(name)), base_(base) {}
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& name() const { return name_; }
  const ClassInfo* base() const { return base_; }
  // This class or one of its bases is `other`.
  bool derivesFrom(const ClassInfo& other) const;

  bool creatable() const { return static_cast<bool>(factory_); }
  // A new instance made from the argument list; null when the class has no factory.
  std::unique_ptr<Reflected> create(std::span<const Value> args) const;

  // Found in this class or, failing that, in its bases.
  const Field* findField(std::string_view name) const;
  const Method* findMethod(std::string_view name) const;
  // The field names, this class's own in declaration order first, then its base's.
  std::vector<std::string> fieldNames() const;

  const std::vector<Field>& ownFields() const { return fields_; }
  const std::vector<Method>& ownMethods() const { return methods_; }

  // Statics belong to their own class only.
  const std::vector<StaticField>& ownStaticFields() const { return staticFields_; }
  const std::vector<StaticMethod>& ownStaticMethods() const { return staticMethods_; }
  const StaticField* findStaticField(std::string_view name) const;
  const StaticMethod* findStaticMethod(std::string_view name) const;
  // A static variable's value, a static operation as a function value, or null.
  Value getStatic(std::string_view name) const;
  // Writes a static variable; any other name throws ScriptError("Invalid field:" + name), and
  // a read-only one ScriptError("Read-only field:" + name).
  void setStatic(std::string_view name, const Value& value) const;

  // Filling the table (ClassBuilder); a name given twice replaces the earlier entry.
  // Entries are given by their parts, so that the code filling a table builds no strings.
  void setFactory(Factory f) { factory_ = f; }
  void addField(std::string_view name, const char* kind, Handler<Value(const Reflected&)> get,
                Handler<void(Reflected&, const Value&)> set);
  void addMethod(std::string_view name, Handler<Value(Reflected&, std::span<const Value>)> call);
  void addStaticField(std::string_view name, const char* kind, Handler<Value()> get, Handler<void(const Value&)> set);
  // A static operation, made into a function value.
  void addStaticMethod(std::string_view name, Handler<Value(std::span<const Value>)> call);

 private:
  std::string name_;
  const ClassInfo* base_;
  Factory factory_;
  std::vector<Field> fields_;
  std::vector<Method> methods_;
  std::vector<StaticField> staticFields_;
  std::vector<StaticMethod> staticMethods_;
  std::map<std::string, size_t, std::less<>> fieldIndex_, methodIndex_, staticFieldIndex_, staticMethodIndex_;
};

}  // namespace platform
