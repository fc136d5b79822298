#include "engine/behavior/Behavior.h"

#include <deque>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/behavior/ActorScript.h"
#include "engine/behavior/AttributeTypes.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "engine/models/Region.h"
#include "engine/models/actor/Group.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"

namespace kettrin::behavior {

using platform::Value;

Behavior::Behavior(platform::Object* parent, Engine* engine, int32_t ID, std::string name, std::string classname,
                   bool enabled, bool drawable, AttributeMap attributes, std::string type, bool isEvent)
    : parent(parent),
      engine(engine),
      enabled(enabled),
      drawable(drawable),
      isEvent(isEvent),
      ID(ID),
      name(std::move(name)),
      type(std::move(type)),
      classname(std::move(classname)),
      attributes(std::move(attributes)) {
  if (engine != nullptr) cls = platform::ClassRegistry::find(this->classname);
}

Behavior::~Behavior() = default;

std::set<std::string, std::less<>> Behavior::missingClasses;

namespace {

bool isExactly(const platform::Object* o, const std::type_info& cls) { return o != nullptr && typeid(*o) == cls; }

}  // namespace

void Behavior::initScript(bool skipInit) {
  // The stand-in for a behaviour that cannot get its own script: messages to it reach an
  // empty forwardMessage.
  auto standIn = [this] { script = std::make_unique<SceneScript>(); };

  if (cls == nullptr || !cls->creatable() || !cls->derivesFrom(Script::staticClass())) {
    if (missingClasses.insert(classname).second) KLOG("Could not init Behavior: " + name + " with " + classname);
    standIn();
    return;
  }
  // The script of an earlier start (an actor taken back from its recycle pool) goes before the
  // new one is made, so that the new one can take its memory.
  script.reset();
  std::unique_ptr<platform::Reflected> made;
  if (type == "actor") {
    // The one engine is the owner of the scene's behaviours.
    if (parent != nullptr && engine != nullptr && parent == static_cast<platform::Object*>(engine)) {
      KLOG("Actor behavior " + name +
           " failed to init because parent is scene.  Open and save the scene to resolve this error.");
      standIn();
      return;
    }
    const Value args[] = {Value(0), Value(parent), Value()};
    made = cls->create(args);
  } else {
    if (isExactly(parent, typeid(models::Actor))) {
      KLOG("Scene behavior " + name +
           " failed to init because parent is actor.  Open and save the actor to resolve this error.");
      standIn();
      return;
    }
    const Value args[] = {Value(0), Value()};
    made = cls->create(args);
  }
  script.reset(static_cast<Script*>(made.release()));
  script->wrapper = this;

  initAttributes();

  if (!skipInit) {
    try {
      script->init();
      script->scriptInit = true;
    } catch (const platform::ScriptError& e) {
      KLOG("Error in when created for behavior: " + name + "\n" + e.what());
    }
  }
}

namespace {

// The actor, region, joint or group ID a value names; none (assigned as null) when its text
// is no number, so that such a value never binds to ID 0.
std::optional<int32_t> idOf(const Value& real) { return attribute_types::wholeNumber(real); }

Value copyList(const Value& real) {
  if (const platform::ListPtr& from = real.list()) return Value::listCopy(*from);
  return Value::newList();
}

Value copyMap(const Value& real) {
  Value out = Value::newMap();
  if (const platform::MapPtr& from = real.map()) {
    for (const auto& [key, v] : *from) out.map()->set(key, v);
  }
  return out;
}

}  // namespace

void Behavior::initAttributes() {
  if (!script) return;
  using attribute_types::Kind;
  auto* actorScript = dynamic_cast<ActorScript*>(script.get());
  models::Actor* owner = dynamic_cast<models::Actor*>(parent.get());
  // Snapshot: a script's setter cannot change the map, but the walk must not depend on it.
  // The snapshots are kept from one behaviour's start to the next, one per depth (a setter
  // may start another actor's behaviours).
  static thread_local std::deque<std::vector<std::shared_ptr<Attribute>>> snapshots;
  static thread_local std::size_t depth = 0;
  if (snapshots.size() <= depth) snapshots.emplace_back();
  std::vector<std::shared_ptr<Attribute>>& list = snapshots[depth];
  struct Level {
    std::vector<std::shared_ptr<Attribute>>& list;
    std::size_t& depth;
    ~Level() {
      list.clear();
      --depth;
    }
  } level{list, ++depth};
  list.reserve(attributes.size());
  for (const auto& [key, attribute] : attributes) list.push_back(attribute);

  for (const std::shared_ptr<Attribute>& attribute : list) {
    if (!attribute || attribute->hidden) continue;
    try {
      const Kind kind = attribute_types::kindOf(attribute->type);
      if (kind == Kind::Actor && attribute->fieldName == "actor" && actorScript != nullptr) continue;
      const std::string& field = script->internalName(attribute->fieldName);
      Value assigned;
      switch (kind) {
        case Kind::Actor: {
          if (attribute->value.isText() && attribute->value.text() == "thisactor") {
            // The owning actor itself, not a look-up by ID.
            assigned = Value(owner);
            break;
          }
          Value real = attribute->getRealValue();
          if (std::optional<int32_t> id = idOf(real); id && engine != nullptr) assigned = Value(engine->getActor(*id));
          break;
        }
        case Kind::Region: {
          Value real = attribute->getRealValue();
          if (std::optional<int32_t> id = idOf(real); id && engine != nullptr) assigned = Value(engine->getRegion(*id));
          break;
        }
        case Kind::Joint: {
          Value real = attribute->getRealValue();
          // The ID; a joint member's setter looks the joint up (Script::jointOf).
          if (std::optional<int32_t> id = idOf(real)) assigned = Value(*id);
          break;
        }
        case Kind::ActorGroup: {
          Value real = attribute->getRealValue();
          if (std::optional<int32_t> id = idOf(real); id && engine != nullptr) {
            assigned = Value(engine->getGroup(*id, nullptr));
          }
          break;
        }
        case Kind::List:
          assigned = copyList(attribute->getRealValue());
          break;
        case Kind::Map:
          assigned = copyMap(attribute->getRealValue());
          break;
        default:
          assigned = attribute->getRealValue();
          break;
      }
      script->setField(field, assigned);
    } catch (const platform::ScriptError& e) {
      KLOG("Could not init attribute: " + attribute->fieldName + " - " + e.what());
    }
  }
}

KETTRIN_REGISTER(Behavior, "com.kettrin.behavior.Behavior", ::platform::NoBase) {
  c.field("parent", &Behavior::parent);
  c.field("enabled", &Behavior::enabled);
  c.field("drawable", &Behavior::drawable);
  c.field("isEvent", &Behavior::isEvent);
  c.field("ID", &Behavior::ID);
  c.field("name", &Behavior::name);
  c.field("type", &Behavior::type);
  c.field("classname", &Behavior::classname);
  // The behaviour owns its script; read only.
  c.readOnly("script", [](const Behavior& b) { return Value(b.script.get()); }, "object");
  c.method("initScript", [](Behavior& b, std::span<const Value> args) {
    b.initScript(!args.empty() && args[0].isBool() && args[0].boolValue());
    return Value();
  });
  c.method("initAttributes", &Behavior::initAttributes);
}

}  // namespace kettrin::behavior
