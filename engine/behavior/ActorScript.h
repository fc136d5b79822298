#pragma once
// The base of the scripts that belong to an actor: the actor type's event script and the
// actor behaviours.
#include <span>
#include <string>
#include <string_view>

#include "engine/behavior/Script.h"
// Complete, so that a script's table can name its `actor` field.
#include "engine/models/Actor.h"

namespace kettrin::behavior {

class ActorScript : public Script {
  KETTRIN_REFLECTED(ActorScript)
 public:
  KETTRIN_OWN_TASKS
  explicit ActorScript(models::Actor* actor);
  // Created by name: the actor is the first element (null when it is no actor).
  explicit ActorScript(std::span<const platform::Value> args);
  // A game script's arguments (0, actor, null): the actor is the second.
  explicit ActorScript(ScriptArgs args);

  // Reads as null once the actor is freed (a script made by name may outlive it).
  platform::Ref<models::Actor> actor;

  // Disables the behaviour in the actor's manager.
  void disableThisBehavior() override;

  // An attribute of a behaviour of the same actor, and messages to all of its behaviours.
  platform::Value getValue(const std::string& behaviorName, const std::string& attributeName);
  void setValue(const std::string& behaviorName, const std::string& attributeName, const platform::Value& value);
  platform::Value shout(const std::string& msg, std::span<const platform::Value> args = {});

 protected:
  // Made by name outside a behaviour and with no actor, or with an actor freed since, a game
  // script has nothing to act on: its members are refused with the runtime's error.
  void checkCallable(std::string_view member) const override;
  void recordListener(const std::shared_ptr<platform::ListenerListBase>& list, const std::shared_ptr<void>& fn) override;
  models::Actor* ownActor() const override { return actor; }
};

}  // namespace kettrin::behavior
