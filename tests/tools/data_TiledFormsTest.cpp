// Maps as Tiled saves them with its editor's settings: base64 tile layers (plain, zlib, gzip,
// zstd), XML tilesets, objects placed from templates read as the editor shows them; flipped
// tiles, infinite maps and properties of the wrong type refused with the file, the object and
// what is wrong.
#include <gtest/gtest.h>

#include <zlib.h>
#include <zstd.h>

#include <functional>

#include "data_SourceFixture.h"
#include "tools/builder/DataSet.h"
#include "tools/builder/Source.h"

using namespace datatest;
namespace fs = std::filesystem;

namespace {

std::string tiledFaults(const SourceFixture& f, const std::string& name) {
  auto dir = tempDir("tiled-" + name);
  f.write(dir);
  std::string s;
  for (const auto& e : tools::checkDataSet(dir).errors) s += e + "\n";
  return s;
}

// The sources as read, with the faults that stopped any file.
tools::Source readTiled(const SourceFixture& f, const std::string& name, std::string& faults,
                        const std::function<void(const fs::path&)>& more = {}) {
  auto dir = tempDir("tiled-read-" + name);
  f.write(dir);
  if (more) more(dir);
  std::vector<tools::SourceError> errors;
  tools::Source s = tools::readSource(dir, errors);
  for (const auto& e : errors) faults += e.text() + "\n";
  return s;
}

std::string base64Of(const std::vector<std::uint8_t>& b) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < b.size(); i += 3) {
    const std::uint32_t n = static_cast<std::uint32_t>(b[i]) << 16 |
                            (i + 1 < b.size() ? static_cast<std::uint32_t>(b[i + 1]) << 8 : 0) |
                            (i + 2 < b.size() ? b[i + 2] : 0);
    out += abc[n >> 18 & 63];
    out += abc[n >> 12 & 63];
    out += i + 1 < b.size() ? abc[n >> 6 & 63] : '=';
    out += i + 2 < b.size() ? abc[n & 63] : '=';
  }
  return out;
}

std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& raw, bool gzip) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A tile layer's IDs in Tiled's base64 form with the given compression.
void storeAsBase64(Json& layer, const std::string& compression) {
  std::vector<std::uint8_t> raw;
  for (const Json& g : layer["data"]) {
    const auto v = g.get<std::uint32_t>();
    for (int shift = 0; shift < 32; shift += 8) raw.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  std::vector<std::uint8_t> stored = raw;
  if (compression == "zlib" || compression == "gzip") stored = deflated(raw, compression == "gzip");
  if (compression == "zstd") {
    stored.resize(ZSTD_compressBound(raw.size()));
    stored.resize(ZSTD_compress(stored.data(), stored.size(), raw.data(), raw.size(), 3));
  }
  layer["encoding"] = "base64";
  layer["data"] = base64Of(stored);
  if (!compression.empty()) layer["compression"] = compression;
}

std::vector<std::pair<int, int>> cellsOf(const tools::Source& s, int scene) {
  std::vector<std::pair<int, int>> out;
  const tools::SceneDef* sc = s.scene(scene);
  if (!sc || sc->tileLayers.empty()) return out;
  for (const tools::Cell& c : sc->tileLayers[0].cells) out.emplace_back(c.tileset, c.tile);
  return out;
}

void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

}  // namespace

// Each of Tiled's layer formats reads as the same cells as the CSV form.
TEST(DataTiledForms, Base64LayersReadAsTheirCsvForm) {
  std::string faults;
  const auto csv = cellsOf(readTiled(SourceFixture(), "csv", faults), 1);
  ASSERT_EQ(faults, "");
  ASSERT_EQ(csv.size(), 24u);
  for (const char* compression : {"", "zlib", "gzip", "zstd"}) {
    SourceFixture f;
    f.scenes[1]["layers"][0]["data"][7] = 2;  // one open tile off the floor row
    storeAsBase64(f.scenes[1]["layers"][0], compression);
    std::string got;
    const auto cells = cellsOf(readTiled(f, std::string("b64-") + compression, got), 1);
    EXPECT_EQ(got, "") << compression;
    auto expected = csv;
    expected[7] = {50, 1};
    EXPECT_EQ(cells, expected) << compression;
  }
}

TEST(DataTiledForms, DamagedBase64LayersAreRefused) {
  const struct {
    const char* name;
    std::function<void(Json&)> change;
    const char* expected;
  } cases[] = {
      {"damaged zlib", [](Json& l) { storeAsBase64(l, "zlib"); l["data"] = "eJz//////w=="; },
       "tile layer \"Ground\" cannot be unpacked (zlib: "},
      {"a tile too many",
       [](Json& l) {
         l["data"].push_back(1);
         storeAsBase64(l, "gzip");
       },
       "tile layer \"Ground\" unpacks to more than 24 tiles"},
      {"a tile short",
       [](Json& l) {
         l["data"].erase(l["data"].size() - 1);
         storeAsBase64(l, "zstd");
       },
       "tile layer \"Ground\" holds 23 tiles, not 24"},
      {"unknown compression", [](Json& l) { storeAsBase64(l, "lz4"); l["compression"] = "lz4"; },
       "tile layer \"Ground\" has the compression \"lz4\", which is not zlib, gzip or zstd"},
      {"not base64", [](Json& l) { storeAsBase64(l, ""); l["data"] = "AAAA*AAA"; },
       "tile layer \"Ground\" holds base64 data with the character '*'"},
  };
  for (const auto& c : cases) {
    SourceFixture f;
    c.change(f.scenes[1]["layers"][0]);
    const std::string faults = tiledFaults(f, "b64-bad");
    EXPECT_NE(faults.find(std::string("scenes/scene-1.tmj: map: ") + c.expected), std::string::npos)
        << c.name << "\n got:\n" << faults;
  }
}

// The flag bits of a tile ID (flips and turns) are refused with the layer, the cell, the tile
// and what was asked, in either layer format.
TEST(DataTiledForms, FlippedTilesAreRefused) {
  const struct {
    std::uint32_t flags;
    const char* asked;
  } cases[] = {
      {0x80000000u, "flipped horizontally"},
      {0x40000000u, "flipped vertically"},
      {0xC0000000u, "turned 180 degrees"},
      {0xA0000000u, "turned 90 degrees clockwise"},
      {0x60000000u, "turned 90 degrees anticlockwise"},
      {0x20000000u, "flipped across its diagonal"},
  };
  for (const auto& c : cases) {
    for (const char* format : {"csv", "zlib"}) {
      SourceFixture f;
      Json& ground = f.scenes[1]["layers"][0];
      ground["data"][20] = 1u | c.flags;  // column 2 of the floor row
      if (std::string(format) != "csv") storeAsBase64(ground, format);
      const std::string faults = tiledFaults(f, "flip");
      const std::string expected = std::string("scenes/scene-1.tmj: map: tile layer \"Ground\" at column 2, row 3 ") +
                                   "asks for tile 0 of tileset 50 " + c.asked + ", which tile layers cannot show";
      EXPECT_NE(faults.find(expected), std::string::npos) << c.asked << " (" << format << ")\n got:\n" << faults;
    }
  }
}

// An object placed from a template takes what the template gives and it does not: the
// object's own fields and properties over the template's, the template's over the defaults.
TEST(DataTiledForms, ObjectsTakeWhatTheirTemplateGives) {
  SourceFixture f;
  // The hero from an XML template that gives its type, its turn and its scale; the map's
  // object moves it and gives its own vertical scale.
  Json& back = SourceFixture::layer(f.scenes[1], "Back")["objects"];
  back[0] = Json{{"id", 1}, {"template", "../templates/hero.tx"}, {"x", 72}, {"y", 16},
                 {"properties", Json::array({prop("scaleY", "float", 0.5)})}};
  // A second hero whose object turns it itself.
  back.push_back(Json{{"id", 3}, {"template", "../templates/hero.tx"}, {"name", "hero 2"}, {"x", 8}, {"y", 0},
                      {"rotation", 45}});
  // Scene 2's region from a JSON template: an ellipse with the region ID.
  Json& regions = f.scenes[2]["layers"][3]["objects"];
  regions[0] = Json{{"id", 9}, {"template", "../templates/goal.tj"}, {"x", 64}, {"y", 0}};
  std::string faults;
  const tools::Source s = readTiled(f, "templates", faults, [](const fs::path& dir) {
    writeText(dir / "templates" / "hero.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object name="hero" type="Player" width="32" height="32" rotation="30">
  <properties>
   <property name="type" type="int" value="5"/>
   <property name="scaleX" type="float" value="2"/>
   <property name="scaleY" type="float" value="3"/>
  </properties>
 </object>
</template>
)");
    writeText(dir / "templates" / "goal.tj", R"({"type": "template", "object": {"name": "Goal", "width": 32,
      "height": 96, "ellipse": true, "properties": [{"name": "id", "type": "int", "value": 4}]}})");
  });
  ASSERT_EQ(faults, "");
  const tools::SceneDef* one = s.scene(1);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->actors.size(), 3u);
  const tools::InstanceDef& hero = one->actors[0];
  EXPECT_EQ(hero.type, 5);
  EXPECT_EQ(hero.x, 72);
  EXPECT_EQ(hero.y, 16);
  EXPECT_EQ(hero.angle, 30);
  EXPECT_EQ(hero.scaleX, 2);
  EXPECT_EQ(hero.scaleY, 0.5);
  EXPECT_EQ(hero.aid, 1);  // the default: its place in the map
  EXPECT_NE(hero.object.find("actor \"hero\" (object 1)"), std::string::npos) << hero.object;
  const tools::InstanceDef& second = one->actors[1];
  EXPECT_EQ(second.type, 5);
  EXPECT_EQ(second.angle, 45);
  EXPECT_EQ(second.scaleY, 3);
  EXPECT_NE(second.object.find("actor \"hero 2\" (object 3)"), std::string::npos) << second.object;
  const tools::SceneDef* two = s.scene(2);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->regions.size(), 1u);
  EXPECT_EQ(two->regions[0].id, 4);
  EXPECT_TRUE(two->regions[0].circle);
  EXPECT_EQ(two->regions[0].height, 96);

  // A template that cannot be read is named with the object that takes it.
  SourceFixture g;
  SourceFixture::layer(g.scenes[1], "Back")["objects"][0]["template"] = "../templates/none.tx";
  const std::string missing = tiledFaults(g, "no-template");
  EXPECT_NE(missing.find("scenes/scene-1.tmj: map: actor \"hero\" (object 1) on layer \"Back\" takes its template "
                         "../templates/none.tx, which cannot be read"),
            std::string::npos)
      << missing;
}

// A tileset kept in Tiled's XML form reads as its JSON form does.
TEST(DataTiledForms, XmlTilesetsAreRead) {
  SourceFixture f;
  f.scenes[1]["tilesets"][0]["source"] = "../tilesets/tiles.tsx";
  std::string faults;
  const auto cells = cellsOf(readTiled(f, "tsx", faults,
                                       [](const fs::path& dir) {
                                         writeText(dir / "tilesets" / "tiles.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.1" name="Tiles" tilewidth="32" tileheight="32" tilecount="2" columns="2">
 <properties>
  <property name="id" type="int" value="50"/>
 </properties>
 <image source="tiles.png" width="64" height="32"/>
</tileset>
)");
                                       }),
                             1);
  EXPECT_EQ(faults, "");
  ASSERT_EQ(cells.size(), 24u);
  EXPECT_EQ(cells[18], std::make_pair(50, 0));
  EXPECT_EQ(cells[0], std::make_pair(-1, -1));

  std::string broken;
  readTiled(f, "tsx-bad", broken, [](const fs::path& dir) { writeText(dir / "tilesets" / "tiles.tsx", "<tileset><properties>"); });
  EXPECT_NE(broken.find("scenes/scene-1.tmj: map: its tileset ../tilesets/tiles.tsx is not valid XML: "), std::string::npos)
      << broken;
}

TEST(DataTiledForms, InfiniteMapsAreRefusedWithTheirCause) {
  SourceFixture f;
  Json& ground = f.scenes[1]["layers"][0];
  f.scenes[1]["infinite"] = true;
  ground["chunks"] = Json::array({Json{{"x", 0}, {"y", 0}, {"width", 6}, {"height", 4}, {"data", ground["data"]}}});
  ground.erase("data");
  const char* expected = "scenes/scene-1.tmj: map: infinite maps are not supported: untick Infinite in the map's properties";
  std::string faults = tiledFaults(f, "infinite");
  EXPECT_NE(faults.find(expected), std::string::npos) << faults;
  // A layer of chunks in a map not marked infinite (edited by hand) is refused the same way.
  f.scenes[1].erase("infinite");
  faults = tiledFaults(f, "chunks");
  EXPECT_NE(faults.find(expected), std::string::npos) << faults;
}

// A property of the right name but another type than expected is refused, naming the file,
// the object and the property.
TEST(DataTiledForms, PropertiesOfTheWrongTypeAreRefused) {
  const struct {
    const char* name;
    std::function<void(SourceFixture&)> change;
    const char* expected;
  } cases[] = {
      {"map name as int", [](SourceFixture& f) { f.scenes[1]["properties"][1] = prop("name", "int", 7); },
       "scenes/scene-1.tmj: map: property \"name\" is not a text"},
      {"map gravity as text", [](SourceFixture& f) { f.scenes[1]["properties"].push_back(prop("gravityY", "string", "9")); },
       "scenes/scene-1.tmj: map: property \"gravityY\" is not a number"},
      {"actor scale as bool",
       [](SourceFixture& f) {
         SourceFixture::layer(f.scenes[1], "Back")["objects"][0]["properties"].push_back(prop("scaleX", "bool", true));
       },
       "scenes/scene-1.tmj: map: actor \"hero\" (object 1) on layer \"Back\" property \"scaleX\" is not a number"},
      {"tile layer ID as float", [](SourceFixture& f) { f.scenes[1]["layers"][0]["properties"][0] = prop("layer", "float", 1.5); },
       "scenes/scene-1.tmj: map: tile layer \"Ground\" property \"layer\" is not a whole number"},
  };
  for (const auto& c : cases) {
    SourceFixture f;
    c.change(f);
    const std::string faults = tiledFaults(f, "typed");
    EXPECT_NE(faults.find(c.expected), std::string::npos) << c.name << "\n got:\n" << faults;
  }
}
