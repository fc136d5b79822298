/*
 * Reads, writes and calls members by name through the table that classInfo() returns. Fields are
 * looked up before methods, and a method read as a field becomes a function value. Calls pass a
 * CallDepth guard and checkCallable before they reach a method; deliverMessage builds on
 * callMember and adds the fallback.
 */
#include "platform/runtime/Reflected.h"

#include "platform/runtime/Log.h"

namespace platform {

// Constant-initialised, so that it is ready before any registration runs.
constinit const Value noArgument;

int CallDepth::depth_ = 0;

CallDepth::CallDepth() {
  // Throwing before the increment keeps the count right, since no destructor runs for a guard
  // whose constructor threw.
  if (depth_ >= LIMIT) throw ScriptError("Calls by name nested deeper than " + std::to_string(LIMIT));
  ++depth_;
}

Value Reflected::getField(std::string_view name) const {
  const ClassInfo& cls = classInfo();
  if (const ClassInfo::Field* f = cls.findField(name)) return f->get(*this);
  if (const ClassInfo::Method* m = cls.findMethod(name)) {
    // Bound by handle: calling it after the object is gone does nothing.
    ObjectHandle self = handle();
    // The function keeps m as a plain pointer, so the class table must outlive it.
    return Value::function([self, m](std::span<const Value> args) -> Value {
      Reflected* target = dynamic_cast<Reflected*>(self.get());
      if (!target) return Value();
      CallDepth depth;
      target->checkCallable(m->name);
      return m->call(*target, args);
    });
  }
  return Value();
}

void Reflected::setField(std::string_view name, const Value& value) {
  const ClassInfo::Field* f = classInfo().findField(name);
  if (!f) throw ScriptError("Invalid field:" + std::string(name));
  if (!f->set) throw readOnlyField(name);
  f->set(*this, value);
}

std::optional<Value> Reflected::callMember(std::string_view name, std::span<const Value> args) {
  CallDepth depth;
  const ClassInfo& cls = classInfo();
  if (const ClassInfo::Field* f = cls.findField(name)) {
    Value v = f->get(*this);
    if (v.isFunction()) return v.call(args);
    // A field that holds no function does not hide a method of the same name.
    if (const ClassInfo::Method* m = cls.findMethod(name)) {
      checkCallable(name);
      return m->call(*this, args);
    }
    return std::nullopt;
  }
  if (const ClassInfo::Method* m = cls.findMethod(name)) {
    checkCallable(name);
    return m->call(*this, args);
  }
  return std::nullopt;
}

std::optional<Value> Reflected::deliverMessage(std::string_view message, std::span<const Value> args) {
  try {
    if (std::optional<Value> result = callMember(message, args)) return result;
  } catch (const ScriptError&) {
    // A thrown text ends in forwardMessage, like a missing member.
  }
  // This call is outside the try, so a ScriptError from forwardMessage reaches the caller. At the
  // depth limit both calls throw, and the second error propagates.
  const Value name[] = {Value(message)};
  callMember("forwardMessage", name);
  return std::nullopt;
}

}  // namespace platform
