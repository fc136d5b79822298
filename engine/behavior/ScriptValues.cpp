// The static scripting interface over values, regions, the scene's behaviours, game
// attributes and timed tasks.
#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/actor/Group.h"
#include "platform/runtime/BlockPool.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using platform::Value;

// ---- values and texts ----

bool Script::sameAs(const Value& one, const Value& two) { return platform::sameAs(one, two); }

// The second comparison runs only when the first one fails.
bool Script::sameAsAny(const Value& value, const Value& one, const Value& two) {
  return platform::sameAs(value, one) || platform::sameAs(value, two);
}

bool Script::asBoolean(const Value& value) { return platform::asBoolean(value); }

// The two wrappers below show the direction codes: -1 asks whether `one` comes before `two`, 1
// whether it comes after.
bool Script::strCompare(const Value& one, const Value& two, int32_t whichWay) {
  return platform::strCompare(one, two, whichWay);
}

bool Script::strCompareBefore(const Value& one, const Value& two) { return platform::strCompare(one, two, -1); }

bool Script::strCompareAfter(const Value& one, const Value& two) { return platform::strCompare(one, two, 1); }

double Script::asNumber(const Value& value) { return platform::asNumber(value); }

// Only null and the empty text count as no value. False and 0 are values, so this is not a truth
// test.
bool Script::hasValue(const Value& value) {
  if (value.isNull()) return false;
  return !(value.isText() && value.text().empty());
}

// Text is left out here, although getDefaultValue has a default for it.
bool Script::isPrimitive(const Value& value) { return value.isBool() || value.isNumber(); }

// Gives the neutral value of the same kind: true becomes false, 7.5 becomes 0 and "abc" becomes
// the empty text. Null and every other kind give an empty Value.
Value Script::getDefaultValue(const Value& value) {
  if (value.isBool()) return Value(false);
  if (value.isNumber()) return Value(0);
  if (value.isText()) return Value("");
  return Value();
}

// ---- regions ----

models::actor::Group* Script::getGroupByName(const std::string& name) {
  return engine != nullptr ? engine->getGroupByName(name) : nullptr;
}

// Both create functions below overwrite this one slot, so it holds the latest result whichever
// shape was asked for.
models::Region* Script::getLastCreatedRegion() { return lastCreatedRegion.get(); }

// Returns a new vector, so adding or removing regions in the engine while walking the result does
// not disturb the loop.
std::vector<models::Region*> Script::getAllRegions() {
  std::vector<models::Region*> out;
  if (engine == nullptr) return out;
  // The engine can exist while its region table is unset, so the table needs its own test before
  // it is dereferenced.
  if (!engine->regions) return out;
  for (const auto& [id, region] : *engine->regions) {
    if (region != nullptr) out.push_back(region);
  }
  return out;
}

models::Region* Script::getRegion(int32_t regionID) { return engine != nullptr ? engine->getRegion(regionID) : nullptr; }

void Script::removeRegion(int32_t regionID) {
  // The engine's removal expects a region: an unknown ID does nothing.
  if (engine == nullptr || engine->getRegion(regionID) == nullptr) return;
  engine->removeRegion(regionID);
}

// Without an engine this returns before the assignment, so getLastCreatedRegion still gives the
// earlier region.
models::Region* Script::createBoxRegion(double x, double y, double w, double h) {
  if (engine == nullptr) return nullptr;
  models::Region* region = engine->createBoxRegion(x, y, w, h);
  lastCreatedRegion = region;
  return region;
}

models::Region* Script::createCircularRegion(double x, double y, double r) {
  if (engine == nullptr) return nullptr;
  models::Region* region = engine->createCircularRegion(x, y, r);
  lastCreatedRegion = region;
  return region;
}

bool Script::isInRegion(models::Actor* actor, models::Region* region) {
  if (engine == nullptr) return false;
  return engine->isInRegion(actor, region);
}

// The region knows its actors by ID, and each ID is resolved through the engine: three IDs of
// which one no longer resolves give two actors. A null region gives an empty list.
std::vector<models::Actor*> Script::getActorsInRegion(models::Region* region) {
  std::vector<models::Actor*> out;
  if (region == nullptr || engine == nullptr) return out;
  for (const auto& [id, inside] : region->getContainedActors()) {
    // An ID whose actor is gone is skipped rather than given as null.
    if (models::Actor* a = engine->getActor(id)) out.push_back(a);
  }
  return out;
}

// ---- scene behaviours and messages ----

namespace {

// Looked up afresh on every call and not cached, so a manager replaced in the engine is picked up
// at once. The result may be null, and each caller below tests it.
BehaviorManager* sceneBehaviors() { return Script::engine != nullptr ? Script::engine->behaviors.get() : nullptr; }

}  // namespace

bool Script::sceneHasBehavior(const std::string& behaviorName) {
  BehaviorManager* m = sceneBehaviors();
  return m != nullptr && m->hasBehavior(behaviorName);
}

void Script::enableBehaviorForScene(const std::string& behaviorName) {
  if (BehaviorManager* m = sceneBehaviors()) m->enableBehavior(behaviorName);
}

void Script::disableBehaviorForScene(const std::string& behaviorName) {
  if (BehaviorManager* m = sceneBehaviors()) m->disableBehavior(behaviorName);
}

// False also covers a missing manager, so it does not prove that the behaviour exists and is
// switched off; sceneHasBehavior answers the question of existence.
bool Script::isBehaviorEnabledForScene(const std::string& behaviorName) {
  BehaviorManager* m = sceneBehaviors();
  return m != nullptr && m->isBehaviorEnabled(behaviorName);
}

// Goes through the engine and not through sceneBehaviors(). Without an engine the result is an
// empty Value.
Value Script::getValueForScene(const std::string& behaviorName, const std::string& attributeName) {
  if (engine == nullptr) return Value();
  return engine->getValue(behaviorName, attributeName);
}

void Script::setValueForScene(const std::string& behaviorName, const std::string& attributeName, const Value& value) {
  if (engine != nullptr) engine->setValue(behaviorName, attributeName, value);
}

// The span only borrows the caller's arguments, so they are copied into a vector for the engine.
Value Script::shoutToScene(const std::string& message, std::span<const Value> args) {
  return engine != nullptr ? engine->shout(message, std::vector<Value>(args.begin(), args.end())) : Value();
}

Value Script::sayToScene(const std::string& behaviorName, const std::string& message, std::span<const Value> args) {
  return engine != nullptr ? engine->say(behaviorName, message, std::vector<Value>(args.begin(), args.end())) : Value();
}

// ---- game attributes and timed tasks ----

void Script::setGameAttribute(const std::string& name, const Value& value) {
  if (engine != nullptr) engine->setGameAttribute(name, value);
}

Value Script::getGameAttribute(const std::string& name) {
  return engine != nullptr ? engine->getGameAttribute(name) : Value();
}

namespace {

// The task's block from the pool of ended tasks' blocks: a chain of tasks (a flicker's links,
// a timeout made again with each new actor) allocates nothing once the pool holds as many
// blocks as were alive at once.
std::shared_ptr<TimedTask> schedule(double time, TimedTask::Callback toExecute, models::Actor* actor, bool repeats) {
  // The task counts in whole numbers, so the time is converted before it becomes both the interval
  // and the first timer value.
  auto task = platform::makePooled<TimedTask>(std::move(toExecute), platform::toInt(time), repeats, actor);
  // Being in the engine's list is what gets the task stepped. Without an engine the task is still
  // returned, but no walk reaches it.
  if (Script::engine != nullptr) Script::engine->addTask(task);
  return task;
}

}  // namespace

// The task fires on the first step that brings its timer to zero or below: with 10 ms steps a
// delay of 25 goes 15, 5, -5 and fires on the third step, then ends.
std::shared_ptr<TimedTask> Script::runLater(double delay, TimedTask::Callback toExecute, models::Actor* actor) {
  return schedule(delay, std::move(toExecute), actor, false);
}

// The overshoot is carried into the next period. With 10 ms steps an interval of 25 fires at 30 ms
// with the timer at -5, restarts from 20 and fires again at 50 ms, so the average stays 25.
std::shared_ptr<TimedTask> Script::runPeriodically(double interval, TimedTask::Callback toExecute,
                                                   models::Actor* actor) {
  return schedule(interval, std::move(toExecute), actor, true);
}

// Read from the class and not from the instance, so it works without a running engine.
int32_t Script::getStepSize() { return Engine::STEP_SIZE; }

}  // namespace kettrin::behavior
