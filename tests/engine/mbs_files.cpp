/*
 * Builds MBS files in memory, opens them again and prints their contents as text for comparison
 * with a literal. Writing runs from engineWriter() through allocating and filling records to
 * setRoot or setRootList and then toBytes; reading runs from openFile through getRoot down the
 * nested lists. A list carries a cursor that moves with each element written or read, so the order
 * of calls decides which element is meant. The printing helpers call one another through value(),
 * which picks a format by the type found in the data. The last test damages single integers of a
 * good file and expects an error naming that file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/io/mbs/Typedefs.h"
#include "mbs/core/MbsStringList.h"
#include "mbs/io/MbsReader.h"
#include "tools/mbswriter/MbsWriter.h"

using namespace kettrin::io::mbs;

// Whole data files written with the engine's typedef set and walked back from their roots
// through every list, as the game's loaders walk them. Each walk prints what it reads; the
// printed text must match what was written.
namespace {

using Bytes = std::vector<std::uint8_t>;

// The writer and the reader in openFile are given the same typedef set, so both sides work from
// one description of the record types.
std::shared_ptr<MbsWriter> engineWriter() { return MbsWriter::create(Typedefs::get()); }

// The name is only a label, since the bytes come from memory. The eager flag picks the reader's
// mode; a file must read the same in both.
std::shared_ptr<MbsReader> openFile(const Bytes& b, bool eager) {
  auto r = MbsReader::create(Typedefs::get(), false, eager);
  r->readData(b, "file.mbs");
  return r;
}

void points(std::ostream& o, MbsRecordList<MbsPoint>& l) {
  o << "[";
  for (std::int32_t i = 0; i < l.length(); ++i) {
    // Each call hands out the next element and moves the cursor, so it is made once per element
    // and the result kept in a reference for both coordinates.
    MbsPoint& p = l.getNextObject();
    o << "(" << p.getX() << "," << p.getY() << ")";
  }
  o << "]";
}

// The caller allocates the list beforehand with as many elements as ps holds, as in
// createPoints(4) followed by four corners.
void writePoints(MbsRecordList<MbsPoint>& l, std::initializer_list<std::pair<double, double>> ps) {
  for (auto [x, y] : ps) {
    MbsPoint& p = l.getNextObject();
    p.setX(x);
    p.setY(y);
  }
}

void ints(std::ostream& o, MbsIntList& l) {
  o << "[";
  for (std::int32_t i = 0; i < l.length(); ++i) o << (i ? "," : "") << l.readInt();
  o << "]";
}

// Declared ahead because value() and mapElements() call each other: the value of a map element may
// itself be a list of map elements.
void value(std::ostream& o, const MbsDynamic& v);

// Takes the general list type, so the cast below holds only for lists of MbsMapElement. value()
// compares the list's type before calling, and the game attributes are such a list by definition.
void mapElements(std::ostream& o, MbsList& l) {
  o << "{";
  for (std::int32_t i = 0; i < l.length(); ++i) {
    auto& e = static_cast<MbsMapElement&>(l.getNextObject());
    o << (i ? "," : "") << e.getKey() << "=";
    value(o, e.getValue());
  }
  o << "}";
}

// Prints a dynamic value so that its type shows as well as its content: an int 3 gives 3i, a float
// 3 gives 3f, and a string gets quotes. A value that came back with the wrong type therefore
// changes the text. Since as<> also accepts a base type, as the joints below show, the more
// particular cases have to come first; MbsPolyRegion stands before MbsPolygon so that its width
// and height are printed.
void value(std::ostream& o, const MbsDynamic& v) {
  if (v.isNone())
    o << "none";
  else if (v.isBool())
    o << (v.asBool() ? "true" : "false");
  else if (v.isInt())
    o << v.asInt() << "i";
  else if (v.isFloat())
    o << v.asFloat() << "f";
  else if (v.isString())
    o << "'" << v.asString() << "'";
  else if (auto s = v.as<MbsStringList>()) {
    o << "[";
    // Entries of a string list stay without quotes, which tells [x,y] from a dynamic list holding
    // strings, such as [7i,'key'].
    for (std::int32_t i = 0; i < s->length(); ++i) o << (i ? "," : "") << s->readString();
    o << "]";
  } else if (auto d = v.as<MbsDynamicList>()) {
    o << "[";
    for (std::int32_t i = 0; i < d->length(); ++i) {
      o << (i ? "," : "");
      value(o, d->readObject());
    }
    o << "]";
  } else if (auto m = v.as<MbsList>(); m && m->getType() == MbsMapElement::MBS_MAP_ELEMENT) {
    mapElements(o, *m);
  } else if (auto c = v.as<MbsCircle>()) {
    o << "circle(" << c->getPosition().getX() << "," << c->getPosition().getY() << " r" << c->getRadius() << ")";
  } else if (auto pr = v.as<MbsPolyRegion>()) {
    o << "polyregion" << pr->getWidth() << "x" << pr->getHeight();
    points(o, pr->getPoints());
  } else if (auto p = v.as<MbsPolygon>()) {
    // The name comes from the record's own type, so the text shows which record kind was found and
    // not just that it has points.
    o << v.asRecord()->getMbsType()->getName();
    points(o, p->getPoints());
  } else {
    // A type with no case above leaves a mark in the text, and the comparison with the expected
    // literal fails.
    o << "?";
  }
}

// Prints a snippet as its ID, + or - for enabled, and its properties as id:type=value. Snippet 7,
// enabled, reads 7+{0:number=2.5f,3:list=[x,y]}.
void snippets(std::ostream& o, MbsRecordList<MbsSnippet>& l) {
  o << "[";
  for (std::int32_t i = 0; i < l.length(); ++i) {
    MbsSnippet& s = l.getNextObject();
    o << (i ? "," : "") << s.getId() << (s.getEnabled() ? "+" : "-") << "{";
    auto& props = s.getProperties();
    for (std::int32_t k = 0; k < props.length(); ++k) {
      MbsAttribute& a = props.getNextObject();
      o << (k ? "," : "") << a.getId() << ":" << a.getType() << "=";
      value(o, a.getValue());
    }
    o << "}";
  }
  o << "]";
}

// Fills a snippet with the same two properties each time, one plain number and one list, so that
// callers vary just the ID and the flag. The record must already be allocated in w, because the
// string list is written with that same writer.
void writeSnippet(MbsSnippet& s, std::int32_t id, bool enabled, const std::shared_ptr<MbsWriter>& w) {
  s.setId(id);
  s.setEnabled(enabled);
  auto& props = s.createProperties(2);
  MbsAttribute& a = props.getNextObject();
  a.setId(0);
  a.setType("number");
  a.setValue(MbsDynamic(2.5));
  MbsAttribute& b = props.getNextObject();
  b.setId(3);
  b.setType("list");
  MbsStringList names(w);
  names.allocateNew(2);
  names.writeString("x");
  names.writeString("y");
  // The list was allocated on its own and is now tied to the property. The target is the absolute
  // address of the value field: the address of the record plus the offset of the field within it.
  w->writeListValue(b.getAddress() + MbsAttribute::value->getAddress(), &names);
}

}  // namespace

TEST(MbsDataFiles, AGameFileWalksFromItsRootThroughEveryList) {
  auto w = engineWriter();
  MbsGame game(w);
  // Gives the record its space in the writer; fields can be set and lists created only once it has
  // an address.
  game.allocateNew();
  auto& shapes = game.createShapes(2);
  for (std::int32_t i = 0; i < 2; ++i) {
    MbsCollisionShape& s = shapes.getNextObject();
    s.setId(10 + i);
    // The second point differs between the shapes, 16 and 17, so reading one shape twice would
    // show in the text.
    writePoints(s.createPoints(2), {{0, 0}, {16.0 + i, 8}});
  }
  auto& atlases = game.createAtlases(1);
  MbsAtlas& atlas = atlases.getNextObject();
  atlas.setId(0);
  atlas.setName("Default");
  atlas.setAllScenes(true);
  auto& members = atlas.createMembers(3);
  for (std::int32_t m : {4, 5, 6}) members.writeInt(m);
  auto& formats = game.createAutotileFormats(1);
  MbsAutotileFormat& f = formats.getNextObject();
  f.setId(1);
  f.setName("Wall");
  f.setAcross(4);
  f.setDown(2);
  // Each of the four corners gets a different digit, the top ones in x and the bottom ones in y.
  // They print as 1234, and a mix-up of offsets would change the order or bring in a 0.
  MbsCorners& corners = f.createCorners(1).getNextObject();
  corners.getTopLeft().setX(1);
  corners.getTopRight().setX(2);
  corners.getBottomLeft().setY(3);
  corners.getBottomRight().setY(4);
  auto& flags = f.createFlags(2);
  flags.writeInt(255);
  // A negative entry beside 255 shows that list integers keep their sign.
  flags.writeInt(-1);
  auto& groups = game.createGroups(2);
  for (std::int32_t i = 0; i < 2; ++i) {
    MbsCollisionGroup& g = groups.getNextObject();
    g.setId(4 + i);
    g.setName(i ? "Enemies" : "Hazards");
  }
  MbsCollisionPair& pair = game.createCgroups(1).getNextObject();
  pair.setGroup1(4);
  pair.setGroup2(0);
  auto& attrs = game.createGameAttributes(6);
  const char* keys[] = {"Lives", "Speed", "Name", "Muted", "Items", "Options"};
  // The keys are written in a first pass, which leaves the cursor behind the last element. The
  // values follow through element(), which can go back.
  for (int i = 0; i < 6; ++i) attrs.getNextObject().setKey(keys[i]);
  attrs.setAddress(attrs.getAddress());
  // Sets the cursor by hand to reach an element by index. The elements start 8 bytes past the
  // list's address and lie one record size apart, so element 2 is at address + 8 + 2 * size.
  auto element = [&](int i) -> MbsMapElement& {
    attrs.elementAddress = attrs.getAddress() + 8 + i * MbsMapElement::MBS_MAP_ELEMENT->getSize();
    return attrs.getNextObject();
  };
  // The six values cover an int, a float, a string, a bool, a mixed list and a nested map. The
  // explicit int32_t makes the 3 an integer value, which is expected back as 3i.
  element(0).setValue(MbsDynamic(std::int32_t{3}));
  element(1).setValue(MbsDynamic(1.5));
  element(2).setValue(MbsDynamic("Brellow"));
  element(3).setValue(MbsDynamic(false));
  MbsDynamicList items(w);
  items.allocateNew(2);
  items.writeObject(MbsDynamic(std::int32_t{7}));
  items.writeObject(MbsDynamic("key"));
  // element(4) is positioned first, and its address plus the offset of the value field tells the
  // writer where the list belongs. The nested map below is tied in the same way.
  w->writeListValue(element(4).getAddress() + MbsMapElement::value->getAddress(), &items);
  auto options = MbsMapElement::new_MbsMapElement_list(w);
  options->allocateNew(1);
  MbsMapElement& opt = options->getNextObject();
  opt.setKey("sound");
  opt.setValue(MbsDynamic(true));
  w->writeListValue(element(5).getAddress() + MbsMapElement::value->getAddress(), options.get());
  w->setRoot(game);

  // The same content is read in both modes and must give identical text. A new reader is opened
  // for each pass, so the lists start from their first elements again.
  for (bool eager : {true, false}) {
    auto r = openFile(w->toBytes(), eager);
    auto g = r->getRoot().as<MbsGame>();
    ASSERT_TRUE(g);
    std::ostringstream o;
    auto& sh = g->getShapes();
    for (std::int32_t i = 0; i < sh.length(); ++i) {
      MbsCollisionShape& s = sh.getNextObject();
      o << "shape " << s.getId();
      points(o, s.getPoints());
      o << "\n";
    }
    auto& at = g->getAtlases();
    for (std::int32_t i = 0; i < at.length(); ++i) {
      MbsAtlas& a = at.getNextObject();
      o << "atlas " << a.getId() << " " << a.getName() << (a.getAllScenes() ? " all " : " some ");
      ints(o, a.getMembers());
      o << "\n";
    }
    auto& fm = g->getAutotileFormats();
    for (std::int32_t i = 0; i < fm.length(); ++i) {
      MbsAutotileFormat& a = fm.getNextObject();
      o << "autotile " << a.getId() << " " << a.getName() << " " << a.getAcross() << "x" << a.getDown();
      auto& cs = a.getCorners();
      for (std::int32_t k = 0; k < cs.length(); ++k) {
        MbsCorners& c = cs.getNextObject();
        // The four numbers are printed without separators, which gives the 1234 in the expected
        // text.
        o << " corners " << c.getTopLeft().getX() << c.getTopRight().getX() << c.getBottomLeft().getY()
          << c.getBottomRight().getY();
      }
      o << " ";
      ints(o, a.getFlags());
      o << "\n";
    }
    auto& gs = g->getGroups();
    for (std::int32_t i = 0; i < gs.length(); ++i) {
      MbsCollisionGroup& c = gs.getNextObject();
      o << "group " << c.getId() << " " << c.getName() << "\n";
    }
    auto& ps = g->getCgroups();
    for (std::int32_t i = 0; i < ps.length(); ++i) {
      MbsCollisionPair& p = ps.getNextObject();
      o << "pair " << p.getGroup1() << "-" << p.getGroup2() << "\n";
    }
    mapElements(o, g->getGameAttributes());
    EXPECT_EQ(o.str(),
              "shape 10[(0,0)(16,8)]\n"
              "shape 11[(0,0)(17,8)]\n"
              "atlas 0 Default all [4,5,6]\n"
              "autotile 1 Wall 4x2 corners 1234 [255,-1]\n"
              "group 4 Hazards\n"
              "group 5 Enemies\n"
              "pair 4-0\n"
              "{Lives=3i,Speed=1.5f,Name='Brellow',Muted=false,Items=[7i,'key'],Options={sound=true}}")
        << (eager ? "eager" : "lazy");
  }
}

TEST(MbsDataFiles, ASceneFileWalksFromItsRootThroughEveryList) {
  auto w = engineWriter();
  MbsScene scene(w);
  scene.allocateNew();
  scene.setId(3);
  scene.setName("Cave");
  scene.setGravityY(9.5);
  scene.setWidth(1280);
  scene.setEventSnippetID(-1);
  auto& actors = scene.createActorInstances(2);
  for (std::int32_t i = 0; i < 2; ++i) {
    MbsActorInstance& a = actors.getNextObject();
    a.setAid(100 + i);
    a.setId(15);
    a.setName(i ? "Bat" : "Hero");
    a.setX(32 * i);
    a.setY(-4);
    a.setZ(1);
    a.setAngle(90);
    a.setScaleX(1);
    a.setScaleY(-1);
    a.setCustomized(i == 1);
    // The first actor gets snippet 7 enabled and the second snippet 8 disabled, so both states of
    // the flag pass through the file.
    writeSnippet(a.createSnippets(1).getNextObject(), 7 + i, i == 0, w);
  }
  auto& members = scene.createAtlasMembers(2);
  members.writeInt(0);
  members.writeInt(2);

  // Layers are a dynamic list: its elements may be records of different kinds, each allocated on
  // its own and added with writeObject. The count given here must match the number of records
  // added below.
  auto& layers = scene.createLayers(4);
  MbsInteractiveLayer tiles(w);
  tiles.allocateNew();
  tiles.setId(1);
  tiles.setName("Tiles");
  tiles.setOrder(0);
  tiles.setOpacity(100);
  tiles.setBlendmode("normal");
  tiles.setScrollFactorX(1);
  tiles.setVisible(true);
  tiles.setColor(0x102030);
  MbsImageBackground image(w);
  image.allocateNew();
  image.setId(2);
  image.setName("Sky");
  image.setResourceID(44);
  image.setCustomScroll(true);
  image.setScrollFactorY(0.5);
  MbsColorBackground colour(w);
  colour.allocateNew();
  colour.setColor(0xFF00FF);
  MbsGradientBackground gradient(w);
  gradient.allocateNew();
  gradient.setColor1(1);
  gradient.setColor2(2);
  // The four layers have different types, so the loop goes through pointers to their common base.
  // The order here is the order in which the walk finds them.
  for (const MbsObject* l : std::initializer_list<const MbsObject*>{&tiles, &image, &colour, &gradient})
    layers.writeObject(*l);

  auto& joints = scene.createJoints(3);
  MbsStickJoint stick(w);
  stick.allocateNew();
  stick.setId(1);
  stick.setActor1(100);
  stick.setActor2(101);
  stick.setDamping(0.5);
  stick.setFrequency(4);
  // The joint's two actors are left unset. The expected text has 0-0 for them, so fields that are
  // not written read back as 0.
  MbsHingeJoint hinge(w);
  hinge.allocateNew();
  hinge.setId(2);
  hinge.setLimit(true);
  hinge.setLower(-1.5);
  hinge.setUpper(1.5);
  hinge.setSpeed(3);
  MbsSlidingJoint slide(w);
  slide.allocateNew();
  slide.setId(3);
  slide.setMotor(true);
  slide.setForce(10);
  slide.setX(0);
  slide.setY(1);
  slide.setCollide(true);
  for (const MbsObject* j : std::initializer_list<const MbsObject*>{&stick, &hinge, &slide}) joints.writeObject(*j);

  auto& regions = scene.createRegions(2);
  MbsPolyRegion box(w);
  box.allocateNew();
  box.setWidth(20);
  box.setHeight(10);
  writePoints(box.createPoints(4), {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
  // This one record becomes the shape of region r2 and also of the terrain region further down;
  // both are expected to print circle(3,4 r6).
  MbsCircle circle(w);
  circle.allocateNew();
  circle.setRadius(6);
  circle.getPosition().setX(3);
  circle.getPosition().setY(4);
  MbsRegion& r1 = regions.getNextObject();
  r1.setId(1);
  r1.setName("Exit");
  r1.setX(500);
  r1.setY(60);
  r1.setColor(0xFF0000);
  // The shape field takes records of different kinds, here a box and in the next region a circle.
  // value() tells them apart when reading.
  r1.setShape(box);
  MbsRegion& r2 = regions.getNextObject();
  r2.setId(-1);
  r2.setName("Pit");
  r2.setShape(circle);
  writeSnippet(scene.createSnippets(1).getNextObject(), 30, true, w);
  MbsWireframe& wire = scene.createTerrain(1).getNextObject();
  // The position is part of the wireframe record and is filled in place, whereas the points are a
  // list that has to be created with its length first.
  wire.getPosition().setX(64);
  wire.getPosition().setY(128);
  writePoints(wire.createPoints(3), {{0, 0}, {32, 0}, {32, 32}});
  MbsTerrainRegion& tr = scene.createTerrainRegions(1).getNextObject();
  tr.setId(5);
  tr.setName("Ledge");
  tr.setGroupID(1);
  tr.setShape(circle);
  w->setRoot(scene);

  auto r = openFile(w->toBytes(), true);
  auto s = r->getRoot().as<MbsScene>();
  ASSERT_TRUE(s);
  std::ostringstream o;
  o << "scene " << s->getId() << " " << s->getName() << " g" << s->getGravityY() << " w" << s->getWidth() << " e"
    << s->getEventSnippetID() << "\n";
  auto& as = s->getActorInstances();
  for (std::int32_t i = 0; i < as.length(); ++i) {
    MbsActorInstance& a = as.getNextObject();
    o << "actor " << a.getAid() << " type " << a.getId() << " " << a.getName() << " at " << a.getX() << "," << a.getY()
      << " z" << a.getZ() << " a" << a.getAngle() << " s" << a.getScaleX() << "," << a.getScaleY()
      << (a.getCustomized() ? " custom " : " plain ");
    snippets(o, a.getSnippets());
    o << "\n";
  }
  o << "atlases ";
  ints(o, s->getAtlasMembers());
  o << "\n";
  auto& ls = s->getLayers();
  for (std::int32_t i = 0; i < ls.length(); ++i) {
    // The kind of layer is known only after reading, so the casts are tried in turn. std::hex
    // stays set on a stream, which is why std::dec follows each colour; without it the resource ID
    // 44 would print as 2c.
    MbsDynamic v = ls.readObject();
    if (auto t = v.as<MbsInteractiveLayer>())
      o << "tiles " << t->getId() << " " << t->getName() << " " << t->getOpacity() << " " << t->getBlendmode() << " "
        << t->getScrollFactorX() << (t->getVisible() ? " visible " : " hidden ") << std::hex << t->getColor()
        << std::dec << "\n";
    else if (auto b = v.as<MbsImageBackground>())
      o << "image " << b->getId() << " " << b->getName() << " res " << b->getResourceID()
        << (b->getCustomScroll() ? " custom " : " auto ") << b->getScrollFactorY() << "\n";
    else if (auto c = v.as<MbsColorBackground>())
      o << "colour " << std::hex << c->getColor() << std::dec << "\n";
    else if (auto g = v.as<MbsGradientBackground>())
      o << "gradient " << g->getColor1() << "-" << g->getColor2() << "\n";
  }
  auto& js = s->getJoints();
  for (std::int32_t i = 0; i < js.length(); ++i) {
    MbsDynamic v = js.readObject();
    // Every joint kind in this list can be viewed as MbsJoint, which gives access to the shared
    // fields. The casts after it add what belongs to one kind.
    auto j = v.as<MbsJoint>();
    ASSERT_TRUE(j);
    // Although j is the base view, getMbsType() still names the record's real type, such as
    // MbsStickJoint.
    o << j->getMbsType()->getName() << " " << j->getId() << " " << j->getActor1() << "-" << j->getActor2()
      << (j->getCollide() ? " collide" : "");
    if (auto st = v.as<MbsStickJoint>()) o << " d" << st->getDamping() << " f" << st->getFrequency();
    if (auto h = v.as<MbsHingeJoint>())
      o << (h->getLimit() ? " limit " : " free ") << h->getLower() << ".." << h->getUpper() << " v" << h->getSpeed();
    if (auto sl = v.as<MbsSlidingJoint>())
      o << (sl->getMotor() ? " motor " : " ") << sl->getForce() << " axis " << sl->getX() << "," << sl->getY();
    o << "\n";
  }
  auto& rs = s->getRegions();
  for (std::int32_t i = 0; i < rs.length(); ++i) {
    MbsRegion& g = rs.getNextObject();
    o << "region " << g.getId() << " " << g.getName() << " at " << g.getX() << "," << g.getY() << " ";
    value(o, g.getShape());
    o << "\n";
  }
  o << "scene snippets ";
  snippets(o, s->getSnippets());
  o << "\n";
  auto& terrain = s->getTerrain();
  for (std::int32_t i = 0; i < terrain.length(); ++i) {
    MbsWireframe& f = terrain.getNextObject();
    o << "terrain at " << f.getPosition().getX() << "," << f.getPosition().getY() << " ";
    points(o, f.getPoints());
    o << "\n";
  }
  auto& trs = s->getTerrainRegions();
  for (std::int32_t i = 0; i < trs.length(); ++i) {
    MbsTerrainRegion& t = trs.getNextObject();
    o << "terrain region " << t.getId() << " " << t.getName() << " group " << t.getGroupID() << " ";
    value(o, t.getShape());
    o << "\n";
  }
  EXPECT_EQ(o.str(),
            "scene 3 Cave g9.5 w1280 e-1\n"
            "actor 100 type 15 Hero at 0,-4 z1 a90 s1,-1 plain [7+{0:number=2.5f,3:list=[x,y]}]\n"
            "actor 101 type 15 Bat at 32,-4 z1 a90 s1,-1 custom [8-{0:number=2.5f,3:list=[x,y]}]\n"
            "atlases [0,2]\n"
            "tiles 1 Tiles 100 normal 1 visible 102030\n"
            "image 2 Sky res 44 custom 0.5\n"
            "colour ff00ff\n"
            "gradient 1-2\n"
            "MbsStickJoint 1 100-101 d0.5 f4\n"
            "MbsHingeJoint 2 0-0 limit -1.5..1.5 v3\n"
            "MbsSlidingJoint 3 0-0 collide motor 10 axis 0,1\n"
            "region 1 Exit at 500,60 polyregion20x10[(0,0)(20,0)(20,10)(0,10)]\n"
            "region -1 Pit at 0,0 circle(3,4 r6)\n"
            "scene snippets [30+{0:number=2.5f,3:list=[x,y]}]\n"
            "terrain at 64,128 [(0,0)(32,0)(32,32)]\n"
            "terrain region 5 Ledge group 1 circle(3,4 r6)\n");
}

TEST(MbsDataFiles, ResourceBehaviourAndSceneListFilesWalkFromTheirRoots) {
  // resources.mbs: a dynamic list of resource records, told apart by their record type.
  auto w = engineWriter();
  // The root is a list here and not a record, so the file is finished with setRootList in place of
  // setRoot.
  MbsDynamicList root(w);
  root.allocateNew(7);
  MbsMusic music(w);
  music.allocateNew();
  music.setId(1);
  music.setName("Theme");
  music.setStream(true);
  music.setPan(-100);
  music.setVolume(100);
  music.setType("ogg");
  MbsSprite sprite(w);
  sprite.allocateNew();
  sprite.setId(2);
  sprite.setName("Hero");
  sprite.setDefaultAnimation(5);
  MbsAnimation& anim = sprite.createAnimations(1).getNextObject();
  anim.setId(5);
  anim.setName("Walk");
  anim.setAcross(4);
  anim.setNumFrames(4);
  // Two durations are written although numFrames is 4; the walk goes by the length of the list and
  // expects [45,100].
  auto& durations = anim.createDurations(2);
  durations.writeInt(45);
  durations.writeInt(100);
  MbsAnimShape& shape = anim.createShapes(1).getNextObject();
  shape.setId(0);
  shape.setSensor(true);
  MbsPolygon poly(w);
  poly.allocateNew();
  writePoints(poly.createPoints(3), {{0, 0}, {1, 0}, {0, 1}});
  shape.setShape(poly);
  MbsActorType actor(w);
  actor.allocateNew();
  actor.setId(3);
  actor.setName("Hero");
  actor.setSprite(2);
  actor.setBodyType(2);
  writeSnippet(actor.createSnippets(1).getNextObject(), 9, true, w);
  MbsTileset tileset(w);
  tileset.allocateNew();
  tileset.setId(4);
  tileset.setName("Rocks");
  tileset.setTileWidth(16);
  MbsTile& tile = tileset.createTiles(1).getNextObject();
  tile.setId(0);
  tile.setCollision(-1);
  tile.setAutotile(-1);
  tile.createDurations(1).writeInt(120);
  MbsBackground bg(w);
  bg.allocateNew();
  bg.setId(5);
  bg.setName("Sky");
  bg.setYVelocity(-0.5);
  MbsFont font(w);
  font.allocateNew();
  font.setId(6);
  font.setName("Pixel");
  MbsCustomBlock block(w);
  block.allocateNew();
  block.setId(7);
  block.setName("Block");
  block.createBlanks(1).getNextObject().setName("blank");
  for (const MbsObject* v :
       std::initializer_list<const MbsObject*>{&music, &sprite, &actor, &tileset, &bg, &font, &block})
    root.writeObject(*v);
  w->setRootList(&root);

  auto r = openFile(w->toBytes(), false);
  auto list = r->getRoot().as<MbsDynamicList>();
  ASSERT_TRUE(list);
  // A single MbsResource view is moved from record to record to read ID and name without knowing
  // the kind. That works because these two fields lie at the same offsets in the resource records
  // used here.
  MbsResource head(r);
  MbsObjectPool pool;
  std::ostringstream o;
  for (std::int32_t i = 0; i < list->length(); ++i) {
    // Taken before the read, because reading moves the cursor. It is printed as the result of a
    // comparison, @1, so the expected text does not depend on exact file positions.
    const std::int32_t at = list->elementAddress;
    MbsDynamic v = list->readObjectUsingPool(pool);
    head.setAddress(v.asRecord()->getAddress());
    o << v.asRecord()->getMbsType()->getName() << " " << head.getId() << " " << head.getName() << " @" << (at > 0);
    if (auto m = v.as<MbsMusic>())
      o << (m->getStream() ? " stream " : " ") << m->getPan() << " " << m->getVolume() << " " << m->getType();
    if (auto s = v.as<MbsSprite>()) {
      auto& an = s->getAnimations();
      MbsAnimation& a = an.getNextObject();
      o << " default " << s->getDefaultAnimation() << " anim " << a.getId() << " " << a.getName() << " ";
      ints(o, a.getDurations());
      MbsAnimShape& sh = a.getShapes().getNextObject();
      o << (sh.getSensor() ? " sensor " : " solid ");
      value(o, sh.getShape());
    }
    if (auto a = v.as<MbsActorType>()) {
      o << " sprite " << a->getSprite() << " body " << a->getBodyType() << " ";
      snippets(o, a->getSnippets());
    }
    if (auto t = v.as<MbsTileset>()) {
      MbsTile& tl = t->getTiles().getNextObject();
      o << " tile " << tl.getId() << " collision " << tl.getCollision() << " ";
      ints(o, tl.getDurations());
    }
    // The horizontal velocity was never set and is expected as 0, next to the -0.5 that was.
    if (auto b = v.as<MbsBackground>()) o << " velocity " << b->getXVelocity() << "," << b->getYVelocity();
    if (auto c = v.as<MbsCustomBlock>()) o << " blank " << c->getBlanks().getNextObject().getName();
    o << "\n";
  }
  EXPECT_EQ(o.str(),
            "MbsMusic 1 Theme @1 stream -100 100 ogg\n"
            "MbsSprite 2 Hero @1 default 5 anim 5 Walk [45,100] sensor MbsPolygon[(0,0)(1,0)(0,1)]\n"
            "MbsActorType 3 Hero @1 sprite 2 body 2 [9+{0:number=2.5f,3:list=[x,y]}]\n"
            "MbsTileset 4 Rocks @1 tile 0 collision -1 [120]\n"
            "MbsBackground 5 Sky @1 velocity 0,-0.5\n"
            "MbsFont 6 Pixel @1\n"
            "MbsCustomBlock 7 Block @1 blank blank\n");

  // behaviors.mbs: a list of behaviour definitions; scenes.mbs: a list of scene headers.
  auto bw = engineWriter();
  // Unlike the resources, these elements share one record type, so the root is a typed list and
  // its elements are filled directly.
  auto defs = MbsSnippetDef::new_MbsSnippetDef_list(bw);
  defs->allocateNew(1);
  MbsSnippetDef& def = defs->getNextObject();
  def.setId(9);
  def.setClassname("scripts.Design_9_9_Walking");
  MbsAttributeDef& ad = def.createAttributes(1).getNextObject();
  ad.setId(0);
  ad.setName("Speed");
  ad.setType("number");
  ad.setDefaultValue(MbsDynamic(std::int32_t{4}));
  def.createBlocks(1).getNextObject().setBlockID(2);
  def.createEvents(1).getNextObject().setDisplayName("When created");
  bw->setRootList(defs.get());
  auto br = openFile(bw->toBytes(), false);
  auto dl = br->getRoot().as<MbsList>();
  // The null test comes first, so the length is asked only of a list that was found. The cast that
  // follows relies on the list having been written with MbsSnippetDef elements.
  ASSERT_TRUE(dl && dl->length() == 1);
  auto& d = static_cast<MbsSnippetDef&>(dl->getNextObject());
  EXPECT_EQ(d.getClassname(), "scripts.Design_9_9_Walking");
  MbsAttributeDef& a = d.getAttributes().getNextObject();
  EXPECT_EQ(a.getName(), "Speed");
  EXPECT_EQ(a.getDefaultValue().asInt(), 4);
  EXPECT_EQ(d.getBlocks().getNextObject().getBlockID(), 2);
  EXPECT_EQ(d.getEvents().getNextObject().getDisplayName(), "When created");

  auto sw = engineWriter();
  auto headers = MbsSceneHeader::new_MbsSceneHeader_list(sw);
  headers->allocateNew(2);
  for (std::int32_t i = 0; i < 2; ++i) {
    MbsSceneHeader& h = headers->getNextObject();
    h.setId(i);
    h.setName(i ? "Cave" : "Title");
  }
  sw->setRootList(headers.get());
  auto sr = openFile(sw->toBytes(), true);
  auto hl = sr->getRoot().as<MbsList>();
  ASSERT_TRUE(hl && hl->length() == 2);
  EXPECT_EQ(hl->getType(), MbsSceneHeader::MBS_SCENE_HEADER);
  // Each call moves the cursor, so the two checks must stay separate and in this order: Title was
  // written first, Cave second.
  EXPECT_EQ(static_cast<MbsSceneHeader&>(hl->getNextObject()).getName(), "Title");
  EXPECT_EQ(static_cast<MbsSceneHeader&>(hl->getNextObject()).getName(), "Cave");
}

TEST(MbsDataFiles, ARecordListOrStringRunningPastTheFileRaisesTheReadersError) {
  auto w = engineWriter();
  MbsScene scene(w);
  scene.allocateNew();
  scene.setName("Cave");
  scene.createActorInstances(1).getNextObject().setName("Hero");
  w->setRoot(scene);
  const Bytes good = w->toBytes();
  // Reads four bytes with the highest first: 00 0F 42 40 gives 1000000. The bytes are widened to
  // unsigned before shifting, so a set top bit does not overflow a signed int.
  auto intAt = [](const Bytes& b, std::int32_t a) {
    return static_cast<std::int32_t>(std::uint32_t{b[a]} << 24 | std::uint32_t{b[a + 1]} << 16 |
                                     std::uint32_t{b[a + 2]} << 8 | b[a + 3]);
  };
  // The counterpart of intAt, shifting by 24, 16, 8 and 0. The bytes are taken by value, so good
  // stays intact for the next case.
  auto patched = [](Bytes b, std::int32_t a, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[a + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (24 - 8 * i));
    return b;
  };
  // The field in the scene record holds the address of the actor list, and the integer found at
  // that address is the list's length. The first case overwrites it with 1000000.
  const std::int32_t list = intAt(good, scene.getAddress() + MbsScene::actorInstances->getAddress());
  const std::int32_t table = intAt(good, 12);
  // The path leads from byte 12 to the table and from its second integer to the first string. The
  // integer at that address is the string's length, which the second case sets to 1048576.
  const std::int32_t firstString = intAt(good, table + 4);
  struct Case {
    const char* what;
    Bytes bytes;
    bool eager;
  };
  for (const Case& c : std::vector<Case>{{"actor list longer than the file", patched(good, list, 1000000), true},
                                         {"string longer than the file", patched(good, firstString, 1 << 20), false}}) {
    auto r = MbsReader::create(Typedefs::get(), false, c.eager);
    r->readData(c.bytes, "assets/data/scene-3.mbs");
    // Opening the file and fetching the root stand outside the try block, so an error raised that
    // early would fail the test. The damage has to surface during the walk.
    auto s = r->getRoot().as<MbsScene>();
    try {
      // The first call covers the actor list and the actor's name, the second the scene's name, so
      // the damaged string is met whichever of the two it is.
      s->getActorInstances().getNextObject().getName();
      s->getName();
      ADD_FAILURE() << c.what << ": nothing thrown";
    } catch (const MbsError& e) {
      // The error must carry the name given to readData, both as a field and inside its message,
      // so that a report points to the damaged file.
      EXPECT_EQ(e.file(), "assets/data/scene-3.mbs") << c.what;
      EXPECT_NE(std::string(e.what()).find("assets/data/scene-3.mbs"), std::string::npos) << c.what;
    }
  }
}
