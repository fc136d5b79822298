#pragma once
// A behaviour: either a definition read from the behaviours file (no parent, no engine), or
// one attached to an actor or to the scene, which finds its script class by name, creates
// the script, hands it its attribute values and starts it.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/behavior/Attribute.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class ClassInfo;
}

namespace kettrin {
class Engine;
}

namespace kettrin::behavior {

class Script;

class Behavior : public platform::Reflected {
  KETTRIN_REFLECTED(Behavior)
 public:
  // With an engine, `classname` is looked up in the class registry (cls stays null when no
  // class has that name).
  Behavior(platform::Object* parent, Engine* engine, int32_t ID, std::string name, std::string classname, bool enabled,
           bool drawable, AttributeMap attributes, std::string type, bool isEvent);
  ~Behavior() override;

  // The owner: the Actor, the Engine for a scene behaviour, null for a definition.
  platform::Ref<platform::Object> parent;
  Engine* engine;
  bool enabled;
  // True for definitions; nothing reads it.
  bool drawable;
  // The event script of an actor type or a scene, not a designed behaviour.
  bool isEvent;
  int32_t ID;
  // Display name; the key under which the manager finds the behaviour.
  std::string name;
  // "actor" for an actor behaviour; anything else is a scene behaviour.
  std::string type;
  // Full dotted class name, e.g. "scripts.Design_374_374_MusicPlayerBehavior".
  std::string classname;
  const platform::ClassInfo* cls = nullptr;
  std::unique_ptr<Script> script;
  AttributeMap attributes;

  // Creates the script, assigns its attributes and, unless skipInit, runs its init().
  void initScript(bool skipInit = false);
  // Writes every attribute that is not hidden into the script's member of its name.
  void initAttributes();

  // The class names that could not be created in this run: each is logged the first time
  // only, since every actor of a type would repeat the line. Cleared by Script::resetStatics.
  static std::set<std::string, std::less<>> missingClasses;
};

}  // namespace kettrin::behavior
