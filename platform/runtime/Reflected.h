#pragma once
// Objects reachable by name: fields read and written, members called, classes created from
// their full dotted name. Each class states its table once, next to its definition:
//
//   // Walking.h
//   class Walking : public ActorScript {
//     KETTRIN_REFLECTED(Walking)
//    public:
//     explicit Walking(std::span<const platform::Value> args);
//     double _MaxWalkingSpeed = 0;
//     void init();
//     void _customBlock_SlowToMax(double speed, bool now);
//   };
//
//   // Walking.cpp
//   KETTRIN_REGISTER(Walking, "scripts.Design_178_178_Walking", ActorScript) {
//     c.field("_MaxWalkingSpeed", &Walking::_MaxWalkingSpeed);
//     c.method("init", &Walking::init);
//     c.method("_customBlock_SlowToMax", &Walking::_customBlock_SlowToMax);
//   }
//
// A class constructible from std::span<const Value> (or by default) gets its factory without
// more ado; c.factory(...) gives another. Methods take typed parameters converted from the
// argument list (a missing argument reads as null) and return a typed result or void.
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/ValueConvert.h"

namespace platform {

class Reflected : public Object {
 public:
  // The table of the object's own (most derived) class.
  virtual const ClassInfo& classInfo() const = 0;

  // A field's value, a member as a function value bound to this object, or null when no
  // class of the chain has the name.
  Value getField(std::string_view name) const;
  // Writes a field, converted to its type. A name that no class of the chain declares as a
  // field throws ScriptError("Invalid field:" + name); a read-only field throws
  // ScriptError("Read-only field:" + name).
  void setField(std::string_view name, const Value& value);
  bool hasField(std::string_view name) const { return classInfo().findField(name) != nullptr; }
  // The field names, the class's own first, then its base's.
  std::vector<std::string> fieldNames() const { return classInfo().fieldNames(); }

  // Calls the member of that name (or a field holding a function) with the arguments.
  // Nothing when there is no such member.
  std::optional<Value> callMember(std::string_view name, std::span<const Value> args);

  // A message by member name: the member's result; when there is no such member, or the
  // call throws a ScriptError, the object's "forwardMessage" member receives the message
  // name instead and the answer is nothing. Other errors propagate.
  std::optional<Value> deliverMessage(std::string_view message, std::span<const Value> args);

 protected:
  // Before a member is called by name: an object that cannot run that member now throws the
  // runtime's error here.
  virtual void checkCallable(std::string_view /*member*/) const {}
};

// The i-th argument of a call by name; null when it was left out.
inline const Value& argAt(std::span<const Value> args, std::size_t i) {
  static const Value none;
  return i < args.size() ? args[i] : none;
}

namespace reflect_detail {

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class R, class... P, class F, std::size_t... I>
Value callConverted(F&& f, std::span<const Value> args, std::index_sequence<I...>) {
  if constexpr (sizeof...(P) == 1 && (std::is_same_v<Plain<P>, std::span<const Value>> && ...)) {
    // Takes the argument list as it is.
    if constexpr (std::is_void_v<R>) {
      f(args);
      return Value();
    } else {
      return ValueConvert<Plain<R>>::to(f(args));
    }
  } else if constexpr (std::is_void_v<R>) {
    f(ValueConvert<Plain<P>>::from(argAt(args, I))...);
    return Value();
  } else {
    return ValueConvert<Plain<R>>::to(f(ValueConvert<Plain<P>>::from(argAt(args, I))...));
  }
}

template <class M>
struct MemberFn;
template <class R, class O, class... P>
struct MemberFn<R (O::*)(P...)> {
  using Owner = O;
  template <class C>
  static Value call(R (O::*fn)(P...), C& self, std::span<const Value> args) {
    return callConverted<R, P...>([&](auto&&... a) -> decltype(auto) { return (self.*fn)(std::forward<decltype(a)>(a)...); },
                                  args, std::index_sequence_for<P...>{});
  }
};
template <class R, class O, class... P>
struct MemberFn<R (O::*)(P...) const> {
  using Owner = O;
  template <class C>
  static Value call(R (O::*fn)(P...) const, const C& self, std::span<const Value> args) {
    return callConverted<R, P...>([&](auto&&... a) -> decltype(auto) { return (self.*fn)(std::forward<decltype(a)>(a)...); },
                                  args, std::index_sequence_for<P...>{});
  }
};

template <class F>
struct FreeFn;
template <class R, class... P>
struct FreeFn<R (*)(P...)> {
  static Value call(R (*fn)(P...), std::span<const Value> args) {
    return callConverted<R, P...>([&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); }, args,
                                  std::index_sequence_for<P...>{});
  }
};

}  // namespace reflect_detail

// Fills the table of class C; given to the class's KETTRIN_REGISTER block as `c`.
template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A member variable of C (or of a base of C), converted on write by its type.
  template <class T, class Owner>
    requires std::derived_from<C, Owner>
  ClassBuilder& field(std::string name, T Owner::*member) {
    using Conv = ValueConvert<T>;
    info_.addField({std::move(name), Conv::kind,
                    [member](const Reflected& o) { return Conv::to(static_cast<const C&>(o).*member); },
                    [member](Reflected& o, const Value& v) { static_cast<C&>(o).*member = Conv::from(v); }});
    return *this;
  }

  // A field with its own getter and setter working on Values.
  ClassBuilder& property(std::string name, std::function<Value(const C&)> get, std::function<void(C&, const Value&)> set,
                         const char* kind = "dynamic") {
    info_.addField({std::move(name), kind, [get](const Reflected& o) { return get(static_cast<const C&>(o)); },
                    [set](Reflected& o, const Value& v) { set(static_cast<C&>(o), v); }});
    return *this;
  }

  // A field that reads by name and refuses writes (readOnlyField: "Read-only field:" + name).
  ClassBuilder& readOnly(std::string name, std::function<Value(const C&)> get, const char* kind = "dynamic") {
    info_.addField({std::move(name), kind, [get](const Reflected& o) { return get(static_cast<const C&>(o)); }, nullptr});
    return *this;
  }

  // A member function of C (or of a base of C) with typed parameters and result.
  template <class M>
    requires std::is_member_function_pointer_v<M>
  ClassBuilder& method(std::string name, M fn) {
    static_assert(std::derived_from<C, typename reflect_detail::MemberFn<M>::Owner>);
    info_.addMethod({std::move(name), [fn](Reflected& o, std::span<const Value> args) {
                       return reflect_detail::MemberFn<M>::call(fn, static_cast<C&>(o), args);
                     }});
    return *this;
  }

  // A member given as a callable on the object and the raw argument list.
  ClassBuilder& method(std::string name, std::function<Value(C&, std::span<const Value>)> fn) {
    info_.addMethod({std::move(name), [fn](Reflected& o, std::span<const Value> args) { return fn(static_cast<C&>(o), args); }});
    return *this;
  }

  template <class T>
  ClassBuilder& staticField(std::string name, T* variable) {
    using Conv = ValueConvert<std::remove_cv_t<T>>;
    info_.addStaticField({std::move(name), Conv::kind, [variable]() { return Conv::to(*variable); },
                          [variable](const Value& v) { *variable = Conv::from(v); }});
    return *this;
  }

  // A static with its own getter and setter working on Values.
  ClassBuilder& staticProperty(std::string name, std::function<Value()> get, std::function<void(const Value&)> set,
                               const char* kind = "dynamic") {
    info_.addStaticField({std::move(name), kind, std::move(get), std::move(set)});
    return *this;
  }

  template <class R, class... P>
  ClassBuilder& staticMethod(std::string name, R (*fn)(P...)) {
    info_.addStaticMethod({std::move(name), std::make_shared<const Function>([fn](std::span<const Value> args) {
                             return reflect_detail::FreeFn<R (*)(P...)>::call(fn, args);
                           })});
    return *this;
  }

  ClassBuilder& factory(std::function<std::unique_ptr<C>(std::span<const Value>)> make) {
    info_.setFactory([make](std::span<const Value> args) -> std::unique_ptr<Reflected> { return make(args); });
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <class C, class Base>
const ClassInfo& ClassRegistry::define(const char* fullName, void (*describe)(ClassBuilder<C>&)) {
  static_assert(std::derived_from<C, Reflected>, "a registered class derives from platform::Reflected");
  const ClassInfo* base = nullptr;
  if constexpr (!std::is_same_v<Base, NoBase>) {
    static_assert(std::derived_from<C, Base>, "the registered base is a base of the class");
    base = &Base::staticClass();
  }
  auto info = std::make_unique<ClassInfo>(fullName, base);
  if constexpr (!std::is_abstract_v<C>) {
    if constexpr (std::is_constructible_v<C, std::span<const Value>>) {
      info->setFactory([](std::span<const Value> args) -> std::unique_ptr<Reflected> { return std::make_unique<C>(args); });
    } else if constexpr (std::is_default_constructible_v<C>) {
      info->setFactory([](std::span<const Value>) -> std::unique_ptr<Reflected> { return std::make_unique<C>(); });
    }
  }
  ClassBuilder<C> builder(*info);
  describe(builder);
  return add(std::move(info));
}

}  // namespace platform

#define KETTRIN_REFLECT_CONCAT2(a, b) a##b
#define KETTRIN_REFLECT_CONCAT(a, b) KETTRIN_REFLECT_CONCAT2(a, b)

// Inside the class body; leaves the access at public.
#define KETTRIN_REFLECTED(Class)                                                                \
 public:                                                                                        \
  static const ::platform::ClassInfo& staticClass();                                           \
  const ::platform::ClassInfo& classInfo() const override { return staticClass(); }            \
  static void describeClass(::platform::ClassBuilder<Class>& c);

// In the class's .cpp, followed by the block that fills the table through `c`. The class
// joins the registry at static initialisation. Base is the reflected base class, or
// ::platform::NoBase. The registration variable is numbered by __COUNTER__, so that several
// registrations compiled together (a unity batch) never share a name.
#define KETTRIN_REGISTER(Class, fullName, Base)                                                 \
  const ::platform::ClassInfo& Class::staticClass() {                                          \
    static const ::platform::ClassInfo& info =                                                  \
        ::platform::ClassRegistry::define<Class, Base>(fullName, &Class::describeClass);        \
    return info;                                                                                \
  }                                                                                             \
  [[maybe_unused]] static const ::platform::ClassInfo& KETTRIN_REFLECT_CONCAT(kettrinClassAtStart_, __COUNTER__) = \
      Class::staticClass();                                                                     \
  void Class::describeClass([[maybe_unused]] ::platform::ClassBuilder<Class>& c)
