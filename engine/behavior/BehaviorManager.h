#pragma once
// The attached behaviours of one owner (the scene, or one actor): starts their scripts,
// switches them by name, reads and writes their attributes by name and delivers messages
// to all of them (call, "shout") or to one (call2, "say").
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/OrderedMap.h"
#include "platform/runtime/Value.h"

namespace kettrin::behavior {

class Behavior;

class BehaviorManager {
 public:
  BehaviorManager() = default;
  ~BehaviorManager();
  BehaviorManager(const BehaviorManager&) = delete;
  BehaviorManager& operator=(const BehaviorManager&) = delete;

  // Every behaviour added, in order; duplicates of a name stay.
  std::vector<std::shared_ptr<Behavior>> behaviors;
  // By name; a later behaviour of the same name replaces the earlier one here. An owner has a
  // handful, found by walking them.
  platform::OrderedMap<std::shared_ptr<Behavior>> cache;

  // Room for `count` more behaviours, so that adding them grows nothing.
  void reserve(std::size_t count);
  void add(std::shared_ptr<Behavior> behavior);
  // initScript(not enabled) on each behaviour in list order.
  void initScripts();

  bool hasBehavior(std::string_view name) const;
  bool isBehaviorEnabled(std::string_view name) const;
  // Runs the start code once if it never completed, then enables the behaviour.
  void enableBehavior(std::string_view name);
  void disableBehavior(std::string_view name);

  // The script member of the attribute (a display name or the field name).
  platform::Value getAttribute(std::string_view behaviorName, std::string_view attributeName);
  // Writes the member of exactly that name and reports the change to the script.
  void setAttribute(std::string_view behaviorName, std::string_view attributeName, const platform::Value& value);

  // Message to every enabled behaviour; the result of the last member that answered.
  platform::Value call(std::string_view msg, std::span<const platform::Value> args = {});
  // Message to the named behaviour.
  platform::Value call2(std::string_view behaviorName, std::string_view msg, std::span<const platform::Value> args = {});

  // Drops every behaviour; afterwards the manager answers as an empty one.
  void destroy();
  bool destroyed() const { return destroyed_; }

 private:
  Behavior* find(std::string_view name) const;
  bool destroyed_ = false;
};

}  // namespace kettrin::behavior
