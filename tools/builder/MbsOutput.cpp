/*
 * Serialises the loaded source data into the binary MBS files of the game: the game settings, the
 * resources, the behaviours, the scene headers and one file per scene. Each file function makes
 * its own writer, allocates a root object or list in it, fills that in and returns the bytes.
 * Lists are created with their final length and then filled entry by entry, so each count must
 * agree with the loop that follows it. Values of free type, such as attribute values, go through
 * writeValue(), which recurses into lists and maps.
 */
#include "tools/builder/MbsOutput.h"

#include <cmath>

#include "engine/io/mbs/Typedefs.h"
#include "tools/builder/Terrain.h"
#include "tools/mbswriter/MbsWriter.h"

namespace tools {

using namespace kettrin::io::mbs;

namespace {

std::shared_ptr<MbsWriter> newWriter() { return MbsWriter::create(Typedefs::get()); }

// A whole number is stored as an integer, anything else as a floating value.
MbsDynamic numberValue(double v) {
  // The range test comes before the cast because casting a double outside the int range is
  // undefined. So 3.0 is stored as integer 3, while 2.5 and 2147483647.0 stay floating; NaN fails
  // the first test and stays floating too.
  if (std::floor(v) == v && std::fabs(v) < 2147483647.0) return MbsDynamic(static_cast<std::int32_t>(v));
  return MbsDynamic(v);
}

// Declared ahead because lists and maps call it for their elements and it calls them for nested
// values.
void writeValue(MbsWriter& w, std::int32_t address, const Json& v, const std::string& keyword);

// The whole block of elements is allocated before an element is written, and each element then
// goes to its own 8-byte slot: the third one lands at first + 16. The empty keyword means a colour
// string inside a list stays text.
void writeList(MbsWriter& w, std::int32_t address, const Json& array) {
  MbsDynamicList list(w.shared_from_this());
  list.allocateNew(static_cast<std::int32_t>(array.size()));
  const std::int32_t first = list.elementAddress;
  for (size_t i = 0; i < array.size(); ++i)
    writeValue(w, mbsAddress(first, static_cast<std::int32_t>(8 * i)), array[i], "");
  w.writeListValue(address, &list);
}

void writeMap(MbsWriter& w, std::int32_t address, const Json& object) {
  auto list = MbsMapElement::new_MbsMapElement_list(w.shared_from_this());
  list->allocateNew(static_cast<std::int32_t>(object.size()));
  const std::int32_t first = list->elementAddress;
  const std::int32_t size = MbsMapElement::descriptor()->getSize();
  std::int32_t i = 0;
  for (auto it = object.begin(); it != object.end(); ++it, ++i) {
    // The element object is only a view moved over slot i of the list. The key goes through its
    // setter, but the value has no fixed type, so it is written straight to the address of the
    // value field.
    MbsMapElement e(w.shared_from_this());
    e.setAddress(first + i * size);
    e.setKey(it.key());
    writeValue(w, e.getAddress() + MbsMapElement::value->getAddress(), it.value(), "");
  }
  w.writeListValue(address, list.get());
}

// A value converted by its keyword: colours become integers, lists value lists, maps lists of
// map elements; anything else is stored as the JSON holds it.
void writeValue(MbsWriter& w, std::int32_t address, const Json& v, const std::string& keyword) {
  // Null is tested before the keyword, so an unset colour is stored as an empty value, whereas a
  // colour that cannot be parsed becomes 0.
  if (v.is_null()) {
    MbsDynamicHelper::writeDynamic(w, address, MbsDynamic());
  } else if (keyword == "color") {
    MbsDynamicHelper::writeDynamic(w, address, MbsDynamic(parseColor(v).value_or(0)));
  } else if (v.is_array()) {
    writeList(w, address, v);
  } else if (v.is_object()) {
    writeMap(w, address, v);
  } else if (v.is_boolean()) {
    MbsDynamicHelper::writeDynamic(w, address, MbsDynamic(v.get<bool>()));
  } else if (v.is_number()) {
    MbsDynamicHelper::writeDynamic(w, address, numberValue(v.get<double>()));
  } else {
    // Kept in a local because the string_view passed on points into it. Other kinds were handled
    // above, so a string is expected here.
    const std::string text = v.get<std::string>();
    MbsDynamicHelper::writeDynamic(w, address, MbsDynamic(std::string_view(text)));
  }
}

// The list must have been created with one slot per attachment. An attachment whose behaviour is
// unknown still takes its slot, with its id and no properties.
void writeSnippets(MbsWriter& w, MbsRecordList<MbsSnippet>& list, const std::vector<Attachment>& attachments,
                   const Source& source) {
  for (const Attachment& a : attachments) {
    MbsSnippet& s = list.getNextObject();
    s.setEnabled(a.enabled);
    s.setId(a.id);
    const BehaviorDef* def = source.behavior(a.id);
    // Collected first because createProperties() needs the final count: with three values of which
    // one names no attribute of the behaviour, two are written. The pointers refer into the
    // attachments and the behaviour, which outlive the loop.
    std::vector<std::pair<const AttributeDef*, const Json*>> values;
    if (def) {
      for (auto it = a.values.begin(); it != a.values.end(); ++it)
        if (const AttributeDef* ad = def->attribute(it.key())) values.emplace_back(ad, &it.value());
    }
    auto& props = s.createProperties(static_cast<std::int32_t>(values.size()));
    for (auto [ad, value] : values) {
      MbsAttribute& p = props.getNextObject();
      p.setId(ad->id);
      p.setType(ad->type);
      writeValue(w, p.getAddress() + MbsAttribute::value->getAddress(), *value, ad->type);
    }
  }
}

// Fills the fields shared by the resource kinds. The first atlas that takes all members or lists
// this id wins, so the order of the atlases decides when several claim it; -1 means none does.
void writeResourceHead(MbsResource& r, int id, const std::string& name, const Source& source) {
  int atlas = -1;
  for (const AtlasDef& a : source.atlases) {
    bool member = a.allMembers;
    for (int m : a.members) member = member || m == id;
    if (member) {
      atlas = a.id;
      break;
    }
  }
  r.setAtlasID(atlas);
  r.setDescription("");
  r.setId(id);
  r.setName(name);
}

void writePoints(MbsRecordList<MbsPoint>& list, const std::vector<std::pair<double, double>>& points) {
  for (auto [x, y] : points) {
    MbsPoint& p = list.getNextObject();
    p.setX(x);
    p.setY(y);
  }
}

}  // namespace

// Lists the ids an atlas with allMembers holds. It has to name the same records as
// writeResourcesFile(): the default font is left out, and an actor type gives two ids, its
// sprite's and its own.
std::vector<int> resourceIds(const Source& s) {
  std::vector<int> ids;
  for (const auto& t : s.tilesets) ids.push_back(t.id);
  for (const auto& b : s.backgrounds) ids.push_back(b.id);
  for (const auto& f : s.fonts)
    if (!f.isDefault) ids.push_back(f.id);
  for (const auto& x : s.sounds) ids.push_back(x.id);
  for (const auto& t : s.actorTypes) {
    ids.push_back(t.sprite);
    ids.push_back(t.id);
  }
  return ids;
}

Bytes writeGameFile(const Source& s) {
  auto w = newWriter();
  MbsGame game(w);
  game.allocateNew();
  auto& shapes = game.createShapes(static_cast<std::int32_t>(s.collisionShapes.size()));
  for (const auto& c : s.collisionShapes) {
    MbsCollisionShape& r = shapes.getNextObject();
    r.setId(c.id);
    writePoints(r.createPoints(static_cast<std::int32_t>(c.points.size())), c.points);
  }
  const std::vector<int> all = resourceIds(s);
  auto& atlases = game.createAtlases(static_cast<std::int32_t>(s.atlases.size()));
  for (const auto& a : s.atlases) {
    MbsAtlas& r = atlases.getNextObject();
    r.setId(a.id);
    r.setName(a.name);
    r.setAllScenes(a.allScenes);
    const std::vector<int>& members = a.allMembers ? all : a.members;
    auto& m = r.createMembers(static_cast<std::int32_t>(members.size()));
    for (int id : members) m.writeInt(id);
  }
  game.createAutotileFormats(0);
  auto& groups = game.createGroups(static_cast<std::int32_t>(s.groups.size()));
  for (const auto& g : s.groups) {
    MbsCollisionGroup& r = groups.getNextObject();
    r.setId(g.id);
    r.setName(g.name);
  }
  auto& pairs = game.createCgroups(static_cast<std::int32_t>(s.collisions.size()));
  for (auto [a, b] : s.collisions) {
    MbsCollisionPair& r = pairs.getNextObject();
    r.setGroup1(a);
    r.setGroup2(b);
  }
  auto& attrs = game.createGameAttributes(static_cast<std::int32_t>(s.gameAttributes.size()));
  // Game attributes are stored as map elements, filled by address as in writeMap(), but from a
  // vector, which keeps their order. The value has no keyword here, so colour strings stay text.
  const std::int32_t first = attrs.elementAddress;
  const std::int32_t size = MbsMapElement::descriptor()->getSize();
  for (size_t i = 0; i < s.gameAttributes.size(); ++i) {
    MbsMapElement e(w);
    e.setAddress(first + static_cast<std::int32_t>(i) * size);
    e.setKey(s.gameAttributes[i].name);
    writeValue(*w, e.getAddress() + MbsMapElement::value->getAddress(), s.gameAttributes[i].value, "");
  }
  w->setRoot(game);
  return w->toBytes();
}

Bytes writeResourcesFile(const Source& s) {
  auto w = newWriter();
  std::int32_t count = 0;
  for (const auto& f : s.fonts) count += f.isDefault ? 0 : 1;
  // Must equal the number of writeObject() calls on the root below. With 2 tilesets, 1 background,
  // 3 fonts of which one is the default, 4 sounds and 5 actor types it is 2 + 1 + 2 + 4 + 10 = 19.
  count += static_cast<std::int32_t>(s.tilesets.size() + s.backgrounds.size() + s.sounds.size() + 2 * s.actorTypes.size());
  MbsDynamicList root(w);
  root.allocateNew(count);
  w->setRootList(&root);

  for (const auto& t : s.tilesets) {
    MbsTileset r(w);
    r.allocateNew();
    writeResourceHead(r, t.id, t.name, s);
    // The tiles are described as a single row, one column per tile, so a tile's frame is its
    // position in the list, whereas its id and order come from the tile itself. Reordering the
    // tiles changes their frames but not their ids.
    const int across = static_cast<int>(t.tiles.size());
    r.setAcross(across);
    r.setDown(1);
    r.setReadableImages(false);
    r.setTileWidth(t.tileWidth);
    r.setTileHeight(t.tileHeight);
    auto& tiles = r.createTiles(static_cast<std::int32_t>(t.tiles.size()));
    int index = 0;
    for (const auto& tile : t.tiles) {
      MbsTile& x = tiles.getNextObject();
      x.setCollision(tile.collision);
      x.setMetadata(tile.name);
      x.createDurations(1).writeInt(0);
      x.setFrames(index++);
      x.setId(tile.id);
      x.setOrder(tile.id);
      x.setAutotile(-1);
      x.createAutotileMerge(0);
    }
    root.writeObject(r);
  }
  for (const auto& b : s.backgrounds) {
    MbsBackground r(w);
    r.allocateNew();
    writeResourceHead(r, b.id, b.name, s);
    r.setReadableImages(false);
    r.createDurations(0);
    r.setHeight(b.height);
    r.setNumFrames(0);
    r.setRepeats(b.repeats);
    r.setResized(false);
    r.setWidth(b.width);
    r.setXParallaxFactor(b.xParallax);
    r.setXVelocity(b.xVelocity);
    r.setYParallaxFactor(b.yParallax);
    r.setYVelocity(b.yVelocity);
    root.writeObject(r);
  }
  for (const auto& f : s.fonts) {
    // Has to match the default-font test in the count above, or the root list would have a slot
    // too few or too many.
    if (f.isDefault) continue;
    MbsFont r(w);
    r.allocateNew();
    writeResourceHead(r, f.id, f.name, s);
    r.setAlphabet("");
    r.setReadableImages(false);
    r.setHeight(f.size);
    r.setOffsets("");
    r.setPrerendered(true);
    r.setRowHeight(f.size);
    root.writeObject(r);
  }
  for (const auto& x : s.sounds) {
    MbsMusic r(w);
    r.allocateNew();
    writeResourceHead(r, x.id, x.name, s);
    r.setLoop(x.loop);
    r.setPan(x.pan);
    r.setStream(x.stream);
    r.setType("OGG");
    r.setVolume(x.volume);
    root.writeObject(r);
  }
  for (const auto& t : s.actorTypes) {
    MbsSprite sp(w);
    sp.allocateNew();
    // An actor type yields two records: its sprite, then the type itself, which refers to the
    // sprite by id. Both carry the type's name, and each looks up its atlas by its own id.
    writeResourceHead(sp, t.sprite, t.name, s);
    sp.setDefaultAnimation(t.defaultAnimation);
    sp.setReadableImages(false);
    sp.setHeight(t.frameHeight);
    sp.setWidth(t.frameWidth);
    auto& anims = sp.createAnimations(static_cast<std::int32_t>(t.animations.size()));
    for (const auto& a : t.animations) {
      MbsAnimation& r = anims.getNextObject();
      r.setAcross(a.frames);
      r.setDown(1);
      auto& d = r.createDurations(static_cast<std::int32_t>(a.durations.size()));
      for (int ms : a.durations) d.writeInt(ms);
      r.setHeight(t.frameHeight);
      r.setId(a.id);
      r.setLoop(a.loop);
      r.setName(a.name);
      r.setNumFrames(a.frames);
      r.setOriginX(a.originX);
      r.setOriginY(a.originY);
      r.setSync(a.sync);
      r.setVersion(1);
      // The width of the whole strip, frames side by side: 4 frames of 64 px give 256. The
      // sprite's own width above is that of one frame.
      r.setWidth(t.frameWidth * a.frames);
      if (a.shapes) {
        auto& shapes = r.createShapes(static_cast<std::int32_t>(a.shapes->size()));
        int id = 0;
        for (const ShapeDef& sh : *a.shapes) {
          MbsAnimShape& x = shapes.getNextObject();
          // The shape field can hold different kinds of object, so the circle or polygon is
          // allocated on its own and then attached. For a circle, points[0] is the centre and must
          // exist.
          if (sh.kind == ShapeDef::Kind::Circle) {
            MbsCircle c(w);
            c.allocateNew();
            c.getPosition().setX(sh.points[0].first);
            c.getPosition().setY(sh.points[0].second);
            c.setRadius(sh.radius);
            x.setShape(c);
          } else {
            MbsPolygon p(w);
            p.allocateNew();
            writePoints(p.createPoints(static_cast<std::int32_t>(sh.points.size())), sh.points);
            x.setShape(p);
          }
          x.setDensity(sh.density.value_or(1));
          // Friction, group and restitution left unset on a shape come from the actor type;
          // density falls back to 1 instead.
          x.setFriction(sh.friction.value_or(t.friction));
          x.setGroupID(sh.group.value_or(t.group));
          x.setId(id++);
          x.setName("");
          x.setRestitution(sh.restitution.value_or(t.restitution));
          x.setSensor(sh.sensor);
        }
      }
    }
    root.writeObject(sp);

    MbsActorType r(w);
    r.allocateNew();
    writeResourceHead(r, t.id, t.name, s);
    r.setAngularDamping(t.angularDamping);
    r.setAutoScale(t.autoScale);
    r.setBodyType(t.bodyType);
    r.setContinuous(t.bullet);
    r.setEventSnippetID(t.event);
    r.setFixedRotation(t.fixedRotation);
    r.setFriction(t.friction);
    r.setGroupID(t.group);
    // The source says whether gravity applies, the file whether it is ignored, hence the negation.
    r.setIgnoreGravity(!t.gravity);
    r.setInertia(t.inertia);
    r.setLinearDamping(t.linearDamping);
    r.setMass(t.mass);
    r.setPausable(t.pausable);
    r.setPhysicsMode(t.physicsMode);
    r.setRestitution(t.restitution);
    r.setSprite(t.sprite);
    r.setIsStatic(t.bodyType == 0);
    writeSnippets(*w, r.createSnippets(static_cast<std::int32_t>(t.behaviors.size())), t.behaviors, s);
    root.writeObject(r);
  }
  return w->toBytes();
}

Bytes writeBehaviorsFile(const Source& s) {
  auto w = newWriter();
  auto list = MbsSnippetDef::new_MbsSnippetDef_list(w);
  list->allocateNew(static_cast<std::int32_t>(s.behaviors.size()));
  w->setRootList(list.get());
  for (const auto& [id, d] : s.behaviors) {
    MbsSnippetDef& r = list->getNextObject();
    r.setAttachedEvent(d.event);
    r.setActorID(-1);
    r.setClassname(d.className);
    r.setDescription("");
    // A definition is either an attached event or a design behaviour, so this flag is the opposite
    // of the one set above.
    r.setDesign(!d.event);
    r.setDrawOrder(0);
    r.setId(d.id);
    r.setName(d.name);
    r.setPackageName("scripts");
    r.setSceneID(-1);
    r.setType(d.type);
    auto& attrs = r.createAttributes(static_cast<std::int32_t>(d.attributes.size()));
    int order = 0;
    for (const AttributeDef& a : d.attributes) {
      MbsAttributeDef& x = attrs.getNextObject();
      x.setType(a.type);
      // An attribute without a default is passed as JSON null, which writeValue() stores as an
      // empty value; otherwise the attribute's type serves as the keyword, so a colour default
      // becomes an integer.
      writeValue(*w, x.getAddress() + MbsAttributeDef::defaultValue->getAddress(),
                 a.defaultValue ? *a.defaultValue : Json(nullptr), a.type);
      x.setDescription("");
      x.setDropdown("");
      x.setFullname(a.name);
      x.setHidden(a.hidden || d.event);
      x.setId(a.id);
      x.setName(a.field);
      x.setOrder(order++);
    }
    r.createBlocks(0);
    r.createEvents(0);
  }
  return w->toBytes();
}

// Writes just the id, name and format of the scenes, in source order; their contents come from
// writeSceneFile().
Bytes writeScenesFile(const Source& s) {
  auto w = newWriter();
  auto list = MbsSceneHeader::new_MbsSceneHeader_list(w);
  list->allocateNew(static_cast<std::int32_t>(s.scenes.size()));
  w->setRootList(list.get());
  for (const auto& sc : s.scenes) {
    MbsSceneHeader& h = list->getNextObject();
    h.setId(sc.id);
    h.setName(sc.name);
    h.setDescription("");
    h.setFormat("mbs");
  }
  return w->toBytes();
}

// Copies out the cells of the tile layers, which writeSceneFile() does not store: it records only
// their number and the tile size.
std::vector<TileGrid> sceneTileGrids(const SceneDef& scene) {
  std::vector<TileGrid> out;
  for (const TileLayerDef& t : scene.tileLayers) out.push_back({t.layer, t.cells});
  return out;
}

Bytes writeSceneFile(const Source& s, const SceneDef& sc) {
  auto w = newWriter();
  MbsScene r(w);
  r.allocateNew();
  r.setRetainAtlases(false);
  r.setDepth(static_cast<std::int32_t>(sc.tileLayers.size()));
  r.setDescription("");
  r.setEventSnippetID(sc.event);
  r.setExtendedHeight(0);
  r.setExtendedWidth(0);
  r.setExtendedX(0);
  r.setExtendedY(0);
  r.setFormat("mbs");
  r.setGravityX(sc.gravityX);
  r.setGravityY(sc.gravityY);
  r.setHeight(sc.height);
  r.setId(sc.id);
  r.setName(sc.name);
  r.setRevision("1");
  r.setSavecount(1);
  r.setTileDepth(static_cast<std::int32_t>(sc.tileLayers.size()));
  r.setTileHeight(sc.tileHeight);
  r.setTileWidth(sc.tileWidth);
  r.setType("scene");
  r.setWidth(sc.width);

  auto& actors = r.createActorInstances(static_cast<std::int32_t>(sc.actors.size()));
  for (const InstanceDef& a : sc.actors) {
    MbsActorInstance& x = actors.getNextObject();
    x.setAngle(a.angle);
    x.setAid(a.aid);
    x.setCustomized(a.customized);
    const ActorTypeDef* t = s.actorType(a.type);
    x.setGroupID(t ? t->group : 0);
    // The id field takes the actor type's id, while the instance's own number goes into Aid. A
    // type that is not found gives group 0 and an empty name.
    x.setId(a.type);
    x.setName(t ? t->name : "");
    x.setScaleX(a.scaleX);
    x.setScaleY(a.scaleY);
    x.setX(a.x);
    x.setY(a.y);
    x.setZ(a.layer);
    // The count and the list depend on the same flag and must change together. An instance that is
    // not customized gets no snippets, even if the source lists behaviours for it.
    writeSnippets(*w, x.createSnippets(a.customized ? static_cast<std::int32_t>(a.behaviors.size()) : 0),
                  a.customized ? a.behaviors : std::vector<Attachment>{}, s);
  }
  auto& atlasMembers = r.createAtlasMembers(static_cast<std::int32_t>(sc.atlases.size()));
  for (int id : sc.atlases) atlasMembers.writeInt(id);

  // One slot more than the scene has layers, for the colour background written after them. The
  // entries are of different types, so each is allocated separately and added with writeObject()
  // rather than getNextObject().
  auto& layers = r.createLayers(static_cast<std::int32_t>(sc.layers.size() + 1));
  for (const LayerDef& l : sc.layers) {
    auto fill = [&](MbsLayer& x) {
      x.setId(l.id);
      x.setName(l.name);
      x.setOrder(l.order);
      x.setOpacity(l.opacity);
      x.setBlendmode("normal");
      x.setScrollFactorX(l.scrollX);
      x.setScrollFactorY(l.scrollY);
      x.setVisible(true);
      x.setLocked(false);
    };
    if (l.image) {
      MbsImageBackground x(w);
      x.allocateNew();
      fill(x);
      x.setResourceID(l.background);
      x.setCustomScroll(false);
      layers.writeObject(x);
    } else {
      MbsInteractiveLayer x(w);
      x.allocateNew();
      fill(x);
      x.setColor(0);
      layers.writeObject(x);
    }
  }
  MbsColorBackground bg(w);
  bg.allocateNew();
  bg.setColor(sc.color);
  layers.writeObject(bg);

  r.createJoints(0);
  auto& regions = r.createRegions(static_cast<std::int32_t>(sc.regions.size()));
  for (const RegionDef& g : sc.regions) {
    MbsRegion& x = regions.getNextObject();
    x.setColor(0);
    x.setId(g.id);
    x.setName(g.name);
    if (g.circle) {
      MbsCircle c(w);
      c.allocateNew();
      c.getPosition().setX(0);
      c.getPosition().setY(0);
      // A circle takes its size from the width alone: width 50 gives radius 25, and the height is
      // not used.
      c.setRadius(g.width / 2.0);
      x.setShape(c);
    } else {
      MbsPolyRegion p(w);
      p.allocateNew();
      const double gw = g.width, gh = g.height;
      // The corners are relative to the region, whose place in the scene is set by X and Y below.
      // A region of 200 x 100 gives (0,0), (200,0), (200,100), (0,100).
      writePoints(p.createPoints(4), {{0, 0}, {gw, 0}, {gw, gh}, {0, gh}});
      p.setWidth(g.width);
      p.setHeight(g.height);
      x.setShape(p);
    }
    x.setX(g.x);
    x.setY(g.y);
  }
  writeSnippets(*w, r.createSnippets(static_cast<std::int32_t>(sc.behaviors.size())), sc.behaviors, s);

  // Solid ground: the outlines of the solid tiles of layer 1.
  std::vector<Outline> outlines;
  // The tiles are looked up by layer number, not through t, so this loop only finds out whether
  // layer 1 exists. The break keeps a second entry for that layer from adding the same outlines
  // again; without layer 1 the terrain list is empty.
  for (const TileLayerDef& t : sc.tileLayers) {
    if (t.layer != 1) continue;
    auto more = traceOutlines(sc.columns(), sc.rows(), sc.tileWidth, sc.tileHeight,
                              [&](int c, int row) { return sc.solid(s, 1, c, row); });
    outlines.insert(outlines.end(), more.begin(), more.end());
    break;
  }
  auto& terrain = r.createTerrain(static_cast<std::int32_t>(outlines.size()));
  for (const Outline& o : outlines) {
    MbsWireframe& x = terrain.getNextObject();
    // A wireframe is stored as a position and points relative to it, so the smallest x and y are
    // found first. The outline (64,96), (128,96), (128,128), (64,128) gives position (64,96) and
    // points (0,0), (64,0), (64,32), (0,32). An outline needs at least one point, as the first
    // seeds the minimum.
    int minX = o.points[0].first, minY = o.points[0].second;
    for (auto [px, py] : o.points) {
      minX = std::min(minX, px);
      minY = std::min(minY, py);
    }
    x.getPosition().setX(minX);
    x.getPosition().setY(minY);
    std::vector<std::pair<double, double>> pts;
    for (auto [px, py] : o.points) pts.emplace_back(px - minX, py - minY);
    writePoints(x.createPoints(static_cast<std::int32_t>(pts.size())), pts);
  }
  r.createTerrainRegions(0);
  w->setRoot(r);
  return w->toBytes();
}

}  // namespace tools
