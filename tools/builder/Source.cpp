/*
 * Turns a folder of JSON files and Tiled maps into one Source and gathers faults in a list, so
 * that one bad object need not stop the reading of the rest. Typed getters throw a Fault, object
 * readers may put an animation, layer or placement name before its message, and the loops around
 * them record it with file and object. readSource fixes the order: game file, behaviours, actor
 * types, resources, scenes, then the merging of placements' own values, which needs the actor
 * types complete. The lookups further down return pointers into the Source's containers, valid
 * while those stay unchanged.
 */
#include "tools/builder/Source.h"

#include "tools/builder/Tiled.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace tools {

namespace {

// Thrown inside one object's reading; the object is skipped and the fault recorded.
struct Fault {
  // Says what is wrong without naming the file, which the catching loop adds. Fault is not a
  // std::exception, so a handler for that type does not catch it and it needs a handler of its
  // own.
  std::string message;
};

// Uses forward slashes on every platform, so messages and file lists come out the same. When no
// relative path can be formed, the path is given as it came.
std::string relativeName(const fs::path& root, const fs::path& file) {
  std::error_code ec;
  auto rel = fs::relative(file, root, ec);
  return ec ? file.string() : rel.generic_string();
}

// Returns false after recording the fault itself, so callers just skip the file. On failure out
// keeps its former value, because the assignment happens after a successful parse.
bool readJsonFile(const fs::path& root, const fs::path& file, Json& out, std::vector<SourceError>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back({relativeName(root, file), "", "cannot be read"});
    return false;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  try {
    out = Json::parse(buf.str());
  } catch (const Json::parse_error& e) {
    errors.push_back({relativeName(root, file), "", std::string("is not valid JSON: ") + e.what()});
    return false;
  }
  return true;
}

// Gives null both for an absent key and for a value that is not an object, so the getters built on
// it can be handed any JSON. A key that holds JSON null counts as present. The pointer lives as
// long as o does.
const Json* find(const Json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// The number must be written as an integer: 5 passes, while 5.0 is parsed as a floating-point
// value and refused.
int getInt(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v) throw Fault{std::string("has no \"") + key + "\""};
  if (!v->is_number_integer()) throw Fault{std::string("\"") + key + "\" is not a whole number"};
  return v->get<int>();
}

// The fallback covers an absent key alone; a present value of the wrong type still throws. The
// other getters with a fallback keep the same rule.
int getInt(const Json& o, const char* key, int fallback) { return find(o, key) ? getInt(o, key) : fallback; }

double getNumber(const Json& o, const char* key, double fallback) {
  const Json* v = find(o, key);
  if (!v) return fallback;
  if (!v->is_number()) throw Fault{std::string("\"") + key + "\" is not a number"};
  return v->get<double>();
}

bool getBool(const Json& o, const char* key, bool fallback) {
  const Json* v = find(o, key);
  if (!v) return fallback;
  if (!v->is_boolean()) throw Fault{std::string("\"") + key + "\" is not true or false"};
  return v->get<bool>();
}

std::string getText(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v) throw Fault{std::string("has no \"") + key + "\""};
  if (!v->is_string()) throw Fault{std::string("\"") + key + "\" is not a text"};
  return v->get<std::string>();
}

std::string getText(const Json& o, const char* key, const std::string& fallback) {
  return find(o, key) ? getText(o, key) : fallback;
}

// Checks the form of the pair but not its sign or range; a caller that needs positive sizes tests
// them itself, as readActorType does.
std::pair<int, int> getSize(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number_integer() || !(*v)[1].is_number_integer())
    throw Fault{std::string("\"") + key + "\" is not [width, height]"};
  return {(*v)[0].get<int>(), (*v)[1].get<int>()};
}

// The word passed as what opens the fault messages, so it should read as the subject of a
// sentence. An empty list is accepted; readShape adds its own minimum for polygons.
std::vector<std::pair<double, double>> getPoints(const Json& v, const char* what) {
  std::vector<std::pair<double, double>> out;
  if (!v.is_array()) throw Fault{std::string(what) + " is not a list of points"};
  for (const Json& p : v) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw Fault{std::string(what) + " holds a point that is not [x, y]"};
    out.emplace_back(p[0].get<double>(), p[1].get<double>());
  }
  return out;
}

// Builds a label such as: behaviour 12 "Jump". It is used inside catch handlers, so it leaves out
// an ID or name that is absent or of the wrong type instead of throwing, down to the bare kind.
std::string objectName(const Json& o, const char* kind) {
  std::string s = kind;
  if (const Json* id = find(o, "id"); id && id->is_number_integer()) s += " " + std::to_string(id->get<int>());
  if (const Json* n = find(o, "name"); n && n->is_string()) s += " \"" + n->get<std::string>() + "\"";
  return s;
}

// Keeps the order of the list. One bad entry throws, which rejects the whole list and with it the
// object that carries it.
std::vector<Attachment> readAttachments(const Json& list) {
  std::vector<Attachment> out;
  if (!list.is_array()) throw Fault{"\"behaviors\" is not a list"};
  for (const Json& b : list) {
    Attachment a;
    a.id = getInt(b, "id");
    a.enabled = getBool(b, "enabled", true);
    if (const Json* v = find(b, "values")) {
      if (!v->is_object()) throw Fault{"the values of behaviour " + std::to_string(a.id) + " are not an object"};
      a.values = *v;
    }
    out.push_back(std::move(a));
  }
  return out;
}

// Takes the first of box, circle and polygon that is present and ignores the others. Coordinates
// of the wrong type raise a Json exception rather than a Fault, which the outer loops also record.
ShapeDef readShape(const Json& s, int index) {
  ShapeDef shape;
  const std::string what = "shape " + std::to_string(index);
  if (const Json* box = find(s, "box")) {
    if (!box->is_array() || box->size() != 4) throw Fault{what + ": \"box\" is not [x0, y0, x1, y1]"};
    double x0 = (*box)[0].get<double>(), y0 = (*box)[1].get<double>(), x1 = (*box)[2].get<double>(),
           y1 = (*box)[3].get<double>();
    // The corners must be given smallest first: [10, 0, 0, 20] is refused, not turned round.
    if (x1 <= x0 || y1 <= y0) throw Fault{what + ": the box is empty"};
    shape.kind = ShapeDef::Kind::Box;
    // The corners go round the box, so [0, 0, 10, 20] becomes (0,0), (10,0), (10,20), (0,20), and
    // a box can be walked like any polygon outline.
    shape.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  } else if (const Json* c = find(s, "circle")) {
    if (!c->is_array() || c->size() != 3) throw Fault{what + ": \"circle\" is not [x, y, radius]"};
    shape.kind = ShapeDef::Kind::Circle;
    // A circle keeps its centre as its single point, with the radius held apart.
    shape.points = {{(*c)[0].get<double>(), (*c)[1].get<double>()}};
    shape.radius = (*c)[2].get<double>();
    if (shape.radius <= 0) throw Fault{what + ": the radius is not positive"};
  } else if (const Json* p = find(s, "polygon")) {
    shape.kind = ShapeDef::Kind::Polygon;
    shape.points = getPoints(*p, (what + ": \"polygon\"").c_str());
    if (shape.points.size() < 3) throw Fault{what + ": a polygon needs 3 points or more"};
  } else {
    throw Fault{what + " is neither a box, a circle nor a polygon"};
  }
  shape.sensor = getBool(s, "sensor", false);
  // These four fields are written only when the key is present. Otherwise they keep what ShapeDef
  // gives them, not the fallback passed to getNumber.
  if (find(s, "group")) shape.group = getInt(s, "group");
  if (find(s, "density")) shape.density = getNumber(s, "density", 1);
  if (find(s, "friction")) shape.friction = getNumber(s, "friction", 0);
  if (find(s, "restitution")) shape.restitution = getNumber(s, "restitution", 0);
  return shape;
}

// Reads one actor type. The order matters in three places: the ID is needed for the default
// sprite, the frame size for the default origins, and the animations for the default animation's
// name.
ActorTypeDef readActorType(const Json& o) {
  ActorTypeDef t;
  t.id = getInt(o, "id");
  t.name = getText(o, "name");
  t.group = getInt(o, "group", 2);
  t.physicsMode = getInt(o, "physicsMode", 0);
  t.pausable = getBool(o, "pausable", true);
  t.autoScale = getBool(o, "autoScale", true);
  // Without a body object none of these fields is touched, so the defaults below apply only to a
  // body that leaves out single keys.
  if (const Json* body = find(o, "body")) {
    std::string type = getText(*body, "type", "static");
    if (type == "static") t.bodyType = 0;
    else if (type == "kinematic") t.bodyType = 1;
    else if (type == "dynamic") t.bodyType = 2;
    else throw Fault{"the body type \"" + type + "\" is not static, kinematic or dynamic"};
    // Gravity defaults to the body type just read: on for a dynamic body, off for static and
    // kinematic ones.
    t.gravity = getBool(*body, "gravity", t.bodyType == 2);
    t.fixedRotation = getBool(*body, "fixedRotation", false);
    t.bullet = getBool(*body, "bullet", false);
    t.mass = getNumber(*body, "mass", 0);
    t.inertia = getNumber(*body, "inertia", 0);
    t.friction = getNumber(*body, "friction", 0.5);
    t.restitution = getNumber(*body, "restitution", 0);
    t.linearDamping = getNumber(*body, "linearDamping", 0);
    t.angularDamping = getNumber(*body, "angularDamping", 0);
  }
  auto [fw, fh] = getSize(o, "frame");
  if (fw <= 0 || fh <= 0) throw Fault{"the frame size is not positive"};
  t.frameWidth = fw;
  t.frameHeight = fh;
  if (const Json* look = find(o, "look")) t.look = *look;
  // Without a sprite of its own, type 42 gets sprite ID 10042. A new explicit sprite ID should
  // keep clear of the IDs made this way.
  t.sprite = getInt(o, "sprite", 10000 + t.id);
  // A negative number means the type has no event script; the merging in readSource tests for
  // this.
  t.event = getInt(o, "event", -1);
  const Json* anims = find(o, "animations");
  if (!anims || !anims->is_array() || anims->empty()) throw Fault{"has no animations"};
  for (const Json& a : *anims) {
    AnimationDef anim;
    // An animation's ID is its place in the list, counted from 0, so putting a new one in the
    // middle changes the IDs of those after it.
    anim.id = static_cast<int>(t.animations.size());
    anim.name = getText(a, "name");
    anim.frames = getInt(a, "frames", 1);
    if (anim.frames < 1) throw Fault{"animation \"" + anim.name + "\" has no frames"};
    if (const Json* d = find(a, "durations")) {
      // A list must match the frame count exactly, so the durations hold one entry per frame
      // whichever way they are given.
      if (!d->is_array() || d->size() != static_cast<size_t>(anim.frames))
        throw Fault{"animation \"" + anim.name + "\": \"durations\" does not give one duration per frame"};
      for (const Json& x : *d) anim.durations.push_back(x.get<int>());
    } else {
      // One duration serves for each frame: 3 frames with a duration of 80 give 80, 80, 80, and
      // with none given, 100 each.
      anim.durations.assign(static_cast<size_t>(anim.frames), getInt(a, "duration", 100));
    }
    anim.loop = getBool(a, "loop", true);
    anim.sync = getBool(a, "sync", false);
    // The origin defaults to the middle of the frame, rounded down: a frame 33 wide gives 16.
    anim.originX = getInt(a, "originX", t.frameWidth / 2);
    anim.originY = getInt(a, "originY", t.frameHeight / 2);
    if (const Json* look = find(a, "look")) anim.look = *look;
    if (const Json* shapes = find(a, "shapes")) {
      if (!shapes->is_array()) throw Fault{"animation \"" + anim.name + "\": \"shapes\" is not a list"};
      std::vector<ShapeDef> list;
      // Counts from 0, and the number appears in the messages, so "shape 0" is the first of its
      // animation.
      int i = 0;
      for (const Json& s : *shapes) {
        try {
          list.push_back(readShape(s, i++));
        } catch (const Fault& f) {
          // Thrown again with the animation's name in front, since a shape number alone would not
          // tell which animation is meant.
          throw Fault{"animation \"" + anim.name + "\": " + f.message};
        }
      }
      anim.shapes = std::move(list);
    }
    t.animations.push_back(std::move(anim));
  }
  // Given by name in the file but stored as the animation's ID. An unknown name rejects the type,
  // while an absent key leaves the field as ActorTypeDef sets it.
  if (const Json* def = find(o, "defaultAnimation")) {
    if (!def->is_string()) throw Fault{"\"defaultAnimation\" is not a text"};
    const AnimationDef* d = t.animation(def->get<std::string>());
    if (!d) throw Fault{"the default animation \"" + def->get<std::string>() + "\" is not one of its animations"};
    t.defaultAnimation = d->id;
  }
  if (const Json* b = find(o, "behaviors")) t.behaviors = readAttachments(*b);
  return t;
}

// Reads one behaviour and its attributes. The event flag defaults to false and the type must be
// actor or scene.
BehaviorDef readBehavior(const Json& o) {
  BehaviorDef d;
  d.id = getInt(o, "id");
  d.className = getText(o, "class");
  d.name = getText(o, "name");
  d.type = getText(o, "type");
  if (d.type != "actor" && d.type != "scene") throw Fault{"the type \"" + d.type + "\" is not actor or scene"};
  d.event = getBool(o, "event", false);
  if (const Json* attrs = find(o, "attributes")) {
    if (!attrs->is_array()) throw Fault{"\"attributes\" is not a list"};
    for (const Json& a : *attrs) {
      AttributeDef at;
      at.id = getInt(a, "id");
      at.field = getText(a, "field");
      at.name = getText(a, "name");
      at.type = getText(a, "type");
      at.hidden = getBool(a, "hidden", false);
      // The default is kept as raw JSON and not compared with the attribute's type. An absent key
      // leaves it unset, which differs from a default of null.
      if (const Json* dv = find(a, "default")) at.defaultValue = *dv;
      // Compares the new attribute with those already read. The names must differ as well as the
      // IDs, because BehaviorDef::attribute finds an attribute by its name and stops at the first
      // match.
      for (const AttributeDef& other : d.attributes) {
        if (other.id == at.id) throw Fault{"two attributes have ID " + std::to_string(at.id)};
        if (other.name == at.name) throw Fault{"two attributes are named \"" + at.name + "\""};
      }
      d.attributes.push_back(std::move(at));
    }
  }
  return d;
}

// Shared by two checks: the map's own infinite flag in readScene, and chunks found in a tile
// layer.
const char* const INFINITE_MAP = "infinite maps are not supported: untick Infinite in the map's properties";

// Tiled properties: a list of {name, type, value}.
const Json* property(const Json& o, const char* name) {
  // A scan is needed because the properties form a list, not an object. The first entry with the
  // name wins, and an entry without a value counts as absent.
  const Json* props = find(o, "properties");
  if (!props || !props->is_array()) return nullptr;
  for (const Json& p : *props)
    if (p.is_object() && p.value("name", "") == name) return find(p, "value");
  return nullptr;
}

// An empty fallback makes the property required: the fault then says it is missing.
int intProperty(const Json& o, const char* name, std::optional<int> fallback) {
  const Json* v = property(o, name);
  if (!v) {
    if (fallback) return *fallback;
    throw Fault{std::string("has no property \"") + name + "\""};
  }
  if (!v->is_number_integer()) throw Fault{std::string("property \"") + name + "\" is not a whole number"};
  return v->get<int>();
}

std::string textProperty(const Json& o, const char* name, const std::string& fallback) {
  const Json* v = property(o, name);
  if (!v) return fallback;
  if (!v->is_string()) throw Fault{std::string("property \"") + name + "\" is not a text"};
  return v->get<std::string>();
}

double numberProperty(const Json& o, const char* name, double fallback) {
  const Json* v = property(o, name);
  if (!v) return fallback;
  if (!v->is_number()) throw Fault{std::string("property \"") + name + "\" is not a number"};
  return v->get<double>();
}

// Structured data is kept in Tiled as a text property that holds JSON. The result is JSON null
// when the property is absent, so callers test is_null(), and a text of "null" reads as absent
// too.
Json jsonProperty(const Json& o, const char* name) {
  const Json* v = property(o, name);
  if (!v) return nullptr;
  if (!v->is_string()) throw Fault{std::string("property \"") + name + "\" is not a text"};
  try {
    return Json::parse(v->get<std::string>());
  } catch (const Json::parse_error& e) {
    throw Fault{std::string("property \"") + name + "\" is not valid JSON: " + e.what()};
  }
}

// The tilesets a map refers to: first gid and the tileset resource ID (read from the .tsj).
struct MapTileset {
  int firstGid = 1;
  // Taken from the tileset's own "id" property, so it is the ID that Source::tileset looks up and
  // has nothing to do with the gid.
  int resource = -1;
};

// Throws if a tileset cannot be read or has no ID, which rejects the whole map. An embedded
// tileset carries its properties in the map itself, an external one in the file named by its
// source.
std::vector<MapTileset> mapTilesets(const fs::path& mapFile, const Json& map) {
  std::vector<MapTileset> out;
  const Json* list = find(map, "tilesets");
  if (!list) return out;
  for (const Json& t : *list) {
    MapTileset m;
    m.firstGid = getInt(t, "firstgid");
    const Json* props = &t;
    // Declared outside the if because props may point at it until the ID has been read.
    Json external;
    if (const Json* src = find(t, "source")) {
      try {
        // The source path is relative to the map's folder, not to the working directory.
        external = tiled::readTileset(mapFile.parent_path() / src->get<std::string>());
      } catch (const tiled::Error& e) {
        throw Fault{"its tileset " + src->get<std::string>() + " " + e.what()};
      }
      props = &external;
    }
    m.resource = intProperty(*props, "id", std::nullopt);
    out.push_back(m);
  }
  // cellOf searches from the back and depends on this ascending order.
  std::sort(out.begin(), out.end(), [](const MapTileset& a, const MapTileset& b) { return a.firstGid < b.firstGid; });
  return out;
}

// Tiled's flags in the top bits of a tile ID: flips and turns, which tile layers cannot show.
constexpr std::uint32_t FLIPPED_HORIZONTALLY = 0x80000000u, FLIPPED_VERTICALLY = 0x40000000u,
                        FLIPPED_DIAGONALLY = 0x20000000u, TURNED_HEXAGONALLY = 0x10000000u;

// The combinations are tested before the single flags, since a turn is stored as a diagonal flip
// plus another one: diagonal with horizontal is a clockwise quarter turn, not two separate faults.
std::string flipWording(std::uint32_t flags) {
  const bool h = flags & FLIPPED_HORIZONTALLY, v = flags & FLIPPED_VERTICALLY, d = flags & FLIPPED_DIAGONALLY;
  std::string s;
  if (d && h && v) s = "flipped across its anti-diagonal";
  else if (d && h) s = "turned 90 degrees clockwise";
  else if (d && v) s = "turned 90 degrees anticlockwise";
  else if (d) s = "flipped across its diagonal";
  else if (h && v) s = "turned 180 degrees";
  else if (h) s = "flipped horizontally";
  else if (v) s = "flipped vertically";
  if (flags & TURNED_HEXAGONALLY) s += std::string(s.empty() ? "" : " and ") + "turned 120 degrees";
  return s;
}

// The owner of a tile is the last tileset whose first gid is not above it. With first gids 1 and
// 101, gid 105 is tile 4 of the second tileset and gid 100 is tile 99 of the first. Gid 0, or one
// below every first gid, gives a default Cell. The flag bits must be masked off beforehand.
Cell cellOf(std::uint32_t gid, const std::vector<MapTileset>& tilesets) {
  if (gid == 0) return {};
  for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it)
    if (gid >= static_cast<std::uint32_t>(it->firstGid))
      return {it->resource, static_cast<int>(gid - static_cast<std::uint32_t>(it->firstGid))};
  return {};
}

// Sorts the layers by their Tiled type into tile layers, regions, actors and images; other types
// are passed over. A fault in any of them leaves this function and rejects the whole scene.
// nextAid is a reference so that the numbering runs on through nested groups and later layers.
void readSceneLayers(SceneDef& s, const Json& layers, const std::vector<MapTileset>& tilesets, int& nextAid,
                     tiled::Templates& templates) {
  // An object placed from a template, as the editor shows it.
  auto placed = [&](const Json& o, const std::string& what) {
    try {
      return templates.resolve(o);
    } catch (const tiled::Error& e) {
      throw Fault{what + " " + e.what()};
    }
  };
  for (const Json& l : layers) {
    std::string type = getText(l, "type");
    std::string name = getText(l, "name", "");
    if (type == "group") {
      // Groups are flattened: their layers are read in place, in list order, and the group's own
      // settings, such as opacity, are not passed down.
      if (const Json* inner = find(l, "layers")) readSceneLayers(s, *inner, tilesets, nextAid, templates);
      continue;
    }
    if (type == "tilelayer") {
      TileLayerDef t;
      t.name = name;
      try {
        t.layer = intProperty(l, "layer", std::nullopt);
      } catch (const Fault& f) {
        throw Fault{"tile layer \"" + name + "\" " + f.message};
      }
      if (find(l, "chunks")) throw Fault{INFINITE_MAP};
      const int w = getInt(l, "width"), h = getInt(l, "height");
      // Must hold before the cells are stored: SceneDef::solid computes its index from the scene's
      // columns, so a layer of another width would be read at the wrong places. It also rules out
      // negative sizes before the casts below.
      if (w != s.columns() || h != s.rows())
        throw Fault{"tile layer \"" + name + "\" is " + std::to_string(w) + "x" + std::to_string(h) +
                    " tiles, the map " + std::to_string(s.columns()) + "x" + std::to_string(s.rows())};
      const std::size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
      std::vector<std::uint32_t> gids;
      try {
        gids = tiled::layerGids(l, count);
      } catch (const tiled::Error& e) {
        throw Fault{"tile layer \"" + name + "\" " + e.what()};
      }
      if (gids.size() != count)
        throw Fault{"tile layer \"" + name + "\" holds " + std::to_string(gids.size()) + " tiles, not " +
                    std::to_string(count)};
      for (std::size_t i = 0; i < count; ++i) {
        // The top four bits are flags and the rest is the gid: 0x80000005 is gid 5 flipped
        // horizontally.
        const std::uint32_t flags = gids[i] & 0xF0000000u;
        // Looked up before the flags are tested because the fault message names the tile and its
        // tileset.
        const Cell cell = cellOf(gids[i] & 0x0FFFFFFFu, tilesets);
        // Cells run row by row, so in a map 40 tiles wide index 85 is column 5, row 2, counted
        // from 0.
        if (flags != 0)
          throw Fault{"tile layer \"" + name + "\" at column " + std::to_string(i % static_cast<size_t>(w)) + ", row " +
                      std::to_string(i / static_cast<size_t>(w)) + " asks for tile " + std::to_string(cell.tile) +
                      " of tileset " + std::to_string(cell.tileset) + " " + flipWording(flags) +
                      ", which tile layers cannot show (undo the flip or turn in Tiled)"};
        t.cells.push_back(cell);
      }
      // An object layer with exactly this name holds regions; an object layer with another name is
      // taken for actors. Renaming it in Tiled therefore changes how its objects are read.
      s.tileLayers.push_back(std::move(t));
    } else if (type == "objectgroup" && name == "Regions") {
      for (const Json& stored : *find(l, "objects")) {
        // The label uses the stored object, since the name a template would supply is not known
        // until the object has been resolved.
        const Json o = placed(stored, "region \"" + getText(stored, "name", "") + "\"");
        RegionDef r;
        r.name = getText(o, "name", "");
        std::string what = "region \"" + r.name + "\"";
        try {
          r.id = intProperty(o, "id", -1);
        } catch (const Fault& f) {
          throw Fault{what + " " + f.message};
        }
        // Fractions are cut off, not rounded: 10.9 becomes 10. A region 0.5 wide thus ends up 0
        // wide and is refused below as having no area.
        r.x = static_cast<int>(getNumber(o, "x", 0));
        r.y = static_cast<int>(getNumber(o, "y", 0));
        r.width = static_cast<int>(getNumber(o, "width", 0));
        r.height = static_cast<int>(getNumber(o, "height", 0));
        r.circle = getBool(o, "ellipse", false);
        if (r.width <= 0 || r.height <= 0) throw Fault{what + " has no area"};
        s.regions.push_back(r);
      }
    } else if (type == "objectgroup") {
      LayerDef layer;
      layer.name = name;
      try {
        layer.id = intProperty(l, "layer", std::nullopt);
        layer.order = intProperty(l, "order", std::nullopt);
      } catch (const Fault& f) {
        throw Fault{"object layer \"" + name + "\" " + f.message};
      }
      // Fraction to percent. The added 0.5 rounds to the nearest whole number: 0.29 * 100 comes
      // out just under 29 in floating point and would be cut to 28 without it.
      layer.opacity = static_cast<int>(getNumber(l, "opacity", 1) * 100 + 0.5);
      layer.scrollX = getNumber(l, "parallaxx", 1);
      layer.scrollY = getNumber(l, "parallaxy", 1);
      // Added before its objects are read, so a layer without actors is kept as well.
      s.layers.push_back(layer);
      for (const Json& stored : *find(l, "objects")) {
        const Json o = placed(stored, "actor \"" + getText(stored, "name", "") + "\" (object " +
                                          std::to_string(getInt(stored, "id", 0)) + ") on layer \"" + name + "\"");
        InstanceDef a;
        a.layer = layer.id;
        // Built again from the resolved object, whose name may come from its template. The text is
        // kept with the placement because readSource uses it when it reports a failed merge.
        a.object = "actor \"" + getText(o, "name", "") + "\" (object " + std::to_string(getInt(o, "id", 0)) +
                   ") on layer \"" + name + "\"";
        try {
          a.type = intProperty(o, "type", std::nullopt);
          // Without an ID of its own a placement gets its running number within the map.
          // Placements that state one are counted too, so the third gets 3 whatever number the
          // second carries.
          a.aid = intProperty(o, "aid", nextAid);
          // A property named angle takes precedence over the rotation set in the editor.
          a.angle = numberProperty(o, "angle", getNumber(o, "rotation", 0));
          a.scaleX = numberProperty(o, "scaleX", 1);
          a.scaleY = numberProperty(o, "scaleY", 1);
          a.x = static_cast<int>(getNumber(o, "x", 0));
          a.y = static_cast<int>(getNumber(o, "y", 0));
          // Two ways to differ from the type: "behaviors" is a complete list that stands in for
          // the type's, while "behaviorValues" gives just the changed values and is merged later.
          // Both mark the placement as customized, which makes behaviorsOf return its own list.
          Json full = jsonProperty(o, "behaviors");
          if (!full.is_null()) {
            a.customized = true;
            a.behaviors = readAttachments(full);
          }
          Json values = jsonProperty(o, "behaviorValues");
          if (!values.is_null()) {
            if (!values.is_object()) throw Fault{"property \"behaviorValues\" is not an object"};
            a.customized = true;
            // Merged into the type's behaviours once every type is known.
            for (auto it = values.begin(); it != values.end(); ++it) {
              // {"12": {"Speed": 5}} becomes an attachment of behaviour 12 holding that one value.
              // JSON keys are texts, hence the conversion to a number.
              Attachment m;
              m.id = std::stoi(it.key());
              m.values = it.value();
              m.enabled = true;
              a.behaviors.push_back(std::move(m));
            }
            a.merge = true;
          }
        } catch (const Fault& f) {
          throw Fault{a.object + " " + f.message};
        } catch (const std::exception& e) {
          // Catches what the standard library and the JSON library throw, such as std::stoi on a
          // key that is not a number, so these messages name the placement too.
          throw Fault{a.object + " " + e.what()};
        }
        ++nextAid;
        s.actors.push_back(std::move(a));
      }
    } else if (type == "imagelayer") {
      // Image layers join the same list as object layers; the image flag tells them apart, and
      // background holds the ID of what they show.
      LayerDef layer;
      layer.name = name;
      layer.image = true;
      try {
        layer.id = intProperty(l, "layer", std::nullopt);
        layer.order = intProperty(l, "order", std::nullopt);
        layer.background = intProperty(l, "background", std::nullopt);
      } catch (const Fault& f) {
        throw Fault{"image layer \"" + name + "\" " + f.message};
      }
      layer.opacity = static_cast<int>(getNumber(l, "opacity", 1) * 100 + 0.5);
      layer.scrollX = getNumber(l, "parallaxx", 1);
      layer.scrollY = getNumber(l, "parallaxy", 1);
      s.layers.push_back(layer);
    }
  }
}

// Reads a whole map. The scene's own properties come first because the layers are checked against
// its size.
SceneDef readScene(const fs::path& file, const Json& map) {
  SceneDef s;
  s.id = intProperty(map, "id", std::nullopt);
  s.name = textProperty(map, "name", "Scene " + std::to_string(s.id));
  if (getText(map, "orientation", "orthogonal") != "orthogonal") throw Fault{"is not an orthogonal map"};
  if (getBool(map, "infinite", false)) throw Fault{INFINITE_MAP};
  s.tileWidth = getInt(map, "tilewidth");
  s.tileHeight = getInt(map, "tileheight");
  // Tiled gives the size in tiles and the scene keeps pixels: 40 tiles of 16 make 640.
  s.width = getInt(map, "width") * s.tileWidth;
  s.height = getInt(map, "height") * s.tileHeight;
  if (s.width <= 0 || s.height <= 0 || s.tileWidth <= 0 || s.tileHeight <= 0) throw Fault{"has no size"};
  if (const Json* c = property(map, "background")) {
    auto color = parseColor(*c);
    if (!color) throw Fault{"property \"background\" is not a colour"};
    s.color = *color;
  }
  s.gravityX = numberProperty(map, "gravityX", 0);
  s.gravityY = numberProperty(map, "gravityY", 100);
  s.event = intProperty(map, "event", -1);
  Json behaviors = jsonProperty(map, "behaviors");
  if (!behaviors.is_null()) s.behaviors = readAttachments(behaviors);
  Json atlases = jsonProperty(map, "atlases");
  if (!atlases.is_null()) {
    if (!atlases.is_array()) throw Fault{"property \"atlases\" is not a list of atlas IDs"};
    for (const Json& a : atlases) {
      if (!a.is_number_integer()) throw Fault{"property \"atlases\" is not a list of atlas IDs"};
      s.atlases.push_back(a.get<int>());
    }
  }
  // Numbering starts again at 1 for each map, so these IDs are unique within a scene at most.
  int nextAid = 1;
  // One resolver serves all layers of the map and looks for templates from the map's folder.
  tiled::Templates templates(file.parent_path());
  if (const Json* layers = find(map, "layers")) readSceneLayers(s, *layers, mapTilesets(file, map), nextAid, templates);
  return s;
}

// Reads a file holding a list of objects, calling read for each one. T needs an origin field,
// which is filled here so that the readers need not know the file. An absent file is no fault and
// adds nothing; a bad object is recorded and left out while the others are kept.
template <class T, class F>
void readList(const fs::path& root, const fs::path& file, const char* kind, std::vector<T>& out,
              std::vector<SourceError>& errors, F read) {
  Json j;
  if (!fs::exists(file)) return;
  if (!readJsonFile(root, file, j, errors)) return;
  if (!j.is_array()) {
    errors.push_back({relativeName(root, file), "", "is not a list"});
    return;
  }
  for (const Json& o : j) {
    try {
      T t = read(o);
      t.origin = {relativeName(root, file), objectName(o, kind)};
      out.push_back(std::move(t));
    } catch (const Fault& f) {
      errors.push_back({relativeName(root, file), objectName(o, kind), f.message});
    } catch (const Json::exception& e) {
      errors.push_back({relativeName(root, file), objectName(o, kind), e.what()});
    }
  }
}

// Lists the folder itself, without subfolders, and gives nothing for a missing one. The extension
// includes its dot. Directory order is unspecified, so the sort is what keeps the order of faults
// and of loaded objects the same between runs.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Unlike the lists read by readList, game.json is required: its absence is recorded as a fault.
// The sections inside it are optional.
void readGame(const fs::path& root, Source& s, std::vector<SourceError>& errors) {
  const fs::path file = root / "game.json";
  Json j;
  if (!readJsonFile(root, file, j, errors)) return;
  const std::string name = relativeName(root, file);
  // Runs the reading of one entry and records its fault under the given label. Entries are pushed
  // after their fields have been read, so a failed one leaves nothing half-filled behind.
  auto guarded = [&](const std::string& object, auto&& f) {
    try {
      f();
    } catch (const Fault& e) {
      errors.push_back({name, object, e.message});
    } catch (const Json::exception& e) {
      errors.push_back({name, object, e.what()});
    }
  };
  if (const Json* groups = find(j, "groups"))
    for (const Json& g : *groups)
      guarded(objectName(g, "group"), [&] { s.groups.push_back({getInt(g, "id"), getText(g, "name")}); });
  if (const Json* pairs = find(j, "collisions"))
    for (const Json& p : *pairs)
      guarded("collision " + p.dump(), [&] {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
          throw Fault{"is not a pair of group IDs"};
        s.collisions.emplace_back(p[0].get<int>(), p[1].get<int>());
      });
  if (const Json* shapes = find(j, "collisionShapes"))
    for (const Json& c : *shapes)
      guarded(objectName(c, "collision shape"), [&] {
        s.collisionShapes.push_back({getInt(c, "id"), getPoints(c.at("points"), "\"points\"")});
      });
  if (const Json* atlases = find(j, "atlases"))
    for (const Json& a : *atlases)
      guarded(objectName(a, "atlas"), [&] {
        AtlasDef d;
        d.id = getInt(a, "id");
        d.name = getText(a, "name");
        d.allScenes = getBool(a, "allScenes", false);
        const Json* m = find(a, "members");
        // Three cases: the text "all" sets a flag, a list gives the member IDs, and an absent key
        // leaves the atlas with neither.
        if (m && m->is_string() && m->get<std::string>() == "all") d.allMembers = true;
        else if (m && m->is_array())
          for (const Json& x : *m) d.members.push_back(x.get<int>());
        else if (m) throw Fault{"\"members\" is neither \"all\" nor a list of IDs"};
        s.atlases.push_back(std::move(d));
      });
  if (const Json* attrs = find(j, "gameAttributes"))
    for (const Json& a : *attrs)
      guarded("game attribute " + a.value("name", std::string("?")), [&] {
        // Tests for the key rather than its content, so a value of null is allowed.
        if (!find(a, "value")) throw Fault{"has no \"value\""};
        s.gameAttributes.push_back({getText(a, "name"), a.at("value")});
      });
}

}  // namespace

// Takes the display name, not the field name. Null means the behaviour has no such attribute.
const AttributeDef* BehaviorDef::attribute(const std::string& displayName) const {
  for (const auto& a : attributes)
    if (a.name == displayName) return &a;
  return nullptr;
}

// Names are not checked for duplicates on reading, so the first animation of that name is the one
// found.
const AnimationDef* ActorTypeDef::animation(const std::string& n) const {
  for (const auto& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

// Cells outside the map are not solid. Several tile layers may share one layer number, and the
// cell is solid as soon as one of them holds a tile with a collision shape; a collision of -1, the
// default on reading, means none.
bool SceneDef::solid(const Source& source, int layer, int column, int row) const {
  if (column < 0 || row < 0 || column >= columns() || row >= rows()) return false;
  for (const TileLayerDef& t : tileLayers) {
    if (t.layer != layer) continue;
    // Row by row: with 40 columns, column 5 of row 2 is at 2 * 40 + 5 = 85. The range check above
    // and the size check on reading keep this index inside the list.
    const Cell& c = t.cells[static_cast<size_t>(row) * static_cast<size_t>(columns()) + static_cast<size_t>(column)];
    const TilesetDef* ts = source.tileset(c.tileset);
    if (!ts) continue;
    for (const TileDef& tile : ts->tiles)
      if (tile.id == c.tile && tile.collision >= 0) return true;
  }
  return false;
}

const ActorTypeDef* Source::actorType(int id) const {
  for (const auto& t : actorTypes)
    if (t.id == id) return &t;
  return nullptr;
}

const SceneDef* Source::scene(int id) const {
  for (const auto& t : scenes)
    if (t.id == id) return &t;
  return nullptr;
}

const TilesetDef* Source::tileset(int id) const {
  for (const auto& t : tilesets)
    if (t.id == id) return &t;
  return nullptr;
}

const BehaviorDef* Source::behavior(int id) const {
  auto it = behaviors.find(id);
  return it == behaviors.end() ? nullptr : &it->second;
}

// A pair counts in both directions: [1, 3] also makes groups 3 and 1 collide. A group collides
// with itself just when the pair naming it twice is listed.
bool Source::collides(int a, int b) const {
  for (auto [x, y] : collisions)
    if ((x == a && y == b) || (x == b && y == a)) return true;
  return false;
}

// Looks at attached values alone: it neither falls back to the attribute's default nor asks
// whether the attachment is enabled. If the behaviour is attached twice and the first lacks the
// name, the second is searched too.
const Json* attachmentValue(const std::vector<Attachment>& list, int behavior, const std::string& name) {
  for (const Attachment& a : list)
    if (a.id == behavior)
      if (auto it = a.values.find(name); it != a.values.end()) return &*it;
  return nullptr;
}

// A customized placement's list replaces the type's entirely, even when empty. Until readSource
// has merged it, a placement with "behaviorValues" holds just its changed values, so this gives
// the full picture only afterwards. The reference points into the placement or its type.
const std::vector<Attachment>& Source::behaviorsOf(const InstanceDef& instance) const {
  const ActorTypeDef* t = actorType(instance.type);
  return instance.customized || !t ? instance.behaviors : t->behaviors;
}

// Finds the placements that lead to another scene, using the "doors" rule: which behaviours count
// as doors and which attribute names hold the target scene and coordinates. A placement carrying
// two such behaviours gives two arrivals. The results point into this Source and must not outlive
// it.
std::vector<DoorArrival> Source::doorArrivals() const {
  std::vector<DoorArrival> out;
  if (!checks.is_object() || !checks.contains("doors")) return out;
  const Json& rule = checks["doors"];
  if (!rule.is_object()) return out;
  std::vector<int> kinds;
  if (const Json listed = rule.value("behaviors", Json::array()); listed.is_array())
    for (const Json& b : listed)
      if (b.is_number_integer()) kinds.push_back(b.get<int>());
  const std::string sceneKey = rule.value("scene", std::string()), xKey = rule.value("x", std::string()),
                    yKey = rule.value("y", std::string());
  for (const SceneDef& from : scenes)
    for (const InstanceDef& inst : from.actors) {
      const std::vector<Attachment>& list = behaviorsOf(inst);
      for (int b : kinds) {
        const Json* target = attachmentValue(list, b, sceneKey);
        const SceneDef* to = target && target->is_number_integer() ? scene(target->get<int>()) : nullptr;
        // A target that is absent, not a whole number or not a known scene yields no arrival and
        // no message here.
        if (!to) continue;
        DoorArrival door{&from, &inst, to, std::nullopt};
        const Json* xs = attachmentValue(list, b, xKey);
        const Json* ys = attachmentValue(list, b, yKey);
        // Both coordinates are needed; otherwise the door is still listed, without a place.
        // Fractions are cut off, so 120.8 becomes 120.
        if (xs && ys && xs->is_number() && ys->is_number())
          door.at = std::make_pair(static_cast<int>(xs->get<double>()), static_cast<int>(ys->get<double>()));
        out.push_back(door);
      }
    }
  return out;
}

// Gives, for example: actors/bat.json: actor type 12 "Bat": has no animations. A fault of the file
// as a whole has an empty object and skips the middle part.
std::string SourceError::text() const {
  std::string s = file;
  if (!object.empty()) s += ": " + object;
  return s + ": " + message;
}

// Accepts a whole number as it stands, or the text forms #RRGGBB, #AARRGGBB and 0xRRGGBB. Anything
// else gives nothing, and the caller words the fault.
std::optional<std::int32_t> parseColor(const Json& v) {
  if (v.is_number_integer()) return v.get<std::int32_t>();
  if (!v.is_string()) return std::nullopt;
  std::string t = v.get<std::string>();
  std::string hex;
  if (t.size() == 7 && t[0] == '#') hex = t.substr(1);
  else if (t.size() == 9 && t[0] == '#') hex = t.substr(3);  // Tiled's #AARRGGBB
  else if (t.size() == 8 && (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0)) hex = t.substr(2);
  else return std::nullopt;
  if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  // Exactly six hexadecimal digits are left here, so the conversion cannot fail and the result
  // fits in 32 bits.
  return static_cast<std::int32_t>(std::stoul(hex, nullptr, 16));
}

// Adds to errors without clearing it and returns whatever could be read, so a caller must look at
// the list before relying on the Source being complete.
Source readSource(const fs::path& root, std::vector<SourceError>& errors) {
  Source s;
  s.root = root;
  readGame(root, s, errors);

  for (const fs::path& f : filesIn(root / "behaviors", ".json")) {
    std::vector<BehaviorDef> defs;
    readList(root, f, "behaviour", defs, errors, readBehavior);
    for (auto& d : defs) {
      // The first behaviour read keeps a disputed ID, and the sorted file order decides which that
      // is. The message names both places.
      if (auto it = s.behaviors.find(d.id); it != s.behaviors.end()) {
        errors.push_back({d.origin.file, d.origin.object,
                          "has the ID of " + it->second.origin.object + " in " + it->second.origin.file});
        continue;
      }
      s.behaviors.emplace(d.id, std::move(d));
    }
  }

  // An actor file holds one object rather than a list, so it does not go through readList.
  for (const fs::path& f : filesIn(root / "actors", ".json")) {
    Json j;
    if (!readJsonFile(root, f, j, errors)) continue;
    try {
      ActorTypeDef t = readActorType(j);
      t.origin = {relativeName(root, f), objectName(j, "actor type")};
      s.actorTypes.push_back(std::move(t));
    } catch (const Fault& e) {
      errors.push_back({relativeName(root, f), objectName(j, "actor type"), e.message});
    } catch (const Json::exception& e) {
      errors.push_back({relativeName(root, f), objectName(j, "actor type"), e.what()});
    }
  }

  readList(root, root / "resources" / "sounds.json", "sound", s.sounds, errors, [](const Json& o) {
    SoundDef d;
    d.id = getInt(o, "id");
    d.name = getText(o, "name");
    d.stream = getBool(o, "stream", false);
    d.loop = getBool(o, "loop", false);
    d.volume = getInt(o, "volume", 100);
    d.pan = getInt(o, "pan", 0);
    if (const Json* r = find(o, "recipe")) d.recipe = *r;
    return d;
  });
  readList(root, root / "resources" / "fonts.json", "font", s.fonts, errors, [](const Json& o) {
    FontDef d;
    d.isDefault = getBool(o, "default", false);
    // The default font always gets ID -1 and an empty name, whatever the file gives; other fonts
    // must state both.
    d.id = d.isDefault ? -1 : getInt(o, "id");
    d.name = d.isDefault ? "" : getText(o, "name");
    d.file = getText(o, "file");
    d.size = getInt(o, "size", 12);
    if (const Json* c = find(o, "color")) {
      auto color = parseColor(*c);
      if (!color) throw Fault{"\"color\" is not a colour"};
      d.color = static_cast<std::uint32_t>(*color);
    }
    return d;
  });
  readList(root, root / "resources" / "backgrounds.json", "background", s.backgrounds, errors, [](const Json& o) {
    BackgroundDef d;
    d.id = getInt(o, "id");
    d.name = getText(o, "name");
    std::tie(d.width, d.height) = getSize(o, "size");
    d.repeats = getBool(o, "repeats", false);
    d.xParallax = getNumber(o, "xParallax", 0);
    d.yParallax = getNumber(o, "yParallax", 0);
    d.xVelocity = getNumber(o, "xVelocity", 0);
    d.yVelocity = getNumber(o, "yVelocity", 0);
    if (const Json* l = find(o, "look")) d.look = *l;
    return d;
  });
  readList(root, root / "resources" / "tilesets.json", "tileset", s.tilesets, errors, [](const Json& o) {
    TilesetDef d;
    d.id = getInt(o, "id");
    d.name = getText(o, "name");
    std::tie(d.tileWidth, d.tileHeight) = getSize(o, "tileSize");
    for (const Json& t : o.at("tiles")) {
      TileDef tile;
      tile.id = getInt(t, "id");
      tile.name = getText(t, "name", "");
      tile.collision = getInt(t, "collision", -1);
      if (const Json* l = find(t, "look")) tile.look = *l;
      // Tile IDs must be unique within their tileset, because cells refer to a tile by that ID.
      for (const TileDef& other : d.tiles)
        if (other.id == tile.id) throw Fault{"two tiles have ID " + std::to_string(tile.id)};
      d.tiles.push_back(std::move(tile));
    }
    return d;
  });
  readList(root, root / "resources" / "images.json", "image", s.images, errors, [](const Json& o) {
    ImageDef d;
    d.file = getText(o, "file");
    std::tie(d.width, d.height) = getSize(o, "size");
    if (const Json* l = find(o, "look")) d.look = *l;
    return d;
  });

  for (const fs::path& f : filesIn(root / "scenes", ".tmj")) {
    Json j;
    if (!readJsonFile(root, f, j, errors)) continue;
    try {
      SceneDef sc = readScene(f, j);
      sc.origin = {relativeName(root, f), "scene " + std::to_string(sc.id) + " \"" + sc.name + "\""};
      // Scene 7 must be in scene-7.tmj; scene-07.tmj is refused. Since a folder cannot hold the
      // same file name twice, this also keeps scene IDs unique. Thrown before the scene is added,
      // so a misnamed one is left out.
      if (f.stem().string() != "scene-" + std::to_string(sc.id))
        throw Fault{"has the scene ID " + std::to_string(sc.id) + ", so it must be named scene-" +
                    std::to_string(sc.id) + ".tmj"};
      s.scenes.push_back(std::move(sc));
    } catch (const Fault& e) {
      errors.push_back({relativeName(root, f), "map", e.message});
    } catch (const std::exception& e) {
      errors.push_back({relativeName(root, f), "map", e.what()});
    }
  }
  // File names sort as text, which puts scene-10 before scene-2; this brings the scenes into
  // number order.
  std::sort(s.scenes.begin(), s.scenes.end(), [](const SceneDef& a, const SceneDef& b) { return a.id < b.id; });

  // Placements that give only their own values take the type's behaviours with those merged in,
  // the type's event script included, since the customized list replaces the type's.
  for (SceneDef& sc : s.scenes) {
    for (InstanceDef& a : sc.actors) {
      if (!a.merge) continue;
      // Cleared at once, so the flag marks a merge still to be done and a placement is not merged
      // twice.
      a.merge = false;
      std::vector<Attachment> own = std::move(a.behaviors);
      // A vector that has been moved from may hold anything, so it is emptied explicitly.
      a.behaviors.clear();
      const ActorTypeDef* t = s.actorType(a.type);
      if (!t) {
        a.behaviors = own;  // the type check reports the missing type
        continue;
      }
      a.behaviors = t->behaviors;
      for (const Attachment& o : own) {
        auto it = std::find_if(a.behaviors.begin(), a.behaviors.end(), [&](const Attachment& b) { return b.id == o.id; });
        // Values can change a behaviour the type carries but cannot attach a new one. The fault
        // drops that one entry and the remaining values are still merged.
        if (it == a.behaviors.end()) {
          errors.push_back({sc.origin.file, a.object,
                            "gives values for behaviour " + std::to_string(o.id) + ", which its actor type " +
                                std::to_string(t->id) + " does not carry"});
          continue;
        }
        // Overwrites value by value: a type with Speed 3 and Jump 8 and a placement with Speed 5
        // give Speed 5 and Jump 8. The attachment's enabled flag stays as the type has it.
        for (auto v = o.values.begin(); v != o.values.end(); ++v) it->values[v.key()] = v.value();
      }
      if (t->event >= 0) a.behaviors.push_back({t->event, true, Json::object()});
    }
  }

  // Both files are optional, and a present one that cannot be parsed is recorded. Their content is
  // kept as raw JSON, so code that uses it must check the types itself.
  if (fs::exists(root / "checks.json")) readJsonFile(root, root / "checks.json", s.checks, errors);
  if (fs::exists(root / "config" / "game-config.json"))
    readJsonFile(root, root / "config" / "game-config.json", s.config, errors);
  return s;
}

// Lists the regular files under root at any depth, whether or not readSource uses them, as sorted
// relative names. A missing root gives an empty list, and an error on the way ends the walk with
// what was found so far.
std::vector<std::string> sourceFiles(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    out.push_back(relativeName(root, it->path()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tools
