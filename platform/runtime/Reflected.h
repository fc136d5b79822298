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

// Counts the calls by name in progress (members, bound members and statics called by name) for
// as long as it lives. Calls nest at most LIMIT deep: one more is the runtime's error,
// ScriptError("Calls by name nested deeper than 200"), so that functions that call each other
// without end stop with an error instead of exhausting the stack.
class CallDepth {
 public:
  static constexpr int LIMIT = 200;
  CallDepth();
  ~CallDepth() { --depth_; }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;

  static int current() { return depth_; }

 private:
  static int depth_;
};

// The i-th argument of a call by name; null when it was left out.
// The value a left-out argument reads as.
extern const Value noArgument;
inline const Value& argAt(std::span<const Value> args, std::size_t i) { return i < args.size() ? args[i] : noArgument; }

namespace reflect_detail {

template <class T>
using Plain = std::remove_cvref_t<T>;

// A plain pointer to an engine object: as a field it would dangle once the object is freed
// (a Ref<T> reads as gone instead).
template <class T>
constexpr bool plainObjectPointer =
    std::is_pointer_v<T> && std::derived_from<std::remove_cv_t<std::remove_pointer_t<T>>, Object>;

// A callable's parameters are typed: the arguments are converted to them (a missing one reads
// as null), and the result from its type. A sole std::span<const Value> parameter takes the
// argument list as it is. One plain function per signature does both, with nothing between.
template <class... P>
constexpr bool takesList = sizeof...(P) == 1 && (std::is_same_v<Plain<P>, std::span<const Value>> && ...);

template <class M>
struct MemberFn;
template <class R, class O, class... P>
struct MemberFn<R (O::*)(P...)> {
  using Owner = O;
  static constexpr std::size_t arity = sizeof...(P);
};
template <class R, class O, class... P>
struct MemberFn<R (O::*)(P...) const> {
  using Owner = O;
  static constexpr std::size_t arity = sizeof...(P);
};

// Calls member `fn` of `self` with the arguments by name converted to its parameters (or the
// argument list itself) and its result converted back.
template <class R, class... P, class Self, class Fn, std::size_t... I>
Value callMember(Self& self, Fn fn, std::span<const Value> args, std::index_sequence<I...>) {
  if constexpr (takesList<P...>) {
    if constexpr (std::is_void_v<R>) {
      (self.*fn)(args);
      return Value();
    } else {
      return ValueConvert<Plain<R>>::to((self.*fn)(args));
    }
  } else if constexpr (std::is_void_v<R>) {
    (self.*fn)(ValueConvert<Plain<P>>::from(argAt(args, I))...);
    return Value();
  } else {
    return ValueConvert<Plain<R>>::to((self.*fn)(ValueConvert<Plain<P>>::from(argAt(args, I))...));
  }
}

template <class H, class M, class Seq>
struct MemberCall;
template <class H, class R, class O, class... P, std::size_t... I>
struct MemberCall<H, R (O::*)(P...), std::index_sequence<I...>> {
  static Value call(const HandlerData& d, Reflected& o, std::span<const Value> args) {
    return callMember<R, P...>(static_cast<H&>(o), d.as<R (O::*)(P...)>(), args, std::index_sequence<I...>{});
  }
};
template <class H, class R, class O, class... P, std::size_t... I>
struct MemberCall<H, R (O::*)(P...) const, std::index_sequence<I...>> {
  static Value call(const HandlerData& d, Reflected& o, std::span<const Value> args) {
    return callMember<R, P...>(static_cast<const H&>(o), d.as<R (O::*)(P...) const>(), args,
                               std::index_sequence<I...>{});
  }
};

template <class F, class Seq>
struct FreeCall;
template <class R, class... P, std::size_t... I>
struct FreeCall<R (*)(P...), std::index_sequence<I...>> {
  static Value call(const HandlerData& d, std::span<const Value> args) {
    R (*fn)(P...) = d.as<R (*)(P...)>();
    if constexpr (takesList<P...>) {
      if constexpr (std::is_void_v<R>) {
        fn(args);
        return Value();
      } else {
        return ValueConvert<Plain<R>>::to(fn(args));
      }
    } else if constexpr (std::is_void_v<R>) {
      fn(ValueConvert<Plain<P>>::from(argAt(args, I))...);
      return Value();
    } else {
      return ValueConvert<Plain<R>>::to(fn(ValueConvert<Plain<P>>::from(argAt(args, I))...));
    }
  }
};

// The class a handler casts the object to: the member's own class when that is reflected, so
// that one handler serves every class inheriting the member; else the registered class.
template <class C, class Owner>
using Holder = std::conditional_t<std::derived_from<Owner, Reflected>, Owner, C>;

// The handlers of the table entries, one per kind of stored callable.
template <class H, class T, class Owner>
Value getMember(const HandlerData& d, const Reflected& o) {
  return ValueConvert<T>::to(static_cast<const H&>(o).*d.as<T Owner::*>());
}
template <class H, class T, class Owner>
void setMember(const HandlerData& d, Reflected& o, const Value& v) {
  // The member's place first: the handler's bytes are not read again after the conversion.
  T& slot = static_cast<H&>(o).*d.as<T Owner::*>();
  slot = ValueConvert<T>::from(v);
}
template <class C, class G>
Value getWith(const HandlerData& d, const Reflected& o) {
  return d.as<G>()(static_cast<const C&>(o));
}
template <class C, class S>
void setWith(const HandlerData& d, Reflected& o, const Value& v) {
  d.as<S>()(static_cast<C&>(o), v);
}
template <class C, class F>
Value callWith(const HandlerData& d, Reflected& o, std::span<const Value> args) {
  return d.as<F>()(static_cast<C&>(o), args);
}
template <class T>
Value getVariable(const HandlerData& d) {
  return ValueConvert<std::remove_cv_t<T>>::to(*d.as<T*>());
}
template <class T>
void setVariable(const HandlerData& d, const Value& v) {
  T& slot = *d.as<T*>();
  slot = ValueConvert<std::remove_cv_t<T>>::from(v);
}
template <class G>
Value getStaticWith(const HandlerData& d) {
  return d.as<G>()();
}
template <class S>
void setStaticWith(const HandlerData& d, const Value& v) {
  d.as<S>()(v);
}
template <class F>
std::unique_ptr<Reflected> makeWith(const HandlerData& d, std::span<const Value> args) {
  return d.as<F>()(args);
}
template <class C>
std::unique_ptr<Reflected> makeFromArgs(const HandlerData&, std::span<const Value> args) {
  return std::make_unique<C>(args);
}
template <class C>
std::unique_ptr<Reflected> makeDefault(const HandlerData&, std::span<const Value>) {
  return std::make_unique<C>();
}

}  // namespace reflect_detail

// Fills the table of class C; given to the class's KETTRIN_REGISTER block as `c`. Handlers are
// callables that copy as plain bytes (see HandlerData); a setter may be nullptr (read only).
template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A member variable of C (or of a base of C), converted on write by its type.
  template <class T, class Owner>
    requires std::derived_from<C, Owner>
  ClassBuilder& field(std::string_view name, T Owner::*member) {
    static_assert(!reflect_detail::plainObjectPointer<T>, "a field that refers to an engine object is a Ref<T>");
    using H = reflect_detail::Holder<C, Owner>;
    const HandlerData d = HandlerData::of(member);
    info_.addField(name, ValueConvert<T>::kind, {&reflect_detail::getMember<H, T, Owner>, d},
                   {&reflect_detail::setMember<H, T, Owner>, d});
    return *this;
  }

  // A field with its own getter (const C& -> Value) and setter (C&, const Value&).
  template <class G, class S>
  ClassBuilder& property(std::string_view name, G get, S set, const char* kind = "dynamic") {
    Handler<void(Reflected&, const Value&)> setter;
    if constexpr (!std::is_null_pointer_v<S>) setter = {&reflect_detail::setWith<C, S>, HandlerData::of(set)};
    info_.addField(name, kind, {&reflect_detail::getWith<C, G>, HandlerData::of(get)}, setter);
    return *this;
  }

  // A field that reads by name and refuses writes (readOnlyField: "Read-only field:" + name).
  template <class G>
  ClassBuilder& readOnly(std::string_view name, G get, const char* kind = "dynamic") {
    info_.addField(name, kind, {&reflect_detail::getWith<C, G>, HandlerData::of(get)}, nullptr);
    return *this;
  }

  // A member function of C (or of a base of C) with typed parameters and result.
  template <class M>
    requires std::is_member_function_pointer_v<M>
  ClassBuilder& method(std::string_view name, M fn) {
    using Owner = typename reflect_detail::MemberFn<M>::Owner;
    static_assert(std::derived_from<C, Owner>);
    using Call = reflect_detail::MemberCall<reflect_detail::Holder<C, Owner>, M, std::make_index_sequence<reflect_detail::MemberFn<M>::arity>>;
    info_.addMethod(name, {&Call::call, HandlerData::of(fn)});
    return *this;
  }

  // A member given as a callable on the object and the raw argument list.
  template <class F>
    requires(!std::is_member_function_pointer_v<F>)
  ClassBuilder& method(std::string_view name, F fn) {
    info_.addMethod(name, {&reflect_detail::callWith<C, F>, HandlerData::of(fn)});
    return *this;
  }

  template <class T>
  ClassBuilder& staticField(std::string_view name, T* variable) {
    static_assert(!reflect_detail::plainObjectPointer<std::remove_cv_t<T>>, "a static that refers to an engine object is a Ref<T>");
    const HandlerData d = HandlerData::of(variable);
    info_.addStaticField(name, ValueConvert<std::remove_cv_t<T>>::kind, {&reflect_detail::getVariable<T>, d},
                         {&reflect_detail::setVariable<T>, d});
    return *this;
  }

  // A static with its own getter (-> Value) and setter (const Value&).
  template <class G, class S>
  ClassBuilder& staticProperty(std::string_view name, G get, S set, const char* kind = "dynamic") {
    Handler<void(const Value&)> setter;
    if constexpr (!std::is_null_pointer_v<S>) setter = {&reflect_detail::setStaticWith<S>, HandlerData::of(set)};
    info_.addStaticField(name, kind, {&reflect_detail::getStaticWith<G>, HandlerData::of(get)}, setter);
    return *this;
  }

  template <class R, class... P>
  ClassBuilder& staticMethod(std::string_view name, R (*fn)(P...)) {
    using Call = reflect_detail::FreeCall<R (*)(P...), std::index_sequence_for<P...>>;
    info_.addStaticMethod(name, {&Call::call, HandlerData::of(fn)});
    return *this;
  }

  // A factory (span of Values -> std::unique_ptr<C>) in place of the default one.
  template <class F>
  ClassBuilder& factory(F make) {
    info_.setFactory({&reflect_detail::makeWith<F>, HandlerData::of(make)});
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
      info->setFactory({&reflect_detail::makeFromArgs<C>, HandlerData()});
    } else if constexpr (std::is_default_constructible_v<C>) {
      info->setFactory({&reflect_detail::makeDefault<C>, HandlerData()});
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
