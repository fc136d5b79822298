/*
 * Turns vectors, rectangles and points into script values and back, and gives these, matrices and
 * listener lists the members that scripts reach by name. The `of` functions wrap a copy in a new
 * box, and the `From` functions copy a box's contents out again. Named fields and matrix methods
 * work through the box's get(), so a box bound to a variable changes that variable itself. A
 * listener list value can remove a callback only while enter() has it pointed at a running call.
 */
#include "engine/behavior/ValueForms.h"

#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using platform::Value;

namespace {

// The text form of a number in the platform's point and rectangle texts.
std::string num(double x) { return platform::floatToText(x); }

// The match is on the box type and not on the fields: a point box is refused where a vector is
// wanted, though both have x and y.
template <class Box, class T>
bool boxFrom(const Value& v, T& out) {
  if (auto* box = v.as<Box>()) {
    out = box->get();
    return true;
  }
  return false;
}

using platform::argAt;

}  // namespace

// Passing a reference picks the copying constructor; passing a pointer would bind the box to the
// caller's variable instead.
Value VectorValue::of(const physics::KpVec2& v) { return Value(std::make_shared<VectorValue>(v)); }
Value RectangleValue::of(const platform::Rectangle& r) { return Value(std::make_shared<RectangleValue>(r)); }
Value PointValue::of(const platform::Point& p) { return Value(std::make_shared<PointValue>(p)); }

std::string RectangleValue::toText() const {
  const platform::Rectangle& r = get();
  return "(x=" + num(r.x) + ", y=" + num(r.y) + ", w=" + num(r.width) + ", h=" + num(r.height) + ")";
}

std::string PointValue::toText() const {
  const platform::Point& p = get();
  return "(x=" + num(p.x) + ", y=" + num(p.y) + ")";
}

std::string MatrixValue::toText() const {
  const platform::Matrix& m = get();
  return "(a=" + num(m.a) + ", b=" + num(m.b) + ", c=" + num(m.c) + ", d=" + num(m.d) + ", tx=" + num(m.tx) +
         ", ty=" + num(m.ty) + ")";
}

bool vectorFrom(const Value& v, physics::KpVec2& out) { return boxFrom<VectorValue>(v, out); }
bool rectangleFrom(const Value& v, platform::Rectangle& out) { return boxFrom<RectangleValue>(v, out); }
bool pointFrom(const Value& v, platform::Point& out) { return boxFrom<PointValue>(v, out); }

// A list read from its holder never went through enter(), so it has no removal function and gives
// false. After leave() the function is still set, and for a callback's value it is the null list
// that stops the call.
bool ListenerListValue::removeCurrent() { return list_ && removeCurrent_ && removeCurrent_(*list_); }

// Compares the function object itself, so a different function that does the same work is refused.
// A kept list has no function and gives false.
bool ListenerListValue::remove(const Value& fn) {
  if (!fn_ || fn.function() != fn_) return false;
  return removeCurrent();
}

// One name serves as both the script's property name and the C++ member, so the two must match.
// Writes are converted to a number first.
#define KETTRIN_BOX_FIELD(Box, name)                                                               \
  c.property(                                                                                      \
      #name, [](const Box& b) { return Value(b.get().name); },                                     \
      [](Box& b, const Value& v) { b.get().name = platform::asNumber(v); }, "float")

KETTRIN_REGISTER(VectorValue, "physics.common.math.KpVec2", ::platform::NoBase) {
  KETTRIN_BOX_FIELD(VectorValue, x);
  KETTRIN_BOX_FIELD(VectorValue, y);
}

KETTRIN_REGISTER(RectangleValue, "openfl.geom.Rectangle", ::platform::NoBase) {
  KETTRIN_BOX_FIELD(RectangleValue, x);
  KETTRIN_BOX_FIELD(RectangleValue, y);
  KETTRIN_BOX_FIELD(RectangleValue, width);
  KETTRIN_BOX_FIELD(RectangleValue, height);
}

KETTRIN_REGISTER(PointValue, "openfl.geom.Point", ::platform::NoBase) {
  KETTRIN_BOX_FIELD(PointValue, x);
  KETTRIN_BOX_FIELD(PointValue, y);
}

KETTRIN_REGISTER(MatrixValue, "openfl.geom.Matrix", ::platform::NoBase) {
  KETTRIN_BOX_FIELD(MatrixValue, a);
  KETTRIN_BOX_FIELD(MatrixValue, b);
  KETTRIN_BOX_FIELD(MatrixValue, c);
  KETTRIN_BOX_FIELD(MatrixValue, d);
  KETTRIN_BOX_FIELD(MatrixValue, tx);
  KETTRIN_BOX_FIELD(MatrixValue, ty);
  // The matrix methods change the box's matrix in place and return an empty Value, so script calls
  // cannot be chained.
  c.method("identity", [](MatrixValue& m, std::span<const Value>) {
    m.get().identity();
    return Value();
  });
  c.method("translate", [](MatrixValue& m, std::span<const Value> args) {
    m.get().translate(platform::asNumber(argAt(args, 0)), platform::asNumber(argAt(args, 1)));
    return Value();
  });
  c.method("rotate", [](MatrixValue& m, std::span<const Value> args) {
    m.get().rotate(platform::asNumber(argAt(args, 0)));
    return Value();
  });
}

#undef KETTRIN_BOX_FIELD

// enter and leave are not registered, so a script cannot point the value at another list.
KETTRIN_REGISTER(ListenerListValue, "com.kettrin.behavior.ListenerList", ::platform::NoBase) {
  c.readOnly("length", [](const ListenerListValue& l) { return Value(l.length()); }, "int");
  c.method("remove", &ListenerListValue::remove);
  c.method("removeCurrent", &ListenerListValue::removeCurrent);
}

}  // namespace kettrin::behavior
