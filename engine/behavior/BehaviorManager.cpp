#include "engine/behavior/BehaviorManager.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

namespace kettrin::behavior {

using platform::Value;

namespace {

// The message as a string for forwardMessage, kept from one sending to the next (messages are
// the game's event names): a message sent to every behaviour of an actor is not copied once
// per behaviour that has no member for it. Past a bound (null) a message is copied each time.
const std::string* keptMessage(std::string_view msg) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static thread_local std::unordered_set<std::string, Hash, std::equal_to<>> kept;
  constexpr std::size_t kMostKept = 4096;
  if (auto it = kept.find(msg); it != kept.end()) return &*it;
  if (kept.size() < kMostKept) return &*kept.emplace(msg).first;
  return nullptr;
}

// Calls the script's member named by the message. A script without that member gets the
// message in forwardMessage instead; a member that throws a text part-way is logged and not
// also forwarded, so its message is not handled twice. Other errors propagate.
std::optional<Value> deliver(Script& script, const Behavior& behavior, std::string_view msg,
                             std::span<const Value> args) {
  std::optional<Value> result;
  try {
    result = script.callMember(msg, args);
  } catch (const platform::ScriptError& e) {
    KLOG("Error in " + std::string(msg) + " of behavior " + behavior.name + ": " + e.what());
    return std::nullopt;
  }
  if (!result) {
    if (const std::string* kept = keptMessage(msg)) {
      script.forwardMessage(*kept);
    } else {
      script.forwardMessage(std::string(msg));
    }
  }
  return result;
}

}  // namespace

BehaviorManager::~BehaviorManager() = default;

Behavior* BehaviorManager::find(std::string_view name) const {
  const std::shared_ptr<Behavior>* found = cache.find(name);
  return found == nullptr ? nullptr : found->get();
}

void BehaviorManager::reserve(std::size_t count) {
  if (destroyed_) return;
  behaviors.reserve(behaviors.size() + count);
  cache.reserve(cache.size() + count);
}

void BehaviorManager::add(std::shared_ptr<Behavior> behavior) {
  if (destroyed_ || !behavior) return;
  cache.set(behavior->name, behavior);
  behaviors.push_back(std::move(behavior));
}

void BehaviorManager::initScripts() {
  // By index over a count taken first: a start code may add behaviours to its own owner.
  std::size_t count = behaviors.size();
  for (std::size_t i = 0; i < count && i < behaviors.size(); ++i) {
    std::shared_ptr<Behavior> b = behaviors[i];
    b->initScript(!b->enabled);
  }
}

bool BehaviorManager::hasBehavior(std::string_view name) const { return find(name) != nullptr; }

bool BehaviorManager::isBehaviorEnabled(std::string_view name) const {
  Behavior* b = find(name);
  return b != nullptr && b->enabled;
}

void BehaviorManager::enableBehavior(std::string_view name) {
  Behavior* b = find(name);
  if (b == nullptr) return;
  if (b->script && !b->script->scriptInit) {
    try {
      b->script->init();
      b->script->scriptInit = true;
    } catch (const platform::ScriptError& e) {
      KLOG("Error in when created for behavior: " + b->name);
      KLOG(e.what());
    }
  }
  b->enabled = true;
}

void BehaviorManager::disableBehavior(std::string_view name) {
  if (Behavior* b = find(name)) b->enabled = false;
}

Value BehaviorManager::getAttribute(std::string_view behaviorName, std::string_view attributeName) {
  Behavior* b = find(behaviorName);
  if (b == nullptr || !b->script) {
    KLOG("Warning: Behavior does not exist - " + std::string(behaviorName));
    return Value();
  }
  return b->script->getField(b->script->toInternalName(std::string(attributeName)));
}

void BehaviorManager::setAttribute(std::string_view behaviorName, std::string_view attributeName, const Value& value) {
  Behavior* b = find(behaviorName);
  if (b == nullptr || !b->script) {
    KLOG("Warning: Behavior does not exist - " + std::string(behaviorName));
    return;
  }
  Script& script = *b->script;
  if (!script.hasField(attributeName)) {
    // Refused like a read of an unknown name: logged, nothing written, nothing reported.
    KLOG("Warning: Attribute does not exist - " + std::string(attributeName) + " in behavior " + b->name);
    return;
  }
  script.setField(attributeName, value);
  script.propertyChanged(std::string(attributeName), value);
}

Value BehaviorManager::call(std::string_view msg, std::span<const Value> args) {
  if (destroyed_) return Value();
  Value answer;
  std::size_t count = behaviors.size();
  for (std::size_t i = 0; i < count && i < behaviors.size(); ++i) {
    // Held for the call: a handler may destroy this manager.
    std::shared_ptr<Behavior> b = behaviors[i];
    if (!b->enabled || !b->script) continue;
    std::unique_ptr<Script>::pointer script = b->script.get();
    if (std::optional<Value> result = deliver(*script, *b, msg, args)) answer = *result;
    if (destroyed_) break;
  }
  return answer;
}

Value BehaviorManager::call2(std::string_view behaviorName, std::string_view msg, std::span<const Value> args) {
  if (destroyed_) return Value();
  const std::shared_ptr<Behavior>* found = cache.find(behaviorName);
  if (found == nullptr) return Value();
  std::shared_ptr<Behavior> b = *found;
  if (!b->enabled || !b->script) return Value();
  return deliver(*b->script, *b, msg, args).value_or(Value());
}

void BehaviorManager::destroy() {
  destroyed_ = true;
  // Moved out first: a script destroyed here may still reach this manager.
  auto list = std::move(behaviors);
  auto map = std::move(cache);
  behaviors.clear();
  cache.clear();
}

}  // namespace kettrin::behavior
