/*
 * Builds a small fixture source tree with the data builder and checks the result: the files made,
 * the records in them, what a rebuild touches, the terrain outlines and the configuration texts.
 * The round-trip tests write a SourceFixture to a temporary directory, call buildDataSet, reopen
 * the output with MbsReader and flatten the records into one string, so that a single comparison
 * covers values and order. Each test that writes uses its own directory names, so outputs do not
 * mix. The last two tests read the game's own sources from BRELLOW_GAME_DIR and look at the pixels
 * drawn for the player.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "data_SourceFixture.h"
#include "engine/io/mbs/Typedefs.h"
#include "mbs/core/MbsStringList.h"
#include "mbs/io/MbsReader.h"
#include "tools/builder/DataSet.h"
#include "tools/builder/Terrain.h"
#include "tools/art/Art.h"

using namespace datatest;
using namespace kettrin::io::mbs;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector rather than an error, which is why callers check the size or compare contents.
std::vector<std::uint8_t> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Parses a built file against the engine's type definitions. The tests hold the returned reader
// for as long as they walk the records reached through its root.
std::shared_ptr<MbsReader> open(const fs::path& p) {
  auto r = MbsReader::create(Typedefs::get(), false, true);
  r->readData(bytesOf(p), p.filename().string());
  return r;
}

// Identifies the file behind a path: a file that was replaced by a new one normally shows another
// inode, even when its bytes are equal. 0 stands for a path that stat cannot read.
ino_t inode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Ends each message with a newline, so a list can be printed or compared as one string; an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

// Writes a value so that its kind shows as well as its content: the integer 20 becomes 20, the
// float 25.5 becomes 25.5f and the string Jump becomes 'Jump' in quotes. A builder that stored a
// number under the wrong kind would therefore fail the comparison. A kind not handled here gives
// "?", which keeps it distinct from "none".
std::string text(const MbsDynamic& v) {
  if (v.isNone()) return "none";
  if (v.isBool()) return v.asBool() ? "true" : "false";
  if (v.isInt()) return std::to_string(v.asInt());
  // The stream drops trailing zeros, so 25.5 prints as 25.5 where std::to_string would give
  // 25.500000.
  if (v.isFloat()) {
    std::ostringstream o;
    o << v.asFloat() << "f";
    return o.str();
  }
  if (v.isString()) return "'" + std::string(v.asString()) + "'";
  // Lists recurse, so nested values keep their kinds too: ['a',2,true]. The elements carry no
  // index; each readObject call takes the next one, so it must be called exactly once per element.
  if (auto d = v.as<MbsDynamicList>()) {
    std::string s = "[";
    for (std::int32_t i = 0; i < d->length(); ++i) s += (i ? "," : "") + text(d->readObject());
    return s + "]";
  }
  return "?";
}

// Flattens attached behaviours as id{attribute:type=value,...}, separated by spaces, for example
// 3{1:scene=2,2:number=64}. The list is taken by non-const reference because getNextObject takes
// no index and moves the list's own position forward.
std::string snippets(MbsRecordList<MbsSnippet>& l) {
  std::string s;
  for (std::int32_t i = 0; i < l.length(); ++i) {
    MbsSnippet& sn = l.getNextObject();
    s += (i ? " " : "") + std::to_string(sn.getId()) + "{";
    auto& props = sn.getProperties();
    for (std::int32_t k = 0; k < props.length(); ++k) {
      MbsAttribute& a = props.getNextObject();
      s += (k ? "," : "") + std::to_string(a.getId()) + ":" + std::string(a.getType()) + "=" + text(a.getValue());
    }
    s += "}";
  }
  return s;
}

// The cells of one block of a tile file of `depth` blocks, as the engine's reader walks them:
// runs, row after row.
std::vector<std::pair<int, int>> scnCells(const std::vector<std::uint8_t>& b, int depth, int block, int cells, int* layerId) {
  // Both readers take the high byte first. The cast to a signed type matters for the 16-bit one:
  // the bytes FF FF come back as -1, not 65535.
  auto i32 = [&](size_t at) { return static_cast<std::int32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
  auto i16 = [&](size_t at) { return static_cast<std::int16_t>(b[at] << 8 | b[at + 1]); };
  // The file opens with one 4-byte length per block, so the first block begins at 4 * depth, and
  // each earlier block's length is added to reach the wanted one. With depth 1 and block 0 the
  // block starts at byte 4.
  size_t start = 4 * static_cast<size_t>(depth);
  for (int j = 0; j < block; ++j) start += static_cast<size_t>(i32(4 * static_cast<size_t>(j)));
  // The length counts from the block's start, so it includes the 8 bytes ahead of the runs, of
  // which the first 4 are the layer ID.
  const size_t len = static_cast<size_t>(i32(4 * static_cast<size_t>(block)));
  *layerId = i32(start);
  std::vector<std::pair<int, int>> out;
  // Each run takes 8 bytes: the pair at offsets 2 and 4, and the repeat count at offset 6. With
  // start 4 the first run is at byte 12. The bound r + 8 keeps a partial run at the end from being
  // read.
  for (size_t r = start + 8; r + 8 <= start + len; r += 8)
    for (int n = 0; n < i16(r + 6); ++n) out.emplace_back(i16(r + 2), i16(r + 4));
  // Makes the result exactly `cells` long, so callers can index it freely: missing cells are
  // filled with the empty pair (-1, -1), surplus ones are cut off.
  out.resize(static_cast<size_t>(cells), {-1, -1});
  return out;
}

}  // namespace

// Checks that the files exist and then looks inside one of each binary or text format, since a
// file can exist and still hold the wrong kind of data.
TEST(DataBuild, MakesEveryFileOfTheDataSet) {
  SourceFixture f;
  auto dir = tempDir("build-src");
  auto out = dir.parent_path() / "data-build-assets";
  // Clears the output of an earlier run; otherwise old files could satisfy the existence checks
  // below.
  fs::remove_all(out);
  f.write(dir);
  auto r = tools::buildDataSet(dir, out);
  ASSERT_TRUE(r.ok) << joined(r.errors);
  for (const char* file : {"data/game.mbs", "data/resources.mbs", "data/behaviors.mbs", "data/scenes.mbs", "data/scene-1.mbs",
                           "data/scene-1.scn", "data/scene-2.mbs", "data/scene-2.scn", "graphics/1x/sprite-10005-0.png",
                           "graphics/1x/sprite-10005-1.png", "graphics/1x/sprite-10006-0.png", "graphics/1x/tileset-50.png",
                           "graphics/1x/font-40.fnt", "graphics/1x/font-40.png", "graphics/default-font.fnt",
                           "graphics/default-font.png", "sfx/sound-30.ogg"})
    EXPECT_TRUE(fs::exists(out / file)) << file;
  // The program finds its assets below the root by name; no manifest of them is shipped.
  EXPECT_FALSE(fs::exists(out / "manifest"));
  // PNG, Ogg and BMFont signatures.
  auto png = bytesOf(out / "graphics/1x/sprite-10005-1.png");
  // The width is read from bytes 16 to 19, after the 8-byte signature and the 8 bytes of length
  // and type that open the header chunk; 24 bytes also cover the height.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  // PNG stores its integers with the high byte first.
  const std::uint32_t width = static_cast<std::uint32_t>(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]);
  EXPECT_EQ(width, 4u * 32u) << "four walk frames of 32 pixels side by side";
  auto ogg = bytesOf(out / "sfx/sound-30.ogg");
  EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");
  std::string fnt(reinterpret_cast<const char*>(bytesOf(out / "graphics/1x/font-40.fnt").data()),
                  bytesOf(out / "graphics/1x/font-40.fnt").size());
  // Character 65 is the letter A, so the font describes real glyphs, and its page must name the
  // image built beside it.
  EXPECT_NE(fnt.find("<char id=\"65\""), std::string::npos);
  EXPECT_NE(fnt.find("<page id=\"0\" file=\"font-40.png\"/>"), std::string::npos);
}

// Builds once, then breaks the source and builds again: the second build must fail without
// touching the data set that the first one made.
TEST(DataBuild, AFaultyBuildLeavesThePreviousDataSetWhole) {
  SourceFixture f;
  auto dir = tempDir("keep-src");
  auto out = dir.parent_path() / "data-keep-assets";
  fs::remove_all(out);
  f.write(dir);
  ASSERT_TRUE(tools::buildDataSet(dir, out).ok);
  const auto before = bytesOf(out / "data/scene-1.mbs");

  // The undefined behaviour 99 makes the build fail. The edit to scene 1 gives the source a change
  // of its own there, so the comparison with the earlier scene-1.mbs has something to catch if the
  // failed build wrote scenes anyway.
  f.actors["5-hero.json"]["behaviors"][0]["id"] = 99;
  f.scenes[1]["properties"][1]["value"] = "Renamed";
  f.write(dir);
  auto r = tools::buildDataSet(dir, out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(bytesOf(out / "data/scene-1.mbs"), before);
  // Looks beside the output directory for names that contain its name followed by a dot, as a
  // working copy with a suffix would. The output directory itself has no dot there and does not
  // match.
  for (const auto& e : fs::directory_iterator(out.parent_path()))
    EXPECT_EQ(e.path().filename().string().find("data-keep-assets."), std::string::npos) << "left behind: " << e.path();
}

// Counts the files made and kept by four builds into one directory, and uses inodes to show that
// the kept files were left in place.
TEST(DataBuild, ARebuildRemakesOnlyWhatChanged) {
  SourceFixture f;
  auto dir = tempDir("incr-src");
  auto out = dir.parent_path() / "data-incr-assets";
  fs::remove_all(out);
  f.write(dir);
  auto first = tools::buildDataSet(dir, out);
  ASSERT_TRUE(first.ok);
  auto again = tools::buildDataSet(dir, out);
  ASSERT_TRUE(again.ok);
  // Nothing changed, so every file that the first build made must now be counted as kept.
  EXPECT_EQ(again.made, 0);
  EXPECT_EQ(again.kept, first.made);

  // Taken before the next build, as the values to compare with afterwards.
  const ino_t sprite = inode(out / "graphics/1x/sprite-10005-0.png"), scene2 = inode(out / "data/scene-2.mbs");
  // Moves one placed actor. Its position goes into scene-1.mbs and not into the tile file, so just
  // one file is remade.
  SourceFixture::layer(f.scenes[1], "Back")["objects"][0]["x"] = 72;
  f.write(dir);
  auto changed = tools::buildDataSet(dir, out);
  ASSERT_TRUE(changed.ok);
  EXPECT_EQ(changed.made, 1) << "only scene-1.mbs";
  EXPECT_EQ(inode(out / "graphics/1x/sprite-10005-0.png"), sprite);
  EXPECT_EQ(inode(out / "data/scene-2.mbs"), scene2);

  // Animation 1 is the walk, which has a strip of its own, so the idle strip and the records need
  // not be made again.
  f.actors["5-hero.json"]["animations"][1]["look"]["color"] = "#FF0000";
  f.write(dir);
  auto recoloured = tools::buildDataSet(dir, out);
  ASSERT_TRUE(recoloured.ok);
  EXPECT_EQ(recoloured.made, 1) << "only the walk strip";
}

// Source to files to the records the engine reads: every placement keeps its type, position,
// layer, ID and behaviour values; regions, terrain and tiles survive.
TEST(DataBuild, ASceneRoundTripKeepsEveryPlacement) {
  SourceFixture f;
  auto dir = tempDir("trip-src");
  auto out = dir.parent_path() / "data-trip-assets";
  f.write(dir);
  ASSERT_TRUE(tools::buildDataSet(dir, out).ok);

  auto r = open(out / "data/scene-1.mbs");
  auto scene = r->getRoot().as<MbsScene>();
  ASSERT_TRUE(scene);
  // The fixture's tiles are 32 pixels wide and high, so 192 by 128 is a map of 6 columns and 4
  // rows, the 24 cells read further down.
  EXPECT_EQ(scene->getWidth(), 192);
  EXPECT_EQ(scene->getHeight(), 128);
  EXPECT_EQ(scene->getDepth(), 1);
  EXPECT_EQ(scene->getEventSnippetID(), 20);
  EXPECT_EQ(scene->getGravityY(), 100);
  std::ostringstream placed;
  auto& actors = scene->getActorInstances();
  for (std::int32_t i = 0; i < actors.length(); ++i) {
    MbsActorInstance& a = actors.getNextObject();
    // Written as actor ID:type@x,y zlayer. The door is therefore 7:6@128,32 z0: actor 7 of type 6
    // on layer 0.
    placed << a.getAid() << ":" << a.getId() << "@" << a.getX() << "," << a.getY() << " z" << a.getZ()
           << (a.getCustomized() ? " custom " + snippets(a.getSnippets()) : "") << "\n";
  }
  // The door gives one value of its own; the rest of its type's values and its event script
  // (none here) come along, since a customized list replaces the type's.
  EXPECT_EQ(placed.str(),
            "1:5@40,32 z1\n"
            "7:6@128,32 z0 custom 3{1:scene=2,2:number=64,3:number=32}\n");

  std::ostringstream layers;
  auto& ls = scene->getLayers();
  for (std::int32_t i = 0; i < ls.length(); ++i) {
    // Entries of this list differ in type, so each is read as a dynamic value and tried as both
    // types; the string shows the order in which they are stored. std::dec is restored after the
    // colour so that later IDs print as decimals.
    auto v = ls.readObject();
    if (auto l = v.as<MbsInteractiveLayer>()) layers << "layer " << l->getId() << " order " << l->getOrder() << "\n";
    if (auto c = v.as<MbsColorBackground>()) layers << "colour " << std::hex << c->getColor() << std::dec << "\n";
  }
  EXPECT_EQ(layers.str(), "layer 1 order 1\nlayer 0 order 0\ncolour 8ec8e8\n");

  // The floor row and the side walls of the tile layer are one outline.
  auto& terrain = scene->getTerrain();
  // Must hold before getNextObject is called, since an empty list has no outline to read.
  ASSERT_EQ(terrain.length(), 1);
  MbsWireframe& w = terrain.getNextObject();
  EXPECT_EQ(w.getPosition().getX(), 0);
  // The floor is row 3, and 3 * 32 = 96.
  EXPECT_EQ(w.getPosition().getY(), 96);
  EXPECT_EQ(w.getPoints().length(), 4);

  int layerId = 0;
  auto cells = scnCells(bytesOf(out / "data/scene-1.scn"), 1, 0, 24, &layerId);
  EXPECT_EQ(layerId, 1);
  // Cells run row after row, so with 6 columns row 3 starts at 3 * 6 = 18. Cells 18 to 23 hold
  // tile 0 of tileset 50 and the 18 before them are empty.
  for (int c = 0; c < 24; ++c) EXPECT_EQ(cells[static_cast<size_t>(c)], (c >= 18 ? std::pair(50, 0) : std::pair(-1, -1))) << c;

  auto r2 = open(out / "data/scene-2.mbs");
  auto scene2 = r2->getRoot().as<MbsScene>();
  auto& regions = scene2->getRegions();
  ASSERT_EQ(regions.length(), 1);
  MbsRegion& g = regions.getNextObject();
  EXPECT_EQ(g.getId(), 0);
  EXPECT_EQ(g.getX(), 64);
  auto shape = g.getShape().as<MbsPolyRegion>();
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->getWidth(), 32);
  EXPECT_EQ(shape->getHeight(), 96);
}

// Reads the resource and behaviour files back and compares the Hero, its sprite and the defaults
// of the first behaviour.
TEST(DataBuild, TypesAndDefinitionsKeepTheirValues) {
  SourceFixture f;
  auto dir = tempDir("types-src");
  auto out = dir.parent_path() / "data-types-assets";
  f.write(dir);
  ASSERT_TRUE(tools::buildDataSet(dir, out).ok);
  auto r = open(out / "data/resources.mbs");
  auto root = r->getRoot().as<MbsDynamicList>();
  ASSERT_TRUE(root);
  std::ostringstream o;
  for (std::int32_t i = 0; i < root->length(); ++i) {
    auto v = root->readObject();
    // Only type 5 and sprite 10005 are written out, so other resources may change without touching
    // the expected text. The sprite's lines come first because the string follows the order of the
    // list.
    if (auto t = v.as<MbsActorType>(); t && t->getId() == 5)
      o << "type " << t->getName() << " sprite " << t->getSprite() << " body " << t->getBodyType() << " event "
        << t->getEventSnippetID() << " group " << t->getGroupID() << " " << snippets(t->getSnippets()) << "\n";
    if (auto s = v.as<MbsSprite>(); s && s->getId() == 10005) {
      auto& anims = s->getAnimations();
      for (std::int32_t k = 0; k < anims.length(); ++k) {
        MbsAnimation& a = anims.getNextObject();
        // The width is that of the whole strip: Walk has 4 frames of 32 pixels, so 128, and Idle
        // has 2, so 64.
        o << "anim " << a.getId() << " " << a.getName() << " " << a.getWidth() << "x" << a.getHeight() << " across "
          << a.getAcross() << " shapes " << a.getShapes().length() << "\n";
      }
    }
  }
  EXPECT_EQ(o.str(),
            "anim 0 Idle 64x32 across 2 shapes 1\n"
            "anim 1 Walk 128x32 across 4 shapes 1\n"
            "type Hero sprite 10005 body 2 event 10 group 0 1{1:number=25.5f,2:animation='Walk',3:sound=30,5:control='Jump',"
            "6:actortype=6,4:scene=2}\n");

  auto b = open(out / "data/behaviors.mbs");
  auto defs = b->getRoot().as<MbsList>();
  ASSERT_TRUE(defs);
  // getNextObject gives the list's general element type here. The static_cast is unchecked and
  // relies on the root list of behaviors.mbs holding behaviour definitions.
  auto& first = static_cast<MbsSnippetDef&>(defs->getNextObject());
  EXPECT_EQ(first.getClassname(), "scripts.Design_1_1_Walking");
  auto& attrs = first.getAttributes();
  std::string defaults;
  for (std::int32_t k = 0; k < attrs.length(); ++k) {
    MbsAttributeDef& a = attrs.getNextObject();
    // An attribute without a default must read as none. Speed is the integer 20 here, while the
    // Hero's own value above is the float 25.5f.
    defaults += std::string(a.getFullname()) + "=" + text(a.getDefaultValue()) + ";";
  }
  EXPECT_EQ(defaults,
            "Actor=none;Speed=20;Walk Animation=none;Jump Sound=none;Next Scene=none;Key=none;Spawn=none;Names=['a',2,true];");
}

TEST(DataBuild, TerrainOutlinesFollowTheSolidAreas) {
  // ##..
  // #..#   an L, an island touching it only at a corner, and a ring with a hole
  // ....
  struct Case {
    // '#' is solid and everything else is open. All rows of a case need the same length, because
    // the column count is taken from the first.
    std::vector<std::string> rows;
    size_t outlines;
    std::vector<size_t> points;  // per outline
  };
  // The L has 6 corners. Squares that meet only at a corner stay two outlines, and the ring gives
  // its outer edge and its hole. The row of four has only 4 points, since straight runs add none
  // between their ends.
  const Case cases[] = {
      {{"##", "#."}, 1, {6}},
      {{"#.", ".#"}, 2, {4, 4}},
      {{"###", "#.#", "###"}, 2, {4, 4}},
      {{"####"}, 1, {4}},
  };
  for (const Case& c : cases) {
    const int rows = static_cast<int>(c.rows.size()), cols = static_cast<int>(c.rows[0].size());
    auto out = tools::traceOutlines(cols, rows, 32, 32, [&](int x, int y) { return c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#'; });
    // Stops on a wrong count, because the loop below indexes c.points by outline.
    ASSERT_EQ(out.size(), c.outlines) << c.rows[0];
    for (size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k].points.size(), c.points[k]) << c.rows[0] << " outline " << k;
  }
  // The same L with exact points: cell corners times 32, clockwise on screen from the top left,
  // with the first point not repeated at the end.
  auto l = tools::traceOutlines(2, 2, 32, 32, [](int x, int y) { return !(x == 1 && y == 1); });
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {64, 0}, {64, 32}, {32, 32}, {32, 64}, {0, 64}};
  EXPECT_EQ(l[0].points, expected);
}

TEST(DataBuild, TheConfigurationTextsCarryThePreloadList) {
  SourceFixture f;
  auto dir = tempDir("config-src");
  auto out = dir.parent_path() / "data-config-out";
  f.write(dir);
  ASSERT_TRUE(tools::buildConfigTexts(dir, out).ok);
  std::ifstream in(out / "preloadPaths.txt");
  std::stringstream list;
  list << in.rdbuf();
  // The order counts as well as the entries. IMG_BASE stays in the paths as literal text.
  EXPECT_EQ(list.str(),
            "assets/graphics/IMG_BASE/sprite-10005-0.png\n"
            "assets/graphics/IMG_BASE/sprite-10005-1.png\n"
            "assets/graphics/IMG_BASE/sprite-10006-0.png\n"
            "assets/graphics/IMG_BASE/sprite-10007-0.png\n"
            "assets/graphics/IMG_BASE/tileset-50.png\n"
            "assets/graphics/IMG_BASE/font-40.fnt\n"
            "assets/graphics/IMG_BASE/font-40.png\n"
            "assets/sfx/sound-30.ogg\n");
  // The path starts with assets/ but climbs out again through "..", so a test of the prefix alone
  // would let it pass. The temporary stream closes at the end of the statement, so the file is
  // complete before the next build reads it.
  std::ofstream(dir / "config" / "preloadPaths.txt") << "assets/../secret\n";
  auto bad = tools::buildConfigTexts(dir, out);
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(joined(bad.errors), "config/preloadPaths.txt:1: not an asset path below assets/: assets/../secret\n");
}

// The player's picture tells which way it faces (its eye sits on that side of its head) and
// its walk frames differ from one another.
TEST(DataBuild, ThePlayerFigureShowsItsFacingAndItsSteps) {
  std::vector<tools::SourceError> errors;
  tools::Source s = tools::readSource(BRELLOW_GAME_DIR, errors);
  const tools::ActorTypeDef* player = s.actorType(480);
  ASSERT_TRUE(player);
  // Counts the pixels of the eye's colour in each half of the first frame and names the half with
  // more; equal counts, including no such pixel, give "none". Only the top 28 rows count, so the
  // same colour lower on the figure has no say. The mask drops the alpha byte.
  auto eyeSide = [&](const char* animation) {
    const tools::AnimationDef* a = player->animation(animation);
    tools::Image im = tools::drawAnimation(*player, *a);
    int left = 0, right = 0;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < player->frameWidth; ++x)
        if ((im.pixel(x, y) & 0xFFFFFF) == 0x101418) (x < player->frameWidth / 2 ? left : right) += 1;
    return right > left ? "right" : left > right ? "left" : "none";
  };
  EXPECT_STREQ(eyeSide("Idle Right"), "right");
  EXPECT_STREQ(eyeSide("Idle Left"), "left");
  EXPECT_STREQ(eyeSide("Walk Left"), "left");

  const tools::AnimationDef* walk = player->animation("Walk Right");
  tools::Image strip = tools::drawAnimation(*player, *walk);
  // Copies frame f out of the strip, whose frames lie side by side, so its left edge is at f *
  // frameWidth.
  auto frame = [&](int f) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < player->frameHeight; ++y)
      for (int x = 0; x < player->frameWidth; ++x) px.push_back(strip.pixel(f * player->frameWidth + x, y));
    return px;
  };
  // Compares every pair and not just neighbours, so a frame that returns later in the cycle is
  // caught too; 4 frames would make 6 comparisons.
  for (int a = 0; a < walk->frames; ++a)
    for (int b = a + 1; b < walk->frames; ++b)
      EXPECT_NE(frame(a), frame(b)) << "walk frames " << a << " and " << b;
}

// A standing player shows its feet where its collision box stands: the soles (the lowest row
// of the picture) reach the box's left and right edges, so that a player held by the last
// pixel of its box on a ledge does not look as if it stood on air.
TEST(DataBuild, TheStandingPlayersSolesReachTheEdgesOfItsBox) {
  std::vector<tools::SourceError> errors;
  tools::Source s = tools::readSource(BRELLOW_GAME_DIR, errors);
  const tools::ActorTypeDef* player = s.actorType(480);
  ASSERT_TRUE(player);
  for (const char* name : {"Idle Right", "Idle Left"}) {
    const tools::AnimationDef* a = player->animation(name);
    ASSERT_TRUE(a && a->shapes && !a->shapes->empty()) << name;
    // The points are used as corners in the order top left, top right, bottom right: the first two
    // give the sides and the third the bottom.
    const tools::ShapeDef& box = a->shapes->front();
    ASSERT_EQ(box.kind, tools::ShapeDef::Kind::Box);
    const double boxLeft = box.points[0].first, boxRight = box.points[1].first;
    ASSERT_EQ(box.points[2].second, player->frameHeight) << "the box stands on the frame's bottom";
    tools::Image strip = tools::drawAnimation(*player, *a);
    for (int f = 0; f < a->frames; ++f) {
      SCOPED_TRACE(std::string(name) + " frame " + std::to_string(f));
      // Start values for an empty row: any drawn pixel lowers left and raises right, so right
      // stays -1 only if nothing is drawn.
      int left = player->frameWidth, right = -1;
      const int y = player->frameHeight - 1;
      for (int x = 0; x < player->frameWidth; ++x) {
        // The top byte is alpha; fully transparent pixels are not part of the sole.
        if ((strip.pixel(f * player->frameWidth + x, y) >> 24) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
      ASSERT_GE(right, 0) << "no sole drawn";
      // The sole may miss each side of the box by one pixel, inwards or outwards. right is the
      // index of a pixel, so its outer edge is right + 1: for a box from 8 to 24, left may be 7 to
      // 9 and right 22 to 24.
      EXPECT_LE(left, boxLeft + 1);
      EXPECT_GE(left, boxLeft - 1);
      EXPECT_GE(right + 1, boxRight - 1);
      EXPECT_LE(right + 1, boxRight + 1);
    }
  }
}
