#include "tools/builder/Atlases.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/builder/CheckText.h"
#include "tools/builder/MbsOutput.h"

namespace tools {

namespace {

using check_text::quoted;

std::string describedAtlas(const AtlasDef& a) { return "atlas " + std::to_string(a.id) + " " + quoted(a.name); }

// What the game's script classes make and play from their own code (checks.json
// "scriptResources": class name to "creates", "queues" and "plays" lists of IDs).
struct ScriptResources {
  std::vector<int> creates, queues, plays;
};

std::vector<int> idList(const Json& o, const char* key) {
  std::vector<int> out;
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return out;
  for (const Json& x : *it)
    if (x.is_number_integer()) out.push_back(x.get<int>());
  return out;
}

std::map<std::string, ScriptResources> scriptResources(const Source& s) {
  std::map<std::string, ScriptResources> out;
  if (!s.checks.is_object()) return out;
  auto it = s.checks.find("scriptResources");
  if (it == s.checks.end() || !it->is_object()) return out;
  for (auto c = it->begin(); c != it->end(); ++c) {
    if (!c->is_object()) continue;
    out[c.key()] = {idList(*c, "creates"), idList(*c, "queues"), idList(*c, "plays")};
  }
  return out;
}

// The resources a scene can show: the tilesets of its tile layers, the backgrounds of its image
// layers, the actor types it places with their sprites, and from every behaviour of the scene
// and of each type found, the resources its attributes name (actor types, sounds, fonts) and
// those its script class makes and plays from its code; until no new type turns up.
class SceneResources {
 public:
  SceneResources(const Source& s, const std::map<std::string, ScriptResources>& scripts) : s_(s), scripts_(scripts) {}

  std::set<int> of(const SceneDef& sc) {
    shown_.clear();
    types_.clear();
    queued_.clear();
    for (const TileLayerDef& t : sc.tileLayers)
      for (const Cell& c : t.cells)
        if (c.tileset >= 0) shown_.insert(c.tileset);
    for (const LayerDef& l : sc.layers)
      if (l.image && l.background >= 0) shown_.insert(l.background);
    attach(sc.event);
    for (const Attachment& a : sc.behaviors) attach(a);
    for (const InstanceDef& i : sc.actors) {
      addType(i.type);
      for (const Attachment& a : i.behaviors) attach(a);
    }
    while (!toRead_.empty()) {
      const int id = toRead_.back();
      toRead_.pop_back();
      const ActorTypeDef* t = s_.actorType(id);
      if (t == nullptr) continue;
      shown_.insert(t->sprite);
      attach(t->event);
      for (const Attachment& a : t->behaviors) attach(a);
    }
    return shown_;
  }

  // The types the scene's scripts can queue for the next scene.
  const std::set<int>& queued() const { return queued_; }

 private:
  void addType(int id) {
    if (id < 0) return;
    shown_.insert(id);
    if (types_.insert(id).second) toRead_.push_back(id);
  }

  void attach(const Attachment& a) {
    const BehaviorDef* b = s_.behavior(a.id);
    if (b == nullptr || !a.enabled) return;
    for (const AttributeDef& attr : b->attributes) {
      if (attr.type != "actortype" && attr.type != "sound" && attr.type != "font") continue;
      const Json* v = nullptr;
      auto given = a.values.find(attr.name);
      if (given != a.values.end()) v = &*given;
      else if (attr.defaultValue) v = &*attr.defaultValue;
      if (v == nullptr || !v->is_number_integer() || v->get<int>() < 0) continue;
      if (attr.type == "actortype") addType(v->get<int>());
      else shown_.insert(v->get<int>());
    }
    classOf(*b);
  }

  void attach(int behaviorID) {
    if (behaviorID < 0) return;
    Attachment a;
    a.id = behaviorID;
    attach(a);
  }

  void classOf(const BehaviorDef& b) {
    auto it = scripts_.find(b.className);
    if (it == scripts_.end()) return;
    for (int id : it->second.creates) addType(id);
    for (int id : it->second.queues) {
      queued_.insert(id);
      addType(id);
    }
    for (int id : it->second.plays) shown_.insert(id);
  }

  const Source& s_;
  const std::map<std::string, ScriptResources>& scripts_;
  std::set<int> shown_, types_, queued_;
  std::vector<int> toRead_;
};

}  // namespace

std::map<int, std::set<int>> sceneResources(const Source& s) {
  const std::map<std::string, ScriptResources> scripts = scriptResources(s);
  SceneResources reader(s, scripts);
  std::map<int, std::set<int>> out;
  for (const SceneDef& sc : s.scenes) out[sc.id] = reader.of(sc);
  return out;
}

std::vector<SourceError> checkAtlases(const Source& s) {
  std::vector<SourceError> errors;
  auto fail = [&](const std::string& file, const std::string& object, const std::string& message) {
    errors.push_back({file, object, message});
  };

  // Every resource in at most one atlas; the atlases of each resource, by ID.
  std::map<int, const AtlasDef*> atlasOf;
  std::map<int, const AtlasDef*> atlases;
  const std::vector<int> all = resourceIds(s);
  for (const AtlasDef& a : s.atlases) {
    atlases[a.id] = &a;
    for (int id : a.allMembers ? all : a.members) {
      auto [it, fresh] = atlasOf.emplace(id, &a);
      if (!fresh && it->second != &a)
        fail("game.json", "resource " + std::to_string(id),
             "is in two atlases, " + describedAtlas(*it->second) + " and " + describedAtlas(a));
    }
  }

  const std::map<std::string, ScriptResources> scripts = scriptResources(s);
  SceneResources reader(s, scripts);
  std::set<int> queued;
  for (const SceneDef& sc : s.scenes) {
    std::set<int> listed;
    for (int id : sc.atlases) {
      auto it = atlases.find(id);
      if (it == atlases.end()) fail(sc.origin.file, sc.origin.object, "lists atlas " + std::to_string(id) + ", which does not exist");
      else listed.insert(id);
    }
    auto holds = [&](const AtlasDef& a) { return a.allScenes || listed.count(a.id) != 0; };
    for (int id : reader.of(sc)) {
      auto it = atlasOf.find(id);
      if (it == atlasOf.end()) {
        // A name that resolves to nothing is the reference checks' fault, not this one's.
        if (std::find(all.begin(), all.end(), id) != all.end())
          fail(sc.origin.file, sc.origin.object, "can show resource " + std::to_string(id) + ", which is in no atlas");
        continue;
      }
      if (!holds(*it->second))
        fail(sc.origin.file, sc.origin.object,
             "can show resource " + std::to_string(id) + " of " + describedAtlas(*it->second) + ", which it does not list");
    }
    queued.insert(reader.queued().begin(), reader.queued().end());
  }
  // A queued actor shows in whichever scene comes next, so what it can show is held in every
  // scene: an actor type queued by any scene, and what it can make and play, is in an atlas for
  // all scenes.
  for (int type : queued) {
    SceneDef alone;
    InstanceDef placed;
    placed.type = type;
    alone.actors.push_back(placed);
    SceneResources closure(s, scripts);
    for (int id : closure.of(alone)) {
      auto it = atlasOf.find(id);
      if (it != atlasOf.end() && !it->second->allScenes)
        fail("game.json", "resource " + std::to_string(id),
             "can show in any scene with actor type " + std::to_string(type) + ", which scripts queue for the next scene, but is in " +
                 describedAtlas(*it->second) + ", which is not held in every scene");
    }
  }
  return errors;
}

}  // namespace tools
