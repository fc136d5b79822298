#pragma once
// Script values of the small value types (vectors, rectangles, points, matrices) and of the listener list
// that a callback registered by name receives.
//
// A vector, rectangle, point or matrix value is a box: it either holds a copy of its own (a result the
// caller may keep and change) or reads and writes a variable: one that lives for the whole run
// (the Script statics dummyVec, dummyRect and dummyPoint, each with one box, so the same
// variable always gives the same value), or a member of an engine object, which the box reads
// only while that object is there (afterwards it reads as zero). Boxes are kept alive by the
// values that hold them.
#include <cstdint>
#include <memory>
#include <string>

#include "physics/common/math/KpVec2.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/ListenerList.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::behavior {

template <class T>
class ValueBox : public platform::Reflected {
 public:
  explicit ValueBox(const T& copy) : own_(copy) {}
  explicit ValueBox(T* variable) : target_(variable) {}
  ValueBox(T* member, platform::ObjectHandle owner) : target_(member), owner_(owner), hasOwner_(true) {}

  T& get() { return reads() ? *target_ : own_; }
  const T& get() const { return reads() ? *target_ : own_; }

 private:
  bool reads() const { return target_ && (!hasOwner_ || owner_.alive()); }
  T own_{};
  T* target_ = nullptr;
  platform::ObjectHandle owner_;
  bool hasOwner_ = false;
};

class VectorValue : public ValueBox<physics::KpVec2> {
  KETTRIN_REFLECTED(VectorValue)
  using ValueBox::ValueBox;
  std::string toText() const override { return get().toString(); }
  static platform::Value of(const physics::KpVec2& v);
};

class RectangleValue : public ValueBox<platform::Rectangle> {
  KETTRIN_REFLECTED(RectangleValue)
  using ValueBox::ValueBox;
  std::string toText() const override;
  static platform::Value of(const platform::Rectangle& r);
};

class PointValue : public ValueBox<platform::Point> {
  KETTRIN_REFLECTED(PointValue)
  using ValueBox::ValueBox;
  std::string toText() const override;
  static platform::Value of(const platform::Point& p);
};

class MatrixValue : public ValueBox<platform::Matrix> {
  KETTRIN_REFLECTED(MatrixValue)
  using ValueBox::ValueBox;
  std::string toText() const override;
};

// A vector, rectangle or point from a value: a box of that kind gives its contents; anything
// else gives false and leaves `out` as it is.
bool vectorFrom(const platform::Value& v, physics::KpVec2& out);
bool rectangleFrom(const platform::Value& v, platform::Rectangle& out);
bool pointFrom(const platform::Value& v, platform::Point& out);

// A listener list as a script value. The one that a callback registered by name receives as
// its last argument is good while that call runs: `remove(fn)` with the callback's own
// function, or `removeCurrent()`, takes the callback out of the list; afterwards both do
// nothing. A list read by name from its holder (a script's property-change lists) keeps the
// list and tells its length.
class ListenerListValue : public platform::Reflected {
  KETTRIN_REFLECTED(ListenerListValue)
  std::string toText() const override { return "[object ListenerList]"; }

  explicit ListenerListValue(platform::FunctionPtr fn) : fn_(std::move(fn)) {}
  explicit ListenerListValue(std::shared_ptr<platform::ListenerListBase> list)
      : kept_(std::move(list)), list_(kept_.get()) {}

  // Points the value at the running call: the list and how to remove the callback from it.
  template <class L>
  void enter(L& list) {
    list_ = &list;
    removeCurrent_ = [](platform::ListenerListBase& l) { return static_cast<L&>(l).removeCurrent(); };
  }
  void leave() { list_ = kept_.get(); }

  bool removeCurrent();
  bool remove(const platform::Value& fn);
  int32_t length() const { return list_ ? static_cast<int32_t>(list_->size()) : 0; }
  // The list this value keeps (one read from its holder), or null.
  const std::shared_ptr<platform::ListenerListBase>& kept() const { return kept_; }

 private:
  platform::FunctionPtr fn_;
  std::shared_ptr<platform::ListenerListBase> kept_;
  platform::ListenerListBase* list_ = nullptr;
  bool (*removeCurrent_)(platform::ListenerListBase&) = nullptr;
};

}  // namespace kettrin::behavior
