/*
 * Fills and searches a class's tables of fields, methods and statics. Each table is a vector of
 * entries plus a map from name to position, changed together so that a stored position always
 * leads to its entry. Field and method lookups climb from the class to its bases and stop at the
 * first match, while static lookups stay in the one class.
 */
#include "platform/runtime/ClassInfo.h"

#include "platform/runtime/Errors.h"
#include "platform/runtime/Reflected.h"

namespace platform {
namespace {

template <class Entry>
void addEntry(std::vector<Entry>& entries, std::map<std::string, size_t, std::less<>>& index, Entry e) {
  auto it = index.find(e.name);
  if (it != index.end()) {
    // The new entry takes the old one's slot, so the indexed position stays right and the name
    // keeps its first place in the order.
    entries[it->second] = std::move(e);
    return;
  }
  // Indexed before the push: the current size is the slot the entry will take, and e.name is still
  // whole because e is moved only afterwards.
  index.emplace(e.name, entries.size());
  entries.push_back(std::move(e));
}

template <class Entry>
const Entry* findEntry(const std::vector<Entry>& entries, const std::map<std::string, size_t, std::less<>>& index,
                       std::string_view name) {
  auto it = index.find(name);
  // The pointer goes into the vector, so adding a new name later may reallocate and leave it
  // dangling.
  return it == index.end() ? nullptr : &entries[it->second];
}

}  // namespace

bool ClassInfo::derivesFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    if (c == &other) return true;
  }
  return false;
}

std::unique_ptr<Reflected> ClassInfo::create(std::span<const Value> args) const {
  if (!factory_) return nullptr;
  return factory_(args);
}

const ClassInfo::Field* ClassInfo::findField(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    if (const Field* f = findEntry(c->fields_, c->fieldIndex_, name)) return f;
  }
  return nullptr;
}

const ClassInfo::Method* ClassInfo::findMethod(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->base_) {
    if (const Method* m = findEntry(c->methods_, c->methodIndex_, name)) return m;
  }
  return nullptr;
}

std::vector<std::string> ClassInfo::fieldNames() const {
  std::vector<std::string> out;
  for (const ClassInfo* c = this; c; c = c->base_) {
    // A name declared both here and in a base is listed twice.
    for (const Field& f : c->fields_) out.push_back(f.name);
  }
  return out;
}

const ClassInfo::StaticField* ClassInfo::findStaticField(std::string_view name) const {
  return findEntry(staticFields_, staticFieldIndex_, name);
}

const ClassInfo::StaticMethod* ClassInfo::findStaticMethod(std::string_view name) const {
  return findEntry(staticMethods_, staticMethodIndex_, name);
}

Value ClassInfo::getStatic(std::string_view name) const {
  // A static field hides a static method of the same name.
  if (const StaticField* f = findStaticField(name)) return f->get();
  if (const StaticMethod* m = findStaticMethod(name)) return Value(m->function);
  return Value();
}

void ClassInfo::setStatic(std::string_view name, const Value& value) const {
  const StaticField* f = findStaticField(name);
  if (!f) throw ScriptError("Invalid field:" + std::string(name));
  if (!f->set) throw readOnlyField(name);
  f->set(value);
}

void ClassInfo::addField(std::string_view name, const char* kind, Handler<Value(const Reflected&)> get,
                         Handler<void(Reflected&, const Value&)> set) {
  addEntry(fields_, fieldIndex_, Field{std::string(name), kind, get, set});
}

void ClassInfo::addMethod(std::string_view name, Handler<Value(Reflected&, std::span<const Value>)> call) {
  addEntry(methods_, methodIndex_, Method{std::string(name), call});
}

void ClassInfo::addStaticField(std::string_view name, const char* kind, Handler<Value()> get,
                               Handler<void(const Value&)> set) {
  addEntry(staticFields_, staticFieldIndex_, StaticField{std::string(name), kind, get, set});
}

void ClassInfo::addStaticMethod(std::string_view name, Handler<Value(std::span<const Value>)> call) {
  Function counted = [call](std::span<const Value> args) {
    // Lives until the handler returns or throws, so it covers the whole call.
    CallDepth depth;
    return call(args);
  };
  addEntry(staticMethods_, staticMethodIndex_,
           StaticMethod{std::string(name), std::make_shared<const Function>(std::move(counted))});
}

}  // namespace platform
