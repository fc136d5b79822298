/*
 * Builds, reads, prints and compares script values, with one variant holding the content and its
 * active index telling the kind. Reads of plain values and calls throw through wrongKind on a
 * mismatch, while container and object reads give an empty pointer instead. An object reference
 * counts as an object only while its handle is alive, so the kind of an unchanged value can turn
 * to null between two reads. Lists are built through makeList, which recycles storage, and the
 * conversions at the end rest on the text form and the equality defined before them.
 */
#include "platform/runtime/Value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/runtime/BlockPool.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Numbers.h"

namespace platform {
namespace {

const char* kindName(Value::Kind k) {
  switch (k) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "Bool";
    case Value::Kind::Int: return "Int";
    case Value::Kind::Float: return "Float";
    case Value::Kind::Text: return "text";
    case Value::Kind::Object: return "object";
    case Value::Kind::List: return "list";
    case Value::Kind::Map: return "map";
    case Value::Kind::Function: return "function";
  }
  // Reached only by a number outside the enumerators; with no default in the switch, a compiler
  // can warn when a new kind has no name here.
  return "?";
}

// The default argument is evaluated at the call, so the error carries the position of the accessor
// that failed, not of this helper.
[[noreturn]] void wrongKind(const char* wanted, Value::Kind got, SourceLoc where = SourceLoc::current()) {
  throw Error(std::string("Value is ") + kindName(got) + ", not " + wanted, where);
}

// The numeric value of a number or a Boolean, for equality.
bool numericValue(const Value& v, double& out) {
  // Every 32-bit integer fits a double exactly, so comparing an Int with a Float loses nothing
  // here.
  if (v.isInt()) out = v.intValue();
  else if (v.isFloat()) out = v.floatValue();
  else if (v.isBool()) out = v.boolValue() ? 1.0 : 0.0;
  else return false;
  return true;
}

// The accessors return references, so a mismatch needs an empty pointer that outlives the call.
const ListPtr kNoList;
const MapPtr kNoMap;
const FunctionPtr kNoFunction;

// The storage of lists gone: a script made again and again (a player revived) builds its lists
// without allocating.
using SpareLists = SpareStorage<ValueList, 128, 64>;

// A list's shared block: the values, whose storage goes to the spare ones when the list goes.
struct ListBlock {
  ValueList values;
  ListBlock() = default;
  ListBlock(const ListBlock&) = delete;
  ListBlock& operator=(const ListBlock&) = delete;
  ~ListBlock() { SpareLists::give(values); }
};

// A new list of the values from `first` to `last` (`n` of them), its storage reused from a list
// gone when one fits.
template <class It>
ListPtr makeList(It first, It last, std::size_t n) {
  std::shared_ptr<ListBlock> block = makePooled<ListBlock>();
  SpareLists::take(n, block->values);
  // Copies the items over whatever the vector held; nothing is allocated for the vector when its
  // capacity already covers them.
  block->values.assign(first, last);
  ValueList* values = &block->values;
  // The aliasing constructor: the pointer leads to the vector but owns the whole block, so the
  // last ListPtr to go runs ~ListBlock and hands the storage back.
  return ListPtr(std::move(block), values);
}

}  // namespace

Value::Value(const char* s) {
  if (s) v_ = std::string(s);
}
Value::Value(std::string s) : v_(std::move(s)) {}
Value::Value(std::string_view s) : v_(std::string(s)) {}
// An empty pointer leaves the value null, so it doesn't become a list with nothing behind it,
// which appendText would dereference.
Value::Value(ListPtr l) { if (l) v_ = std::move(l); }
Value::Value(MapPtr m) { if (m) v_ = std::move(m); }
Value::Value(FunctionPtr f) { if (f) v_ = std::move(f); }
// Slot 0 stands for no object and gives null. The empty second member means this value only refers
// to the object and doesn't prolong its life.
Value::Value(ObjectHandle h) { if (h.slot() != 0) v_ = ObjectRef{h, nullptr}; }
void Value::setOwned(ObjectHandle h, std::shared_ptr<Object> keep) { v_ = ObjectRef{h, std::move(keep)}; }
Value::Value(const Value& o) = default;
Value::Value(Value&& o) noexcept = default;
Value& Value::operator=(const Value& o) = default;
Value& Value::operator=(Value&& o) noexcept = default;
Value::~Value() = default;

// The iterator type is spelled out because it can't be deduced from nullptr; two null pointers
// form a valid empty range.
Value Value::newList() { return Value(makeList<const Value*>(nullptr, nullptr, 0)); }
Value Value::newMap() { return Value(std::make_shared<ValueMap>()); }
Value Value::list(std::initializer_list<Value> items) { return Value(makeList(items.begin(), items.end(), items.size())); }
Value Value::listCopy(const ValueList& items) { return Value(makeList(items.begin(), items.end(), items.size())); }
Value Value::function(Function f) { return Value(std::make_shared<const Function>(std::move(f))); }

Value::Kind Value::kind() const {
  if (v_.index() == 5 && !std::get<5>(v_).handle.alive()) return Kind::Null;
  // Relies on Kind listing its enumerators in the order of the variant's alternatives: index 2 is
  // int32_t and Kind::Int is 2. Changing one order without the other breaks this cast and the
  // index tests.
  return static_cast<Kind>(v_.index());
}

bool Value::boolValue() const {
  if (!isBool()) wrongKind("Bool", kind());
  return std::get<bool>(v_);
}

int32_t Value::intValue() const {
  if (!isInt()) wrongKind("Int", kind());
  return std::get<int32_t>(v_);
}

double Value::floatValue() const {
  if (!isFloat()) wrongKind("Float", kind());
  return std::get<double>(v_);
}

double Value::number() const {
  if (isInt()) return std::get<int32_t>(v_);
  if (isFloat()) return std::get<double>(v_);
  // No return follows because wrongKind is declared noreturn and always throws.
  wrongKind("number", kind());
}

const std::string& Value::text() const {
  if (!isText()) wrongKind("text", kind());
  return std::get<std::string>(v_);
}

const ListPtr& Value::list() const { return isList() ? std::get<ListPtr>(v_) : kNoList; }
const MapPtr& Value::map() const { return isMap() ? std::get<MapPtr>(v_) : kNoMap; }
const FunctionPtr& Value::function() const { return isFunction() ? std::get<FunctionPtr>(v_) : kNoFunction; }

Object* Value::object() const { return v_.index() == 5 ? std::get<ObjectRef>(v_).handle.get() : nullptr; }

ObjectHandle Value::handle() const { return v_.index() == 5 ? std::get<ObjectRef>(v_).handle : ObjectHandle(); }

const std::shared_ptr<Object>& Value::owned() const {
  static const std::shared_ptr<Object> none;
  return v_.index() == 5 ? std::get<ObjectRef>(v_).keep : none;
}

Value Value::call(std::span<const Value> args) const {
  if (!isFunction()) wrongKind("function", kind());
  return (*std::get<FunctionPtr>(v_))(args);
}

std::string Value::toString() const {
  std::string out;
  std::vector<const void*> open;
  appendText(out, open);
  return out;
}

// `open` holds the lists and maps being written, so a container that holds itself is written
// as "..." at the inner place instead of recursing without end.
void Value::appendText(std::string& out, std::vector<const void*>& open) const {
  switch (kind()) {
    case Kind::Null: out += "null"; return;
    case Kind::Bool: out += std::get<bool>(v_) ? "true" : "false"; return;
    case Kind::Int: out += std::to_string(std::get<int32_t>(v_)); return;
    case Kind::Float: out += floatToText(std::get<double>(v_)); return;
    case Kind::Text: out += std::get<std::string>(v_); return;
    // kind() has just found the handle alive, which this dereference depends on.
    case Kind::Object: out += object()->toText(); return;
    case Kind::Function: out += "<function>"; return;
    case Kind::List:
    case Kind::Map: break;
  }
  const void* self = isList() ? static_cast<const void*>(std::get<ListPtr>(v_).get())
                              : static_cast<const void*>(std::get<MapPtr>(v_).get());
  // Compares addresses, not contents: a list holding 1 and then itself gives "[1,...]", while an
  // equal but separate inner list is written out.
  if (std::find(open.begin(), open.end(), self) != open.end()) {
    out += "...";
    return;
  }
  open.push_back(self);
  bool first = true;
  if (isList()) {
    out += '[';
    for (const Value& item : *std::get<ListPtr>(v_)) {
      if (!first) out += ',';
      first = false;
      // Nested texts are added without quotes or escapes, so a list of the one text "a,b" reads
      // the same as a list of "a" and "b".
      item.appendText(out, open);
    }
    out += ']';
  } else {
    out += '{';
    for (const auto& [key, item] : *std::get<MapPtr>(v_)) {
      if (!first) out += ", ";
      first = false;
      out += key;
      out += " => ";
      item.appendText(out, open);
    }
    out += '}';
  }
  // Only containers still being written may stay in `open`. Without this, a list [1] held twice
  // side by side would give "[[1],...]" and not "[[1],[1]]".
  open.pop_back();
}

bool sameAs(const Value& a, const Value& b) {
  Value::Kind ka = a.kind(), kb = b.kind();
  // Uses kind(), so an object that is gone equals null, and two different gone objects equal each
  // other.
  if (ka == Value::Kind::Null || kb == Value::Kind::Null) return ka == kb;
  double na, nb;
  // Settles every comparison whose left side is a number or Boolean: true equals 1.0, but 1
  // doesn't equal the text "1". NaN is unequal even to itself.
  if (numericValue(a, na)) return numericValue(b, nb) && na == nb;
  if (ka != kb) return false;
  switch (ka) {
    case Value::Kind::Text: return a.text() == b.text();
    case Value::Kind::Object: return a.object() == b.object();
    // Compares the pointers, so two separate lists with the same items are unequal.
    case Value::Kind::List: return a.list() == b.list();
    case Value::Kind::Map: return a.map() == b.map();
    case Value::Kind::Function: return a.function() == b.function();
    default: return false;
  }
}

bool operator==(const Value& a, const Value& b) { return sameAs(a, b); }

double asNumber(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return 0.0;
    case Value::Kind::Bool: return v.boolValue() ? 1.0 : 0.0;
    case Value::Kind::Int: return v.intValue();
    case Value::Kind::Float: return v.floatValue();
    case Value::Kind::Text: return parseFloat(v.text());
    default: return parseFloat(v.toString());
  }
}

// Stricter than the bool conversion of ValueConvert: 1 and 1.0 are true, but 2 is false, and so is
// the text "1". The text form is built only when the equality fails.
bool asBoolean(const Value& v) { return sameAs(v, Value(true)) || v.toString() == "true"; }

bool strCompare(const Value& one, const Value& two, int32_t whichWay) {
  bool oneNull = one.isNull(), twoNull = two.isNull();
  int order;  // < 0: one before two
  if (oneNull || twoNull) {
    // Two nulls rank as equal, so both directions answer false for them.
    order = oneNull == twoNull ? 0 : (oneNull ? -1 : 1);
  } else {
    // Numbers are ordered by their text too: 10 comes before 9, since "1" sorts before "9".
    std::string a = one.isText() ? one.text() : one.toString();
    std::string b = two.isText() ? two.text() : two.toString();
    // Unsigned bytes, then the shorter text first.
    size_t n = std::min(a.size(), b.size());
    int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    // Length decides only when the shared prefix matches: "ab" against "abc" compares two equal
    // bytes, then gives -1.
    order = c != 0 ? c : (a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0));
  }
  // A whichWay of 0 takes the "after" branch, just as positive values do.
  return whichWay < 0 ? order < 0 : order > 0;
}

}  // namespace platform
