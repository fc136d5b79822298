/*
 * Base behaviour of scripts that act on one actor. The three constructors differ only in where the
 * actor comes from: a direct pointer, element 0 of by-name arguments, or element 1 of a game
 * script's arguments. Afterwards the actor may be null or already freed, so each method reads the
 * reference into a local pointer, tests it, and then does nothing or returns null.
 */
#include "engine/behavior/ActorScript.h"

#include "engine/behavior/Behavior.h"
#include "engine/models/Actor.h"
#include "platform/runtime/Errors.h"

namespace kettrin::behavior {

using platform::Value;

namespace {

// A list that is too short gives null instead of reading past its end.
models::Actor* actorAt(std::span<const Value> args, std::size_t i) {
  return i < args.size() ? args[i].as<models::Actor>() : nullptr;
}

}  // namespace

ActorScript::ActorScript(models::Actor* actor) : actor(actor) {}
ActorScript::ActorScript(std::span<const Value> args) : Script(args), actor(actorAt(args, 0)) {}
ActorScript::ActorScript(ScriptArgs args) : Script(args), actor(actorAt(args.values, 1)) {}

void ActorScript::checkCallable(std::string_view member) const {
  // A script that outlived its actor (one made by name, or given another actor by name) has
  // nothing to act on either.
  if (actor != nullptr) return;
  // Tested before the wrapper, so a freed actor is refused even for a script inside a behaviour.
  // With a wrapper and an actor that is merely null the call is let through.
  if (actor.gone()) throw platform::Error("An actor behavior whose actor is gone cannot run " + std::string(member));
  if (wrapper == nullptr)
    throw platform::Error("An actor behavior made by name without its actor cannot run " + std::string(member));
}

// Works by the behaviour's name, so it needs the wrapper as well as the actor; without either it
// does nothing.
void ActorScript::disableThisBehavior() {
  models::Actor* a = actor;
  Behavior* w = wrapper;
  if (a != nullptr && w != nullptr) a->disableBehavior(w->name);
}

Value ActorScript::getValue(const std::string& behaviorName, const std::string& attributeName) {
  models::Actor* a = actor;
  return a != nullptr ? a->getValue(behaviorName, attributeName) : Value();
}

void ActorScript::setValue(const std::string& behaviorName, const std::string& attributeName, const Value& value) {
  if (models::Actor* a = actor) a->setValue(behaviorName, attributeName, value);
}

Value ActorScript::shout(const std::string& msg, std::span<const Value> args) {
  models::Actor* a = actor;
  return a != nullptr ? a->shout(msg, std::vector<Value>(args.begin(), args.end())) : Value();
}

void ActorScript::recordListener(const std::shared_ptr<platform::ListenerListBase>& list,
                                 const std::shared_ptr<void>& fn) {
  if (models::Actor* a = actor) a->registerListener(list, fn);
}

KETTRIN_REGISTER(ActorScript, "com.kettrin.behavior.ActorScript", Script) {
  c.field("actor", &ActorScript::actor);
  c.method("getValue", &ActorScript::getValue);
  c.method("setValue", &ActorScript::setValue);
  // The second argument is a list whose elements become the message's arguments: "hit" with [3, 4]
  // sends 3 and 4. The span only views the list, and shout copies it into a vector before the
  // actor gets the message.
  c.method("shout", [](ActorScript& s, std::span<const Value> args) {
    const Value& msg = args.empty() ? Value() : args[0];
    platform::ListPtr list = args.size() > 1 ? args[1].list() : nullptr;
    std::span<const Value> rest;
    if (list) rest = std::span<const Value>(list->data(), list->size());
    return s.shout(msg.isText() ? msg.text() : msg.toString(), rest);
  });
}

}  // namespace kettrin::behavior
