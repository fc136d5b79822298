/*
 * Tests a loaded Source for references that do not resolve, clashing IDs and names, values out of
 * range and the project rules kept in checks.json. Checker first indexes resource IDs and control
 * names, because the later passes look them up, then walks resources, game-wide data, behaviour
 * definitions, actor types, scenes and rules in that order. Faults are collected in one list
 * rather than thrown, so a single build reports many of them. checkSource adds the atlas faults to
 * that list. Only when it is still empty does it go on to the layout, screen piece and line of
 * fire checks, which compute from the sources and need them to resolve.
 */
#include "tools/builder/Checks.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "tools/builder/Atlases.h"
#include "tools/builder/CheckText.h"
#include "tools/builder/Layout.h"
#include "tools/builder/LinesOfFire.h"
#include "tools/builder/ScreenPieces.h"

namespace tools {

namespace {

// Groups that exist without an entry in game.json. groupExists accepts them wherever a group is
// named, and checkGame refuses a definition that reuses one of these IDs.
const std::set<int> kBuiltInGroups = {-2, 0, 1, 2, 3};

using check_text::place;
using check_text::quoted;

// Holds the lookups and the error list for one pass over a Source. The check methods share them
// and return nothing: a fault is whatever they hand to fail().
class Checker {
 public:
  // Files each resource under its ID as a list, not a single entry, so that two owners of one ID
  // both stay known and checkResources can name them. The order of these loops decides which owner
  // comes first, and so which one the clash is reported against.
  explicit Checker(const Source& s) : s_(s) {
    for (const auto& t : s.tilesets) kinds_[t.id].push_back({"tileset", t.origin});
    for (const auto& b : s.backgrounds) kinds_[b.id].push_back({"background", b.origin});
    // A default font claims no resource ID here, so its ID can neither clash with another resource
    // nor make a font reference valid.
    for (const auto& f : s.fonts)
      if (!f.isDefault) kinds_[f.id].push_back({"font", f.origin});
    for (const auto& x : s.sounds) kinds_[x.id].push_back({"sound", x.origin});
    // An actor type takes two IDs, its own and its sprite's. Both go in the same index, so a
    // sprite ID that equals a sound's ID, or the sprite ID of another type, counts as a clash.
    for (const auto& t : s.actorTypes) {
      kinds_[t.id].push_back({"actor type", t.origin});
      kinds_[t.sprite].push_back({"sprite", t.origin});
    }
    if (const Json* keys = findKey(s.config, "keys"); keys && keys->is_object())
      for (auto it = keys->begin(); it != keys->end(); ++it) controls_.insert(it.key());
    // These two count as controls even when the configuration's "keys" object does not list them.
    controls_.insert("iSHIFT");
    controls_.insert("iCTRL");
  }

  // The error list is moved out at the end, so use a Checker for one run only.
  std::vector<SourceError> run() {
    checkResources();
    checkGame();
    checkBehaviorDefs();
    for (const auto& t : s_.actorTypes) checkActorType(t);
    for (const auto& sc : s_.scenes) checkScene(sc);
    checkRules();
    return std::move(errors_);
  }

 private:
  // One owner of a resource ID: what it is, in the words the messages use, and where it is
  // defined. isKind compares this text exactly, so a new kind must be spelled the same in the
  // constructor and in the callers.
  struct Kind {
    std::string kind;
    Origin origin;
  };

  // Null stands both for a missing key and for a value that is not an object, so callers can pass
  // any JSON without testing it first. The pointer reaches into the given value and is good only
  // while that value lives.
  static const Json* findKey(const Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  }

  void fail(const Origin& o, const std::string& message) { errors_.push_back({o.file, o.object, message}); }
  void fail(const std::string& file, const std::string& object, const std::string& message) {
    errors_.push_back({file, object, message});
  }

  // Looks at all owners of the ID, not just the first, so a reference to a clashing ID is still
  // accepted for each kind that claims it; the clash itself is reported once, by checkResources.
  bool isKind(int id, const std::string& kind) const {
    auto it = kinds_.find(id);
    return it != kinds_.end() && std::any_of(it->second.begin(), it->second.end(), [&](const Kind& k) { return k.kind == kind; });
  }

  // Words for the "which is ..." part of a message: an ID nobody owns reads "nothing", and a
  // shared one is described by its first owner.
  std::string kindOf(int id) const {
    auto it = kinds_.find(id);
    return it == kinds_.end() ? "nothing" : "a " + it->second.front().kind;
  }

  bool groupExists(int id) const {
    return kBuiltInGroups.count(id) || std::any_of(s_.groups.begin(), s_.groups.end(), [&](const GroupDef& g) { return g.id == id; });
  }

  // Collision pairs have no direction, so the group may stand on either side.
  bool collidesWithAnything(int group) const {
    for (auto [a, b] : s_.collisions)
      if (a == group || b == group) return true;
    return group == -2;  // regions sense every group but terrain
  }

  // Clashing IDs give one error per ID, placed at the first owner and listing the rest. If a
  // tileset and a sound both use 7, the tileset is told that resource ID 7 (tileset) is also used
  // by the sound, with the sound's file.
  void checkResources() {
    for (const auto& [id, list] : kinds_) {
      if (list.size() < 2) continue;
      std::string others;
      for (size_t i = 1; i < list.size(); ++i)
        others += (i > 1 ? ", " : "") + list[i].kind + " in " + list[i].origin.file;
      fail(list[0].origin, "resource ID " + std::to_string(id) + " (" + list[0].kind + ") is also used by " + others);
    }
    std::set<std::string> fontNames;
    for (const auto& f : s_.fonts) {
      if (f.isDefault) continue;
      if (!fontNames.insert(f.name).second) fail(f.origin, "another font has the name " + quoted(f.name));
      if (f.size <= 0) fail(f.origin, "the size is not positive");
    }
    int defaults = 0;
    for (const auto& f : s_.fonts) defaults += f.isDefault ? 1 : 0;
    if (defaults > 1) fail("resources/fonts.json", "", "more than one font is marked default");
    static const std::set<std::string> recipes = {"blip", "sweep", "noise", "chord", "arpeggio", "phrase", "music"};
    for (const auto& x : s_.sounds) {
      // The tests run from left to right: the kind must be present, then be a text, before get
      // reads it, since get throws on another JSON type.
      const Json* k = findKey(x.recipe, "kind");
      if (!k || !k->is_string() || !recipes.count(k->get<std::string>()))
        fail(x.origin, "the recipe has no known \"kind\" (blip, sweep, noise, chord, arpeggio, phrase or music)");
      if (x.volume < 0 || x.volume > 100) fail(x.origin, "the volume is not between 0 and 100");
    }
    for (const auto& b : s_.backgrounds)
      if (b.width <= 0 || b.height <= 0) fail(b.origin, "the size is not positive");
    // A negative collision value means the tile names no shape, so only values from 0 up are
    // looked up.
    for (const auto& t : s_.tilesets)
      for (const auto& tile : t.tiles)
        if (tile.collision >= 0 && std::none_of(s_.collisionShapes.begin(), s_.collisionShapes.end(),
                                                [&](const CollisionShapeDef& c) { return c.id == tile.collision; }))
          fail(t.origin, "tile " + std::to_string(tile.id) + " names collision shape " + std::to_string(tile.collision) +
                             ", which game.json does not define");
  }

  void checkGame() {
    std::set<int> ids;
    for (const auto& g : s_.groups) {
      if (kBuiltInGroups.count(g.id)) fail("game.json", "group " + std::to_string(g.id), "is a built-in group");
      if (!ids.insert(g.id).second) fail("game.json", "group " + std::to_string(g.id), "is defined twice");
      if (g.id < 0) fail("game.json", "group " + std::to_string(g.id), "has a negative ID");
    }
    for (auto [a, b] : s_.collisions) {
      // The extra test for a negative ID is needed because groupExists accepts the built-in -2,
      // which may not appear in a collision pair.
      for (int g : {a, b})
        if (!groupExists(g) || g < 0)
          fail("game.json", "collision [" + std::to_string(a) + ", " + std::to_string(b) + "]",
               "names group " + std::to_string(g) + ", which does not exist");
    }
    std::set<std::string> names;
    for (const auto& a : s_.gameAttributes)
      if (!names.insert(a.name).second) fail("game.json", "game attribute " + quoted(a.name), "is defined twice");
    std::set<int> atlasIds;
    for (const auto& a : s_.atlases) {
      if (!atlasIds.insert(a.id).second) fail("game.json", "atlas " + std::to_string(a.id), "is defined twice");
      // Any owner in the index makes a member valid, so an atlas may list a sprite ID as well as
      // an actor type's own ID.
      for (int m : a.members)
        if (!kinds_.count(m))
          fail("game.json", "atlas " + std::to_string(a.id), "lists member " + std::to_string(m) + ", which is no resource");
    }
  }

  void checkBehaviorDefs() {
    for (const auto& [id, d] : s_.behaviors) {
      const std::string& c = d.className;
      // The 8 is the length of "scripts.", so the size test asks for at least one character after
      // the prefix. It also guards the loop below, which starts at that index.
      bool ok = c.rfind("scripts.", 0) == 0 && c.size() > 8;
      // Only letters, digits and underscores may follow, so a second dot fails: "scripts.Door_2"
      // passes and "scripts.ui.Door" does not. The cast keeps isalnum defined for bytes above 127,
      // which may be negative as plain char.
      for (size_t i = 8; ok && i < c.size(); ++i)
        ok = std::isalnum(static_cast<unsigned char>(c[i])) || c[i] == '_';
      if (!ok) fail(d.origin, "the class name " + quoted(c) + " is not \"scripts.\" followed by a class name");
      for (const auto& a : d.attributes) {
        // A default belongs to no particular actor type, hence the null owner: an animation name
        // given here is checked only for being a text.
        if (a.defaultValue) checkValue(d.origin, "attribute " + quoted(a.name) + " default", a, *a.defaultValue, nullptr);
      }
    }
  }

  // One attached behaviour list: IDs name definitions of the owner's kind, names are unique,
  // values name attributes and fit their keywords.
  void checkAttachments(const Origin& o, const std::vector<Attachment>& list, const std::string& kind,
                        const ActorTypeDef* owner, int eventId) {
    // Keeps the ID that first used each name, so that the message can give both behaviours.
    std::map<std::string, int> names;
    std::set<int> ids;
    auto addName = [&](const BehaviorDef& d) {
      auto [it, fresh] = names.emplace(d.name, d.id);
      if (!fresh) fail(o, "carries two behaviours named " + quoted(d.name) + " (" + std::to_string(it->second) + " and " +
                              std::to_string(d.id) + ")");
    };
    for (const Attachment& a : list) {
      const BehaviorDef* d = s_.behavior(a.id);
      if (!d) {
        fail(o, "attaches behaviour " + std::to_string(a.id) + ", which is not defined");
        continue;
      }
      // A behaviour of the wrong kind is reported once and then skipped, so its values and name do
      // not add further errors.
      if (d->type != kind) {
        fail(o, "attaches behaviour " + std::to_string(a.id) + " " + quoted(d->name) + ", a " + d->type + " behaviour, to " +
                    (kind == "actor" ? "an actor" : "a scene"));
        continue;
      }
      if (!ids.insert(a.id).second) fail(o, "attaches behaviour " + std::to_string(a.id) + " twice");
      addName(*d);
      if (d->event && !a.values.empty())
        fail(o, "gives values to the event script " + std::to_string(a.id) + ", whose attributes are all hidden");
      for (auto it = a.values.begin(); it != a.values.end(); ++it) {
        const AttributeDef* ad = d->attribute(it.key());
        if (!ad) {
          fail(o, "behaviour " + std::to_string(a.id) + " " + quoted(d->name) + " has no attribute " + quoted(it.key()));
          continue;
        }
        checkValue(o, "behaviour " + std::to_string(a.id) + " " + quoted(d->name) + ", attribute " + quoted(ad->name), *ad,
                   it.value(), owner);
      }
    }
    // A negative event ID means the owner has no event script. Otherwise the script must be
    // defined, be of the owner's kind and be marked as an event.
    if (eventId >= 0) {
      const BehaviorDef* d = s_.behavior(eventId);
      if (!d) fail(o, "its event script " + std::to_string(eventId) + " is not defined");
      else if (d->type != kind || !d->event)
        fail(o, "its event script " + std::to_string(eventId) + " " + quoted(d->name) + " is not an event script for " +
                    (kind == "actor" ? "actors" : "scenes"));
      else if (!ids.count(eventId))
        addName(*d);
    }
  }

  // Picks the test by the attribute's keyword, and an unlisted keyword is itself an error. A new
  // keyword therefore needs a branch here before any attribute can hold a value of it. `owner` may
  // be null, which drops the test of animation names against an actor type.
  void checkValue(const Origin& o, const std::string& what, const AttributeDef& a, const Json& v, const ActorTypeDef* owner) {
    const std::string& k = a.type;
    auto bad = [&](const std::string& why) { fail(o, what + " " + why); };
    // Null counts as no value and passes for every keyword, even an unknown one.
    if (v.is_null()) return;
    if (k == "number" || k == "int" || k == "float") {
      if (!v.is_number()) bad("is not a number");
    } else if (k == "boolean" || k == "bool") {
      if (!v.is_boolean()) bad("is not true or false");
    } else if (k == "text" || k == "effect" || k == "game-attribute") {
      if (!v.is_string()) bad("is not a text");
    } else if (k == "control") {
      // An empty text passes as no control chosen; any other must be a key of the configuration or
      // one of the two names the constructor adds.
      if (!v.is_string()) bad("is not a text");
      else if (!v.get<std::string>().empty() && !controls_.count(v.get<std::string>()))
        bad("names the control " + quoted(v.get<std::string>()) + ", which the configuration does not define");
    } else if (k == "animation") {
      if (!v.is_string()) bad("is not a text");
      else if (owner && !v.get<std::string>().empty() && !owner->animation(v.get<std::string>()))
        bad("names the animation " + quoted(v.get<std::string>()) + ", which actor type " + std::to_string(owner->id) +
            " does not have");
    } else if (k == "color") {
      if (!parseColor(v)) bad("is not a colour");
    } else if (k == "sound" || k == "font" || k == "actortype") {
      // The keyword "actortype" has to become "actor type" to match the index; "sound" and "font"
      // are spelled alike in both. An ID of -1 passes as no resource, while other negative IDs are
      // looked up and fail like any unknown ID.
      const std::string kind = k == "actortype" ? "actor type" : k;
      if (!v.is_number_integer()) bad("is not a resource ID");
      else if (v.get<int>() != -1 && !isKind(v.get<int>(), kind))
        bad("names resource " + std::to_string(v.get<int>()) + ", which is " + kindOf(v.get<int>()) + ", not a " + kind);
    } else if (k == "scene") {
      if (!v.is_number_integer()) bad("is not a scene ID");
      else if (!s_.scene(v.get<int>())) bad("names scene " + std::to_string(v.get<int>()) + ", which does not exist");
    } else if (k == "actor") {
      // An actor ID may be a whole number or a text of digits alone, so "12" passes and "-12" does
      // not. An empty text passes too, since it holds no character outside the digits.
      if (!(v.is_number_integer() || (v.is_string() && (v.get<std::string>() == "thisactor" ||
                                                         v.get<std::string>().find_first_not_of("0123456789") == std::string::npos))))
        bad("is neither \"thisactor\" nor an actor ID");
    } else if (k == "actorgroup") {
      if (!v.is_number_integer()) bad("is not a group ID");
      else if (!groupExists(v.get<int>())) bad("names group " + std::to_string(v.get<int>()) + ", which does not exist");
    } else if (k == "region" || k == "joint") {
      // Only the JSON type is tested here; whether such a region or joint exists is not.
      if (!v.is_number_integer()) bad("is not an ID");
    } else if (k == "list") {
      if (!v.is_array()) bad("is not a list");
    } else if (k == "map") {
      if (!v.is_object()) bad("is not an object");
    } else {
      bad("has the unknown keyword " + quoted(k));
    }
  }

  void checkActorType(const ActorTypeDef& t) {
    if (t.physicsMode == 2) fail(t.origin, "uses the minimal physics mode, under which its behaviours never start");
    else if (t.physicsMode < 0 || t.physicsMode > 2) fail(t.origin, "has the unknown physics mode " + std::to_string(t.physicsMode));
    if (!groupExists(t.group)) fail(t.origin, "is in group " + std::to_string(t.group) + ", which does not exist");
    std::set<std::string> names;
    // Set when at least one animation has a non-empty shape list. An absent list and an empty one
    // both count as no shapes.
    bool shapes = false;
    for (const auto& a : t.animations) {
      if (!names.insert(a.name).second) fail(t.origin, "has two animations named " + quoted(a.name));
      if (a.shapes && !a.shapes->empty()) shapes = true;
      if (a.shapes)
        for (const auto& sh : *a.shapes)
          if (sh.group && !groupExists(*sh.group))
            fail(t.origin, "animation " + quoted(a.name) + " has a shape in group " + std::to_string(*sh.group) +
                               ", which does not exist");
    }
    if (shapes && !collidesWithAnything(t.group))
      fail(t.origin, "has shapes, but its group " + std::to_string(t.group) +
                         " collides with nothing: give its animations no shape list");
    checkAttachments(t.origin, t.behaviors, "actor", &t, t.event);
  }

  void checkScene(const SceneDef& sc) {
    const Origin& o = sc.origin;
    std::set<int> layerIds, orders;
    for (const auto& l : sc.layers) {
      if (!layerIds.insert(l.id).second) fail(o, "has two layers with ID " + std::to_string(l.id));
      if (!orders.insert(l.order).second) fail(o, "has two layers with order " + std::to_string(l.order));
      if (l.image && !isKind(l.background, "background"))
        fail(o, "image layer " + quoted(l.name) + " shows resource " + std::to_string(l.background) + ", which is " +
                    kindOf(l.background) + ", not a background");
    }
    // `orders` holds the distinct orders, so n of them are right only if each of 0 to n - 1 is
    // present. Orders 0, 1 and 3 give n = 3, and the search fails at 2. The break keeps this to
    // one error per scene. A repeated order shrinks the set, which is why it is reported
    // separately above.
    for (int i = 0; i < static_cast<int>(orders.size()); ++i)
      if (!orders.count(i)) {
        fail(o, "its layer orders are not 0 to " + std::to_string(orders.size() - 1) + ", each once");
        break;
      }
    // True for a layer of this scene that is not an image layer; tile layers and actors may only
    // name such a layer.
    auto interactive = [&](int id) {
      return std::any_of(sc.layers.begin(), sc.layers.end(), [&](const LayerDef& l) { return l.id == id && !l.image; });
    };
    std::set<int> tileLayers;
    for (const auto& t : sc.tileLayers) {
      if (!interactive(t.layer))
        fail(o, "tile layer " + quoted(t.name) + " is shown on layer " + std::to_string(t.layer) + ", which is no actor layer");
      if (!tileLayers.insert(t.layer).second) fail(o, "has two tile layers for layer " + std::to_string(t.layer));
      // Tile and tileset pairs already reported for this layer. A missing tile used in hundreds of
      // cells gives one error, at the first cell that uses it.
      std::set<std::pair<int, int>> reported;
      for (size_t i = 0; i < t.cells.size(); ++i) {
        const Cell& c = t.cells[i];
        if (c.tileset < 0) continue;
        const TilesetDef* ts = s_.tileset(c.tileset);
        bool ok = ts && std::any_of(ts->tiles.begin(), ts->tiles.end(), [&](const TileDef& x) { return x.id == c.tile; });
        // Cells are stored row by row, so the index gives the place back: with 20 columns, index
        // 45 is column 5, row 2.
        if (!ok && reported.insert({c.tileset, c.tile}).second)
          fail(o, "tile layer " + quoted(t.name) + " at column " + std::to_string(i % static_cast<size_t>(sc.columns())) +
                      ", row " + std::to_string(i / static_cast<size_t>(sc.columns())) + " uses tile " + std::to_string(c.tile) +
                      " of tileset " + std::to_string(c.tileset) + ", which does not exist");
      }
    }
    std::map<int, std::string> aids;
    for (const auto& a : sc.actors) {
      // Faults of a placed actor carry the scene's file but the actor's own object text, so they
      // point at the actor instead of the scene.
      Origin ao{o.file, a.object};
      const ActorTypeDef* t = s_.actorType(a.type);
      if (!t) fail(ao, "places actor type " + std::to_string(a.type) + ", which is " + kindOf(a.type) + ", not an actor type");
      if (!interactive(a.layer)) fail(ao, "stands on layer " + std::to_string(a.layer) + ", which is no actor layer");
      auto [it, fresh] = aids.emplace(a.aid, a.object);
      if (!fresh) fail(ao, "has the actor ID " + std::to_string(a.aid) + " of " + it->second);
      // Only a customized actor has its own behaviour list checked. It passes no event script, and
      // `t` may be null when the type is unknown, in which case animation names go untested.
      if (a.customized) checkAttachments(ao, a.behaviors, "actor", t, -1);
    }
    std::set<int> regionIds;
    // Regions with a negative ID are left out of the test, so several may share one.
    for (const auto& r : sc.regions)
      if (r.id >= 0 && !regionIds.insert(r.id).second) fail(o, "has two regions with ID " + std::to_string(r.id));
    checkAttachments(o, sc.behaviors, "scene", nullptr, sc.event);
  }

  // --- The game's own rules.

  std::vector<int> intList(const Json& v) {
    // Anything but an array gives an empty list, and entries that are not whole numbers are
    // dropped without an error.
    std::vector<int> out;
    if (v.is_array())
      for (const Json& x : v)
        if (x.is_number_integer()) out.push_back(x.get<int>());
    return out;
  }

  // Whether a box 64 pixels high with its top left at (x, y) stands exactly on solid tiles along
  // its whole width. With 32-pixel tiles, x = 100 and width 64 cover pixels 100 to 163, so columns
  // 3 to 5 must all be solid.
  bool floorUnder(const SceneDef& sc, int x, int y, int width) const {
    const int row = (y + 64) / sc.tileHeight;
    for (int c = x / sc.tileWidth; c <= (x + width - 1) / sc.tileWidth; ++c)
      if (!sc.solid(s_, 1, c, row)) return false;
    // The bottom edge must also meet the top of a tile row: with 32-pixel tiles, y = 96 gives 160,
    // the top of row 5, while y = 100 gives 164 and fails.
    return (y + 64) % sc.tileHeight == 0;
  }

  // Each section of checks.json is optional, and an absent one is skipped. Inside a rule, the
  // fields read with at() are required: without one, the call throws instead of adding an error.
  void checkRules() {
    const Json& r = s_.checks;
    const std::string file = "checks.json";
    if (const Json* names = findKey(r, "behaviorNames"))
      for (auto it = names->begin(); it != names->end(); ++it) {
        // JSON object keys are texts, so the behaviour ID is parsed from one; a key that does not
        // start with a number makes stoi throw.
        const BehaviorDef* d = s_.behavior(std::stoi(it.key()));
        // An undefined ID is reported against checks.json, where it is written, but a differing
        // name against the behaviour's own file.
        if (!d) fail(file, "behaviour " + it.key(), "is not defined");
        else if (d->name != it.value().get<std::string>())
          fail(d->origin, "is named " + quoted(d->name) + ", but scripts address it as " + quoted(it.value().get<std::string>()));
      }
    if (const Json* names = findKey(r, "fontNames"))
      for (auto it = names->begin(); it != names->end(); ++it) {
        const int id = std::stoi(it.key());
        auto f = std::find_if(s_.fonts.begin(), s_.fonts.end(), [&](const FontDef& x) { return !x.isDefault && x.id == id; });
        if (f == s_.fonts.end()) fail(file, "font " + it.key(), "is not defined");
        else if (f->name != it.value().get<std::string>())
          fail(f->origin, "is named " + quoted(f->name) + ", but scripts find it as " + quoted(it.value().get<std::string>()));
      }
    if (const Json* pairs = findKey(r, "separateGroups"))
      for (const Json& p : *pairs) {
        const int a = p[0].get<int>(), b = p[1].get<int>();
        if (s_.collides(a, b))
          fail("game.json", "collision [" + std::to_string(a) + ", " + std::to_string(b) + "]", "these groups must not collide");
      }
    if (const Json* rules = findKey(r, "notInGroup"))
      for (const Json& rule : *rules)
        for (int id : intList(rule.at("types")))
          if (const ActorTypeDef* t = s_.actorType(id); t && t->group == rule.at("group").get<int>())
            fail(t->origin, "must not be in group " + std::to_string(t->group));
    if (const Json* bodies = findKey(r, "bodyTypes")) {
      static const std::map<std::string, int> codes = {{"static", 0}, {"kinematic", 1}, {"dynamic", 2}};
      for (auto it = bodies->begin(); it != bodies->end(); ++it)
        for (int id : intList(it.value()))
          if (const ActorTypeDef* t = s_.actorType(id); t && codes.count(it.key()) && t->bodyType != codes.at(it.key()))
            fail(t->origin, "must have a " + it.key() + " body");
    }
    if (const Json* points = findKey(r, "standPoints"))
      for (const Json& p : *points) {
        const int id = p.at("scene").get<int>(), x = p.at("x").get<int>(), y = p.at("y").get<int>();
        const int drop = p.value("drop", 0);
        const std::string what = p.value("what", std::string("point")) + " " + place(x, y);
        const SceneDef* sc = s_.scene(id);
        bool floor = false;
        // Looks for a floor at the point itself and then one tile row lower at a time, up to
        // `drop` pixels. With 32-pixel tiles and a drop of 64 it tries y, y + 32 and y + 64; with
        // no drop, only y. The test of `sc` comes first because an unknown scene leaves it null.
        for (int d = 0; sc && d <= drop && !floor; d += sc->tileHeight) floor = floorUnder(*sc, x, y + d, 64);
        if (!sc) fail(file, what, "is in scene " + std::to_string(id) + ", which does not exist");
        else if (!floor)
          fail(sc->origin, what + " has no floor at y + " + std::to_string(64 + drop) + (drop ? " or above" : "") +
                               " under x to x + 64");
      }
    if (const Json* doors = findKey(r, "doors")) checkDoors(*doors);
    if (const Json* regions = findKey(r, "regions"))
      for (const Json& g : *regions) {
        const SceneDef* sc = s_.scene(g.at("scene").get<int>());
        const int id = g.at("id").get<int>();
        if (!sc) fail(file, "region " + std::to_string(id), "is in a scene that does not exist");
        else if (std::none_of(sc->regions.begin(), sc->regions.end(), [&](const RegionDef& x) { return x.id == id; }))
          fail(sc->origin, "has no region " + std::to_string(id) + ", which its script uses");
      }
    if (const Json* play = findKey(r, "playScenes")) {
      // "scenes" is required, but "behaviors" and "layers" may be left out and then ask for
      // nothing.
      for (int id : intList(play->at("scenes"))) {
        const SceneDef* sc = s_.scene(id);
        if (!sc) {
          fail(file, "play scene " + std::to_string(id), "does not exist");
          continue;
        }
        for (int b : intList(play->value("behaviors", Json::array())))
          if (std::none_of(sc->behaviors.begin(), sc->behaviors.end(), [&](const Attachment& a) { return a.id == b; }))
            fail(sc->origin, "is a play scene without behaviour " + std::to_string(b));
        // An image layer with the right ID does not satisfy the rule.
        for (int l : intList(play->value("layers", Json::array())))
          if (std::none_of(sc->layers.begin(), sc->layers.end(), [&](const LayerDef& x) { return x.id == l && !x.image; }))
            fail(sc->origin, "is a play scene without actor layer " + std::to_string(l));
      }
    }
    if (const Json* c = findKey(r, "controls")) checkControls(*c);
  }

  // For each door, the arrival point must exist, must have a floor under it, and must not overlap
  // a locked door in the target scene. Without a point the other two tests have nothing to work
  // on, so the door is skipped.
  void checkDoors(const Json& d) {
    const std::vector<DoorArrival> doors = s_.doorArrivals();
    const std::vector<int> locked = intList(d.value("locked", Json::array()));
    for (const DoorArrival& door : doors) {
      const Origin o{door.scene->origin.file, door.door->object};
      const SceneDef* to = door.target;
      if (!door.at) {
        fail(o, "leads to scene " + std::to_string(to->id) + " without an arrival point");
        continue;
      }
      const auto [x, y] = *door.at;
      const std::string at = place(x, y) + " in scene " + std::to_string(to->id);
      if (!floorUnder(*to, x, y, 64)) fail(o, "lets the player arrive at " + at + ", where there is no floor at y + 64");
      for (const InstanceDef& other : to->actors) {
        if (std::find(locked.begin(), locked.end(), other.type) == locked.end()) continue;
        const ActorTypeDef* lt = s_.actorType(other.type);
        // Size assumed for a locked door whose actor type is not defined.
        const int w = lt ? lt->frameWidth : 64, h = lt ? lt->frameHeight : 96;
        // Strict comparisons let boxes touch. For a locked door at x = 128, arriving at x = 64
        // ends at 128 and is clear of it, while x = 65 reaches one pixel in and overlaps if the
        // heights do too.
        if (x < other.x + w && other.x < x + 64 && y < other.y + h && other.y < y + 64)
          fail(o, "lets the player arrive at " + at + ", on the locked door " + other.object);
      }
    }
  }

  // Compares two lists of the same controls: the one in the game attribute, and the one in a
  // behaviour's attribute in each scene that carries that behaviour. Both must name defined
  // controls in the same order.
  void checkControls(const Json& c) {
    const std::string attrName = c.at("gameAttribute").get<std::string>();
    std::vector<std::string> expected;
    const GameAttribute* config = nullptr;
    for (const auto& a : s_.gameAttributes)
      if (a.name == attrName) config = &a;
    if (!config || !config->value.is_array()) {
      fail("game.json", "game attribute " + quoted(attrName), "must be a list: the controls menu keeps its bindings in it");
    } else {
      for (const Json& e : config->value) {
        std::string entry = e.is_string() ? e.get<std::string>() : "";
        // The control's name is the part before the first slash; an entry without a slash is taken
        // whole.
        const std::string name = entry.substr(0, entry.find('/'));
        if (!controls_.count(name))
          fail("game.json", "game attribute " + quoted(attrName), "names the control " + quoted(name) + ", which the configuration does not define");
        // Added even when the control is unknown, so that later entries keep their positions in
        // the comparison below.
        expected.push_back(name);
      }
    }
    for (const Json& n : c.value("notGameAttributes", Json::array()))
      for (const auto& a : s_.gameAttributes)
        if (a.name == n.get<std::string>())
          fail("game.json", "game attribute " + quoted(a.name), "must not be defined: the controls menu records the defaults only when it is missing");
    const int behavior = c.at("behavior").get<int>();
    const std::string listName = c.at("attribute").get<std::string>();
    for (const SceneDef& sc : s_.scenes) {
      // No value can mean that the scene does not carry the behaviour, which is fine, or that it
      // does but without the list, which is an error. The search below tells the two apart.
      const Json* rows = attachmentValue(sc.behaviors, behavior, listName);
      if (!rows) {
        if (std::any_of(sc.behaviors.begin(), sc.behaviors.end(), [&](const Attachment& a) { return a.id == behavior; }))
          fail(sc.origin, "behaviour " + std::to_string(behavior) + " has no " + quoted(listName) + ": its defaults name no defined control");
        continue;
      }
      std::vector<std::string> names;
      for (const Json& row : *rows) {
        std::string text = row.is_string() ? row.get<std::string>() : "";
        // The name is the second comma-separated field. In "Jump,up,38" the commas are at 4 and 7,
        // so two characters are taken from index 5: "up". With a single comma, `b` is npos and
        // substr stops at the end of the text. With none, the name is empty and is reported as
        // unknown.
        size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
        const std::string name = a == std::string::npos ? "" : text.substr(a + 1, b - a - 1);
        if (!controls_.count(name))
          fail(sc.origin, quoted(listName) + " names the control " + quoted(name) + ", which the configuration does not define");
        names.push_back(name);
      }
      // The vectors are compared whole, so a missing, extra or swapped control is a fault. There
      // is nothing to compare with when the game attribute was not found.
      if (config && names != expected)
        fail(sc.origin, quoted(listName) + " does not list the controls of " + quoted(attrName) + " in the same order");
    }
  }

  // Held by reference, so the Source must outlive the Checker.
  const Source& s_;
  // Owners of each resource ID, filled by the constructor and only read afterwards.
  std::map<int, std::vector<Kind>> kinds_;
  std::set<std::string> controls_;
  std::vector<SourceError> errors_;
};

}  // namespace

// Returns an empty list when no check finds a fault. The atlas check runs even after other errors,
// so its faults appear in the same report.
std::vector<SourceError> checkSource(const Source& source) {
  std::vector<SourceError> errors = Checker(source).run();
  for (SourceError& e : checkAtlases(source)) errors.push_back(std::move(e));
  // The menu screens' layout, the play screens' fixed pieces and the shooters' lines of fire are
  // worked out from the sources, so they are checked once those resolve.
  if (errors.empty()) {
    // The assignment loses nothing, since the list is known to be empty here.
    errors = checkMenuLayouts(source);
    std::vector<SourceError> pieces = checkScreenPieces(source);
    errors.insert(errors.end(), pieces.begin(), pieces.end());
    std::vector<SourceError> fire = checkLinesOfFire(source);
    errors.insert(errors.end(), fire.begin(), fire.end());
  }
  return errors;
}

}  // namespace tools
