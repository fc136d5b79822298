#include "platform/runtime/Value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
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
  return "?";
}

[[noreturn]] void wrongKind(const char* wanted, Value::Kind got, SourceLoc where = SourceLoc::current()) {
  throw Error(std::string("Value is ") + kindName(got) + ", not " + wanted, where);
}

// The numeric value of a number or a Boolean, for equality.
bool numericValue(const Value& v, double& out) {
  if (v.isInt()) out = v.intValue();
  else if (v.isFloat()) out = v.floatValue();
  else if (v.isBool()) out = v.boolValue() ? 1.0 : 0.0;
  else return false;
  return true;
}

const ListPtr kNoList;
const MapPtr kNoMap;
const FunctionPtr kNoFunction;

// The storage of lists gone, emptied, for the next lists made with as many values: a script
// made again and again (a player revived) builds its lists without allocating. Bounded in
// count and in size; never destroyed, so that a list freed during static destruction still
// finds it. Kept only where freed blocks are (under AddressSanitizer every list's storage goes
// back to the heap, so that a use after free is still found).
class SpareListStorage {
 public:
  static constexpr std::size_t kMostKept = 128;
  static constexpr std::size_t kLargestKept = 64;  // values

  static SpareListStorage& get() {
    static auto* spare = new SpareListStorage();
    return *spare;
  }
  // Storage for at least `n` values and at most twice as many, moved into `into` (empty,
  // without storage); nothing when none is kept.
  void take(std::size_t n, ValueList& into) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = kept_.size(); i-- > 0;) {
      const std::size_t capacity = kept_[i].capacity();
      if (capacity < n || capacity > 2 * n) continue;
      into = std::move(kept_[i]);
      if (i + 1 != kept_.size()) kept_[i] = std::move(kept_.back());
      kept_.pop_back();
      return;
    }
  }
  // Keeps the storage of `list`, whose values are already destroyed.
  void give(ValueList& list) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.size() < kMostKept) kept_.push_back(std::move(list));
  }

 private:
  SpareListStorage() { kept_.reserve(kMostKept); }
  std::mutex mutex_;
  std::vector<ValueList> kept_;
};

// A list's shared block: the values, whose storage goes to the spare ones when the list goes.
struct ListBlock {
  ValueList values;
  ListBlock() = default;
  ListBlock(const ListBlock&) = delete;
  ListBlock& operator=(const ListBlock&) = delete;
  ~ListBlock() {
    if constexpr (!kKeepFreedBlocks) return;
    const std::size_t capacity = values.capacity();
    if (capacity == 0 || capacity > SpareListStorage::kLargestKept) return;
    // The values go first, outside the lock: they may hold the last reference to other lists.
    values.clear();
    SpareListStorage::get().give(values);
  }
};

// A new list whose storage holds `n` values, reused from a list gone when one fits.
ListPtr makeList(std::size_t n) {
  std::shared_ptr<ListBlock> block = makePooled<ListBlock>();
  if (kKeepFreedBlocks && n > 0 && n <= SpareListStorage::kLargestKept) SpareListStorage::get().take(n, block->values);
  ValueList* values = &block->values;
  return ListPtr(std::move(block), values);
}

}  // namespace

Value Value::newList() { return Value(makeList(0)); }
Value Value::newMap() { return Value(std::make_shared<ValueMap>()); }
Value Value::list(std::initializer_list<Value> items) {
  ListPtr l = makeList(items.size());
  l->assign(items.begin(), items.end());
  return Value(std::move(l));
}
Value Value::listCopy(const ValueList& items) {
  ListPtr l = makeList(items.size());
  l->assign(items.begin(), items.end());
  return Value(std::move(l));
}
Value Value::function(Function f) { return Value(std::make_shared<const Function>(std::move(f))); }

Value::Kind Value::kind() const {
  if (v_.index() == 5 && !std::get<5>(v_).handle.alive()) return Kind::Null;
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
    case Kind::Object: out += object()->toText(); return;
    case Kind::Function: out += "<function>"; return;
    case Kind::List:
    case Kind::Map: break;
  }
  const void* self = isList() ? static_cast<const void*>(std::get<ListPtr>(v_).get())
                              : static_cast<const void*>(std::get<MapPtr>(v_).get());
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
  open.pop_back();
}

bool sameAs(const Value& a, const Value& b) {
  Value::Kind ka = a.kind(), kb = b.kind();
  if (ka == Value::Kind::Null || kb == Value::Kind::Null) return ka == kb;
  double na, nb;
  if (numericValue(a, na)) return numericValue(b, nb) && na == nb;
  if (ka != kb) return false;
  switch (ka) {
    case Value::Kind::Text: return a.text() == b.text();
    case Value::Kind::Object: return a.object() == b.object();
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

bool asBoolean(const Value& v) { return sameAs(v, Value(true)) || v.toString() == "true"; }

bool strCompare(const Value& one, const Value& two, int32_t whichWay) {
  bool oneNull = one.isNull(), twoNull = two.isNull();
  int order;  // < 0: one before two
  if (oneNull || twoNull) {
    order = oneNull == twoNull ? 0 : (oneNull ? -1 : 1);
  } else {
    std::string a = one.isText() ? one.text() : one.toString();
    std::string b = two.isText() ? two.text() : two.toString();
    // Unsigned bytes, then the shorter text first.
    size_t n = std::min(a.size(), b.size());
    int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    order = c != 0 ? c : (a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0));
  }
  return whichWay < 0 ? order < 0 : order > 0;
}

}  // namespace platform
