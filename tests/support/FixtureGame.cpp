/*
 * Builds four binary data files in memory, writes them with two PNG strips into a randomly named
 * temporary folder and makes that folder the asset root for as long as the object lives. Each data
 * file has its own writer: records are allocated, child lists are created with a fixed count,
 * their entries are taken in order and filled, and the root is set just before the bytes are
 * taken. IDs tie the files together, so a change to one often needs a matching change in another.
 * The asset root and cache are process-wide, so two fixtures alive at once would disturb each
 * other.
 */
#include "platform/store/LocalStore.h"
#include "FixtureGame.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/io/mbs/Typedefs.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "tools/mbswriter/MbsWriter.h"

namespace kettrin::testing {

using namespace kettrin::io::mbs;
namespace fs = std::filesystem;
using Ids = FixtureGame::Ids;

namespace {

// Record and list addresses belong to one writer, so everything that goes into a file must be
// built with the same one.
std::shared_ptr<MbsWriter> writer() { return MbsWriter::create(Typedefs::get()); }

// The caller has already created the list, and its count has to match the pairs given here, as
// createPoints(4) does with four corners.
void points(MbsRecordList<MbsPoint>& list, std::initializer_list<std::pair<double, double>> ps) {
  for (auto [x, y] : ps) {
    MbsPoint& p = list.getNextObject();
    p.setX(x);
    p.setY(y);
  }
}

// Fills a list the caller has already sized; createMembers(7), for example, is followed by seven
// IDs.
void ints(MbsIntList& list, std::initializer_list<int32_t> values) {
  for (int32_t v : values) list.writeInt(v);
}

// A dynamic list of plain values written into the dynamic field at `fieldAddress`.
void dynamicList(const std::shared_ptr<MbsWriter>& w, int32_t fieldAddress, std::initializer_list<MbsDynamic> values) {
  // The count comes from the values themselves, so it cannot drift from what is written. The field
  // is pointed at the list once the list is filled.
  MbsDynamicList list(w);
  list.allocateNew(static_cast<int32_t>(values.size()));
  for (const auto& v : values) list.writeObject(v);
  w->writeListValue(fieldAddress, &list);
}

// A field's address is its offset inside the record, so the sum is its place in the writer's data:
// a record at 200 with a field at offset 8 gives 208. It serves values that are lists or maps,
// which are linked by address instead of through a setter.
int32_t fieldAt(const MbsObject& record, const MbsField* field) { return record.getAddress() + field->getAddress(); }

// The map {"volume": 0.5, "keys": {"jump": "up", "more": [1, "two"]}} in the dynamic field at
// `fieldAddress`.
void optionsMap(const std::shared_ptr<MbsWriter>& w, int32_t fieldAddress) {
  // A map is stored as a list of key and value elements. The inner map is completed first, because
  // the outer entry "keys" has to refer to it.
  auto inner = MbsMapElement::new_MbsMapElement_list(w);
  inner->allocateNew(2);
  MbsMapElement& jump = inner->getNextObject();
  jump.setKey("jump");
  jump.setValue(MbsDynamic("up"));
  MbsMapElement& more = inner->getNextObject();
  more.setKey("more");
  // This value is a list, so it is written at the field's address where "jump" above uses
  // setValue.
  dynamicList(w, fieldAt(more, MbsMapElement::value), {MbsDynamic(int32_t{1}), MbsDynamic("two")});

  auto outer = MbsMapElement::new_MbsMapElement_list(w);
  outer->allocateNew(2);
  MbsMapElement& volume = outer->getNextObject();
  volume.setKey("volume");
  volume.setValue(MbsDynamic(0.5));
  MbsMapElement& keys = outer->getNextObject();
  keys.setKey("keys");
  // Links from the inside out: the inner map goes into the "keys" entry, then the outer map into
  // the caller's field.
  w->writeListValue(fieldAt(keys, MbsMapElement::value), inner.get());
  w->writeListValue(fieldAddress, outer.get());
}

// The colour function also receives the image size, so it can work out which frame of a strip a
// pixel lies in. It is a plain function pointer, so a lambda passed here cannot capture anything.
std::vector<uint8_t> png(int w, int h, uint32_t (*color)(int x, int y, int w, int h)) {
  platform::BitmapData image(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel32(x, y, color(x, y, w, h));
  return image.encodePng();
}

}  // namespace

uint32_t FixtureGame::walkFrameColor(int i) {
  static const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  // The mask keeps the index within the four colours for any i: 5 gives entry 1 and -1 gives entry
  // 3.
  return colors[i & 3];
}

// The counts passed to the create calls must equal the number of entries taken afterwards; a new
// entry means raising its count too.
std::vector<uint8_t> FixtureGame::gameFile() {
  auto w = writer();
  MbsGame game(w);
  game.allocateNew();

  auto& shapes = game.createShapes(2);
  MbsCollisionShape& square = shapes.getNextObject();
  square.setId(1);
  points(square.createPoints(4), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  MbsCollisionShape& notch = shapes.getNextObject();
  notch.setId(2);
  // Concave, listed clockwise on screen: its first corner turns the other way.
  points(notch.createPoints(5), {{10, -5}, {5, 0}, {10, 5}, {0, 5}, {0, -5}});

  auto& atlases = game.createAtlases(2);
  MbsAtlas& mainAtlas = atlases.getNextObject();
  mainAtlas.setId(Ids::MAIN_ATLAS);
  mainAtlas.setName("Main");
  mainAtlas.setAllScenes(true);
  // These IDs are the ones resourcesFile gives its records, so a renumbered resource has to change
  // in both places through Ids.
  ints(mainAtlas.createMembers(7), {Ids::HERO_SPRITE, Ids::HERO_TYPE, Ids::BROKEN_TYPE, Ids::GROUND_TILESET,
                                    Ids::SKY_BACKGROUND, Ids::HILLS_BACKGROUND, Ids::SCORE_FONT});
  MbsAtlas& extra = atlases.getNextObject();
  extra.setId(Ids::EXTRA_ATLAS);
  extra.setName("Extra");
  extra.setAllScenes(false);
  ints(extra.createMembers(3), {Ids::COIN_SPRITE, Ids::COIN_TYPE, 999});

  MbsAutotileFormat& format = game.createAutotileFormats(1).getNextObject();
  format.setId(1);
  format.setName("Wall");
  format.setAcross(4);
  format.setDown(4);
  auto& corners = format.createCorners(4);
  // Each corner gets its own range, so a swapped corner or entry shows up in a test. Entry 2 has
  // top-left x 2, top-right x 12, bottom-left y 22 and bottom-right y 32; the other coordinate of
  // each is not set.
  for (int i = 0; i < 4; ++i) {
    MbsCorners& c = corners.getNextObject();
    c.getTopLeft().setX(i);
    c.getTopRight().setX(10 + i);
    c.getBottomLeft().setY(20 + i);
    c.getBottomRight().setY(30 + i);
  }
  ints(format.createFlags(3), {0, 3, 7});

  auto& groups = game.createGroups(2);
  MbsCollisionGroup& enemies = groups.getNextObject();
  enemies.setId(4);
  enemies.setName("Enemies");
  MbsCollisionGroup& pickups = groups.getNextObject();
  pickups.setId(5);
  pickups.setName("Pickups");
  // The pairs also use groups 3 and 0, which are not among the two groups defined above.
  auto& pairs = game.createCgroups(2);
  MbsCollisionPair& p1 = pairs.getNextObject();
  p1.setGroup1(4);
  p1.setGroup2(3);
  MbsCollisionPair& p2 = pairs.getNextObject();
  p2.setGroup1(5);
  p2.setGroup2(0);

  // Six entries: four plain values set directly, then a list and a map that are linked through the
  // address of their value field.
  auto& attrs = game.createGameAttributes(6);
  MbsMapElement& lives = attrs.getNextObject();
  lives.setKey("Lives");
  lives.setValue(MbsDynamic(int32_t{3}));
  MbsMapElement& speed = attrs.getNextObject();
  speed.setKey("Speed");
  speed.setValue(MbsDynamic(1.5));
  MbsMapElement& name = attrs.getNextObject();
  name.setKey("Name");
  name.setValue(MbsDynamic("Brellow"));
  MbsMapElement& muted = attrs.getNextObject();
  muted.setKey("Muted");
  muted.setValue(MbsDynamic(false));
  MbsMapElement& items = attrs.getNextObject();
  items.setKey("Items");
  dynamicList(w, fieldAt(items, MbsMapElement::value), {MbsDynamic(int32_t{7}), MbsDynamic("key"), MbsDynamic(true)});
  MbsMapElement& options = attrs.getNextObject();
  options.setKey("Options");
  optionsMap(w, fieldAt(options, MbsMapElement::value));

  // The root is named after the whole tree is filled, and the bytes are taken last.
  w->setRoot(game);
  return w->toBytes();
}

std::vector<uint8_t> FixtureGame::scenesFile() {
  auto w = writer();
  // This file's root is a list of records, hence setRootList at the end where gameFile uses
  // setRoot.
  auto list = MbsSceneHeader::new_MbsSceneHeader_list(w);
  list->allocateNew(2);
  MbsSceneHeader& start = list->getNextObject();
  start.setId(0);
  start.setName("Start");
  MbsSceneHeader& level = list->getNextObject();
  level.setId(1);
  level.setName("Level 1");
  w->setRootList(list.get());
  return w->toBytes();
}

namespace {

// Fills the fields that all resource kinds share. The record is built on its own and not taken
// from a list, so it has to be allocated before the first setter runs.
void resource(MbsResource& r, int32_t id, int32_t atlas, const char* name) {
  r.allocateNew();
  r.setId(id);
  r.setAtlasID(atlas);
  r.setName(name);
}

// The width and height are those of the whole strip, not of a frame: "Walk" passes 32 x 48 for a 2
// x 2 grid of 16 x 24 frames. The duration list is sized from its values, and nothing compares
// that size with the frame count, so callers keep the two equal.
void animation(MbsAnimation& a, int32_t id, const char* name, int32_t w, int32_t h, int32_t frames, int32_t across,
               int32_t down, bool loop, bool sync, std::initializer_list<int32_t> durations) {
  a.setId(id);
  a.setName(name);
  a.setWidth(w);
  a.setHeight(h);
  a.setNumFrames(frames);
  a.setAcross(across);
  a.setDown(down);
  a.setLoop(loop);
  a.setSync(sync);
  ints(a.createDurations(static_cast<int32_t>(durations.size())), durations);
}

// The event script ID starts as -1, and a type that has one sets it after this call, as the hero
// does. The sprite ID is written unchecked, which lets "Broken" name an actor type there.
void actorType(MbsActorType& t, int32_t id, int32_t atlas, const char* name, int32_t sprite, int32_t group,
               int32_t bodyType) {
  resource(t, id, atlas, name);
  t.setSprite(sprite);
  t.setGroupID(group);
  t.setBodyType(bodyType);
  t.setEventSnippetID(-1);
}

// Placement 100 with a value of every kind, placement 101 disabled.
void placements(const std::shared_ptr<MbsWriter>& w, MbsActorType& t) {
  auto& snippets = t.createSnippets(2);
  MbsSnippet& walking = snippets.getNextObject();
  walking.setId(Ids::WALKING_BEHAVIOR);
  walking.setEnabled(true);
  auto& props = walking.createProperties(7);
  // Each call takes the next record of the list, so the calls below must number exactly seven to
  // match createProperties(7), and their order is the order in the file.
  auto prop = [&](int32_t id, const char* type) -> MbsAttribute& {
    MbsAttribute& a = props.getNextObject();
    a.setId(id);
    a.setType(type);
    return a;
  };
  prop(1, "int").setValue(MbsDynamic(int32_t{250}));
  prop(2, "number").setValue(MbsDynamic(3.5));
  prop(3, "text").setValue(MbsDynamic("hello"));
  prop(4, "boolean").setValue(MbsDynamic(true));
  MbsAttribute& list = prop(5, "list");
  dynamicList(w, fieldAt(list, MbsAttribute::value), {MbsDynamic(int32_t{1}), MbsDynamic("a"), MbsDynamic(true)});
  MbsAttribute& map = prop(6, "map");
  optionsMap(w, fieldAt(map, MbsAttribute::value));
  // A list attribute whose value is a list of integers, not a dynamic list.
  MbsAttribute& wrong = prop(7, "list");
  // This bypasses dynamicList, which would wrap 8 and 9 as dynamic values and lose the mismatch
  // between the declared type and the stored list.
  MbsIntList numbers(w);
  numbers.allocateNew(2);
  numbers.writeInt(8);
  numbers.writeInt(9);
  w->writeListValue(fieldAt(wrong, MbsAttribute::value), &numbers);
  MbsSnippet& jumping = snippets.getNextObject();
  jumping.setId(Ids::JUMPING_BEHAVIOR);
  jumping.setEnabled(false);
  // The disabled placement still gets a property list, of length zero.
  jumping.createProperties(0);
}

}  // namespace

std::vector<uint8_t> FixtureGame::resourcesFile() {
  auto w = writer();
  MbsDynamicList root(w);
  // Must equal the number of writeObject calls on root below, one at the end of each block. The
  // blocks also keep the records' names apart, since "hero" and "coin" each occur twice.
  root.allocateNew(11);

  {
    MbsSprite hero(w);
    resource(hero, Ids::HERO_SPRITE, Ids::MAIN_ATLAS, "Hero");
    hero.setDefaultAnimation(Ids::IDLE_ANIMATION);
    auto& anims = hero.createAnimations(2);
    MbsAnimation& idle = anims.getNextObject();
    animation(idle, Ids::IDLE_ANIMATION, "Idle", 16, 24, 1, 1, 1, true, false, {105});
    idle.setOriginX(8);
    idle.setOriginY(12);
    auto& shapes = idle.createShapes(2);
    MbsAnimShape& box = shapes.getNextObject();
    box.setId(0);
    box.setGroupID(-1000);
    box.setDensity(1.5);
    box.setFriction(0.25);
    box.setRestitution(0.75);
    // The shape is a separate record, either a polygon or a circle, allocated and filled before it
    // is attached. This one spans x 2 to 12 and y 3 to 23, a 10 x 20 box within the 16 x 24 frame.
    MbsPolygon boxShape(w);
    boxShape.allocateNew();
    points(boxShape.createPoints(4), {{2, 3}, {12, 3}, {12, 23}, {2, 23}});
    box.setShape(boxShape);
    MbsAnimShape& circle = shapes.getNextObject();
    circle.setId(1);
    circle.setGroupID(4);
    circle.setSensor(true);
    MbsCircle circleShape(w);
    circleShape.allocateNew();
    circleShape.setRadius(5);
    circleShape.getPosition().setX(3);
    circleShape.getPosition().setY(4);
    circle.setShape(circleShape);
    MbsAnimation& walk = anims.getNextObject();
    // The four durations all differ, so a test can tell which frame a value came from.
    animation(walk, Ids::WALK_ANIMATION, "Walk", 32, 48, 4, 2, 2, true, true, {105, 99, 5, 100});
    walk.createShapes(0);
    root.writeObject(hero);
  }
  {
    MbsSprite coin(w);
    resource(coin, Ids::COIN_SPRITE, Ids::EXTRA_ATLAS, "Coin");
    coin.setDefaultAnimation(0);
    animation(coin.createAnimations(1).getNextObject(), 0, "Spin", 20, 10, 2, 2, 1, true, false, {100, 100});
    root.writeObject(coin);
  }
  {
    MbsActorType hero(w);
    actorType(hero, Ids::HERO_TYPE, Ids::MAIN_ATLAS, "Hero", Ids::HERO_SPRITE, 0, 2);
    // Replaces the -1 that actorType has just written, so it has to come after that call.
    hero.setEventSnippetID(Ids::EVENTS_BEHAVIOR);
    hero.setFriction(0.5);
    hero.setRestitution(0.25);
    hero.setMass(2);
    hero.setInertia(3);
    hero.setLinearDamping(0.1);
    hero.setAngularDamping(0.2);
    hero.setContinuous(true);
    hero.setFixedRotation(true);
    hero.setPausable(true);
    hero.setAutoScale(true);
    placements(w, hero);
    root.writeObject(hero);
  }
  {
    MbsActorType coin(w);
    actorType(coin, Ids::COIN_TYPE, Ids::EXTRA_ATLAS, "Coin", Ids::COIN_SPRITE, 5, 1);
    coin.setPhysicsMode(1);
    coin.createSnippets(0);
    root.writeObject(coin);
  }
  {
    MbsActorType broken(w);
    actorType(broken, Ids::BROKEN_TYPE, Ids::MAIN_ATLAS, "Broken", Ids::HERO_TYPE, 3, 0);
    broken.createSnippets(0);
    root.writeObject(broken);
  }
  {
    MbsTileset ground(w);
    resource(ground, Ids::GROUND_TILESET, Ids::MAIN_ATLAS, "Ground");
    ground.setAcross(2);
    ground.setDown(1);
    ground.setTileWidth(16);
    ground.setTileHeight(16);
    auto& tiles = ground.createTiles(3);
    // The IDs have a gap, and tile 4 lies beyond the two cells of the 2 x 1 grid. Tile 0 gets
    // collision 1, frames 0 and autotile -1; tile 1 gets -1, 1 and 1; tile 4 gets -1, 4 and -1.
    // The duration list has three entries whatever the frame number.
    for (int32_t id : {0, 1, 4}) {
      MbsTile& t = tiles.getNextObject();
      t.setId(id);
      t.setCollision(id == 0 ? 1 : -1);
      t.setFrames(id);
      t.setAutotile(id == 1 ? 1 : -1);
      ints(t.createDurations(3), {100, 25, 9});
      t.createAutotileMerge(0);
    }
    root.writeObject(ground);
  }
  {
    MbsBackground sky(w);
    resource(sky, Ids::SKY_BACKGROUND, Ids::MAIN_ATLAS, "Sky");
    sky.setYVelocity(-0.5);
    sky.setXParallaxFactor(1);
    sky.setYParallaxFactor(1);
    sky.setNumFrames(2);
    sky.setRepeats(true);
    ints(sky.createDurations(2), {25, 9});
    root.writeObject(sky);
  }
  {
    MbsBackground hills(w);
    resource(hills, Ids::HILLS_BACKGROUND, Ids::MAIN_ATLAS, "Hills");
    // Velocity, parallax and repeat are not set for this background, in contrast to the sky above.
    hills.setNumFrames(1);
    ints(hills.createDurations(1), {0});
    root.writeObject(hills);
  }
  {
    MbsFont score(w);
    resource(score, Ids::SCORE_FONT, Ids::MAIN_ATLAS, "Score");
    root.writeObject(score);
  }
  {
    MbsCustomBlock block(w);
    resource(block, Ids::CUSTOM_BLOCK, Ids::MAIN_ATLAS, "Block");
    root.writeObject(block);
  }
  {
    // A sprite without animations.
    MbsSprite late(w);
    // The ID is a literal with no constant in Ids, and neither atlas in gameFile lists it as a
    // member.
    resource(late, 12, Ids::EXTRA_ATLAS, "Late");
    late.setDefaultAnimation(0);
    late.createAnimations(0);
    root.writeObject(late);
  }
  w->setRootList(&root);
  return w->toBytes();
}

// The braces become an empty vector, so this yields the three default definitions alone.
std::vector<uint8_t> FixtureGame::behaviorsFile() { return behaviorsFile({}); }

std::vector<uint8_t> FixtureGame::behaviorsFile(const std::vector<BehaviorDef>& more) {
  auto w = writer();
  auto list = MbsSnippetDef::new_MbsSnippetDef_list(w);
  // Room for the three defaults and every extra definition; a fourth default would need the 3
  // raised.
  list->allocateNew(3 + static_cast<int32_t>(more.size()));
  MbsSnippetDef& walking = list->getNextObject();
  walking.setId(Ids::WALKING_BEHAVIOR);
  walking.setName("Walking");
  walking.setClassname("scripts.Design_100_100_Walking");
  walking.setType("actor");
  walking.setAttachedEvent(false);
  auto& attrs = walking.createAttributes(3);
  MbsAttributeDef& speed = attrs.getNextObject();
  speed.setId(1);
  speed.setName("_Speed");
  speed.setFullname("Speed");
  speed.setType("number");
  speed.setDefaultValue(MbsDynamic(2.5));
  MbsAttributeDef& names = attrs.getNextObject();
  names.setId(2);
  names.setName("_Names");
  names.setFullname("Names");
  names.setType("list");
  names.setHidden(true);
  // A list or map default is linked by address, like the game attributes, whereas the number above
  // goes through setDefaultValue.
  dynamicList(w, fieldAt(names, MbsAttributeDef::defaultValue), {MbsDynamic("x"), MbsDynamic(int32_t{2})});
  MbsAttributeDef& options = attrs.getNextObject();
  options.setId(3);
  options.setName("_Options");
  options.setFullname("Options");
  options.setType("map");
  optionsMap(w, fieldAt(options, MbsAttributeDef::defaultValue));

  MbsSnippetDef& jumping = list->getNextObject();
  jumping.setId(Ids::JUMPING_BEHAVIOR);
  jumping.setName("Jumping");
  jumping.setClassname("scripts.Design_101_101_Jumping");
  jumping.setType("actor");
  jumping.createAttributes(0);

  MbsSnippetDef& events = list->getNextObject();
  events.setId(Ids::EVENTS_BEHAVIOR);
  events.setName("ActorEvents_20");
  events.setClassname("scripts.ActorEvents_20");
  events.setType("actor");
  events.setAttachedEvent(true);
  MbsAttributeDef& shown = events.createAttributes(1).getNextObject();
  shown.setId(1);
  shown.setName("_Count");
  shown.setFullname("Count");
  shown.setType("int");
  shown.setHidden(false);
  shown.setDefaultValue(MbsDynamic(int32_t{0}));

  // IDs are not compared with the defaults, so a definition with ID 100 would stand in the file
  // beside "Walking" instead of replacing it.
  for (const BehaviorDef& def : more) {
    MbsSnippetDef& d = list->getNextObject();
    d.setId(def.id);
    d.setName(def.name);
    d.setClassname(def.classname);
    d.setType(def.type);
    d.setAttachedEvent(false);
    d.createAttributes(0);
  }
  w->setRootList(list.get());
  return w->toBytes();
}

FixtureGame::FixtureGame() {
  std::random_device rd;
  // Two random numbers in the name keep test processes that run at the same time out of each
  // other's folders. The path must be set before the first writeAsset, which builds on it.
  root_ = fs::temp_directory_path() / ("kettrin-fixture-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(root_ / "data");
  fs::create_directories(root_ / "graphics" / "1x");
  writeAsset("data/game.mbs", gameFile());
  writeAsset("data/scenes.mbs", scenesFile());
  writeAsset("data/resources.mbs", resourcesFile());
  writeAsset("data/behaviors.mbs", behaviorsFile());
  writeAsset("graphics/1x/sprite-10-0.png",
             png(16, 24, [](int, int, int, int) -> uint32_t { return 0xFF808080; }));
  // Frame i is the quarter (i % 2, i / 2) of the strip.
  writeAsset("graphics/1x/sprite-10-1.png", png(32, 48, [](int x, int y, int w, int h) {
               // Integer division picks the half on each axis: pixel (20, 30) of the 32 x 48 strip
               // gives 40 / 32 = 1 and 60 / 48 = 1, so frame 1 + 2 = 3.
               return walkFrameColor((x * 2 / w) + 2 * (y * 2 / h));
             }));
  // Fixtures use the same asset names, so the cache is emptied before the new root takes effect.
  platform::Assets::clearCache();
  platform::Assets::setRoot(root_.string());
}

FixtureGame::~FixtureGame() {
  platform::Assets::setRoot("");
  platform::Assets::clearCache();
  std::error_code ec;
  // Store writes are completed before the folder is deleted, so that none is still under way
  // during the removal.
  platform::LocalStore::finishWrites();
  // With the error code argument a failed removal does not throw out of the destructor; the folder
  // is then simply left behind.
  fs::remove_all(root_, ec);
}

void FixtureGame::writeAsset(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const fs::path path = root_ / name;
  fs::create_directories(path.parent_path());
  // Binary mode keeps bytes that look like line ends unchanged, and truncation drops the rest of a
  // longer earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open is in the failed state as well, so this one test covers both
  // opening and writing.
  if (!out) throw std::runtime_error("Could not write fixture asset " + path.string());
}

void FixtureGame::removeAsset(const std::string& name) const {
  std::error_code ec;
  // Removing a file that does not exist is no error, and other failures are dropped with the error
  // code.
  fs::remove(root_ / name, ec);
}

}  // namespace kettrin::testing
