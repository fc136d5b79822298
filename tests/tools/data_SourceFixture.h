/*
 * Builds a tiny but complete game folder in memory and writes it to disk for tests that read or
 * build one. The constructor fills the JSON documents, a test edits them, and write() then
 * replaces the target folder, so edits must come before that call. The documents refer to each
 * other by id or by name: scene 1 places actor type 5, whose values point to sound 30, control
 * "Jump" and scene 2. Renaming or renumbering one thing therefore means changing its users too,
 * unless the broken link is what the test wants. tempDir() supplies an empty folder to write into.
 */
#pragma once
// A small game folder for the builder's tests, held as JSON so that a test can break one thing
// and write it out. Content:
//   game.json      group 4 "Blocks" colliding with 0 and 1; collision shape 0; atlas 0 for all.
//   behaviors      1 "Walking" (actor: Speed number, Walk Animation animation, Jump Sound sound,
//                  Next Scene scene, Key control, Spawn actortype), 2 "Timer" (scene), 3 "Door"
//                  (actor: Next Scene, Player X next Scene, Player Y next scene), 10 and 20 event
//                  scripts for actors and scenes.
//   actors         5 "Hero" (group 0, dynamic, animations "Idle" and "Walk" with a box, Walking),
//                  6 "Door" (group 3, sensor box, Door leading to scene 2 at (32, 32)),
//                  7 "Locked" (group 3, no behaviour).
//   resources      sound 30, font 40 "Menu", tileset 50 with tiles 0 (solid) and 1 (open).
//   scenes         1 and 2: 6 x 4 tiles of 32, floor in row 3, layers 0 and 1 with orders 0 and 1,
//                  tiles on layer 1; scene 1 holds the Hero and a Door; scene 2 a region 0.
//   config         the controls "Left" and "Jump".
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace datatest {

using Json = nlohmann::ordered_json;

// Makes one custom property in the form Tiled stores it. The type is Tiled's name for the value's
// kind, and nothing here checks that the value agrees with it.
inline Json prop(const std::string& name, const std::string& type, Json value) {
  return Json{{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// objectId is the object's number within its map, while type is the id of the actor type, stored
// as a property. Extra properties follow it in the order given, and a repeated name is not merged.
inline Json actorObject(int objectId, const std::string& name, int type, int x, int y, int w, int h,
                        const Json& extraProps = Json::array()) {
  // Json::array keeps this a list even with a single element; plain braces around one value could
  // be taken as the value itself.
  Json props = Json::array({prop("type", "int", type)});
  for (const Json& p : extraProps) props.push_back(p);
  return Json{{"id", objectId}, {"name", name}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"properties", props}};
}

struct SourceFixture {
  Json game, behaviors, sounds, fonts, tilesets, checks, config;
  // The key only names the file. The type's id stands inside the JSON, so changing one does not
  // change the other.
  std::map<std::string, Json> actors;  // file name -> type
  // The key gives the file name in write(), while the scene's own id is the property set by
  // tiledMap(). A new scene needs the same number in both.
  std::map<int, Json> scenes;          // scene ID -> map

  // Makes a map with a solid bottom row and two empty object layers. It is static, so a test can
  // make further scenes; each one names event script 20 and the shared tileset.
  static Json tiledMap(int id, int cols, int rows) {
    Json data = Json::array();
    // Cells run row by row from the top. For 6 x 4 that is 18 zeros and then six ones: 0 is an
    // empty cell, and 1 is tile 0 of the tileset, because its firstgid is 1.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) data.push_back(r == rows - 1 ? 1 : 0);
    return Json{{"type", "map"},
                {"orientation", "orthogonal"},
                {"width", cols},
                {"height", rows},
                {"tilewidth", 32},
                {"tileheight", 32},
                {"properties", Json::array({prop("id", "int", id), prop("name", "string", "Room " + std::to_string(id)),
                                            prop("background", "color", "#ff8ec8e8"), prop("event", "int", 20)})},
                {"tilesets", Json::array({Json{{"firstgid", 1}, {"source", "../tilesets/tiles.tsj"}}})},
                {"layers", Json::array({Json{{"type", "tilelayer"}, {"name", "Ground"}, {"width", cols}, {"height", rows},
                                             {"data", data}, {"properties", Json::array({prop("layer", "int", 1)})}},
                                        Json{{"type", "objectgroup"}, {"name", "Back"}, {"objects", Json::array()},
                                             {"properties", Json::array({prop("layer", "int", 1), prop("order", "int", 1)})}},
                                        Json{{"type", "objectgroup"}, {"name", "Front"}, {"objects", Json::array()},
                                             {"properties", Json::array({prop("layer", "int", 0), prop("order", "int", 0)})}}})}};
  }

  // The object layer of a map by name.
  static Json& layer(Json& map, const std::string& name) {
    // Gives the first layer of that name, tile layers included. The reference points into the map
    // and must not be kept across a push_back to "layers", which may move the elements.
    for (Json& l : map["layers"])
      if (l["name"] == name) return l;
    throw std::runtime_error("no layer " + name);
  }

  SourceFixture() {
    // Only group 4 is defined here, though the actors below use groups 0 and 3 and the collision
    // pairs also name 0, 1 and 3.
    game = Json::parse(R"({
      "groups": [{"id": 4, "name": "Blocks"}],
      "collisions": [[0, 1], [0, 3], [0, 4], [1, 4]],
      "collisionShapes": [{"id": 0, "points": [[0,0],[1,0],[1,1],[0,1]]}],
      "atlases": [{"id": 0, "name": "Main", "allScenes": true, "members": "all"}],
      "gameAttributes": [{"name": "Player Health", "value": 3}, {"name": "Items List", "value": []},
                         {"name": "ControlConfig", "value": ["Left/0, 1", "Jump/0, 2"]}]
    })");
    // Actors and scenes set these attributes by "name", not by "field" or id, so renaming one here
    // must be repeated in each "values" block. Speed has a default that the Hero overrides; the
    // references, such as sound and scene, have none.
    behaviors = Json::parse(R"([
      {"id": 1, "class": "scripts.Design_1_1_Walking", "name": "Walking", "type": "actor", "attributes": [
        {"id": 0, "field": "actor", "name": "Actor", "type": "actor"},
        {"id": 1, "field": "_Speed", "name": "Speed", "type": "number", "default": 20},
        {"id": 2, "field": "_WalkAnimation", "name": "Walk Animation", "type": "animation"},
        {"id": 3, "field": "_JumpSound", "name": "Jump Sound", "type": "sound"},
        {"id": 4, "field": "_NextScene", "name": "Next Scene", "type": "scene"},
        {"id": 5, "field": "_Key", "name": "Key", "type": "control"},
        {"id": 6, "field": "_Spawn", "name": "Spawn", "type": "actortype"},
        {"id": 7, "field": "_Names", "name": "Names", "type": "list", "default": ["a", 2, true]}]},
      {"id": 2, "class": "scripts.Design_2_2_Timer", "name": "Timer", "type": "scene", "attributes": [
        {"id": 0, "field": "_Time", "name": "Time", "type": "number", "default": 0.25},
        {"id": 1, "field": "_Controls", "name": "Controls List", "type": "list"}]},
      {"id": 3, "class": "scripts.Design_3_3_Door", "name": "Door", "type": "actor", "attributes": [
        {"id": 0, "field": "actor", "name": "Actor", "type": "actor"},
        {"id": 1, "field": "_NextScene", "name": "Next Scene", "type": "scene"},
        {"id": 2, "field": "_X", "name": "Player X next Scene", "type": "number", "default": 0},
        {"id": 3, "field": "_Y", "name": "Player Y next scene", "type": "number", "default": 0}]},
      {"id": 10, "class": "scripts.ActorEvents_5", "name": "ActorEvents_5", "type": "actor", "event": true,
       "attributes": [{"id": 0, "field": "actor", "name": "Actor", "type": "actor"}]},
      {"id": 20, "class": "scripts.SceneEvents_1", "name": "SceneEvents_1", "type": "scene", "event": true}
    ])");
    // Has one value for each kind of reference: "Walk" must be an animation of this type, 30 a
    // sound, "Jump" a control, 6 an actor type and 2 a scene.
    actors["5-hero.json"] = Json::parse(R"({
      "id": 5, "name": "Hero", "group": 0, "body": {"type": "dynamic", "mass": 1, "fixedRotation": true},
      "frame": [32, 32], "look": {"kind": "figure"}, "event": 10, "defaultAnimation": "Idle",
      "animations": [{"name": "Idle", "frames": 2, "duration": 400, "shapes": [{"box": [8, 4, 24, 32]}]},
                     {"name": "Walk", "frames": 4, "duration": 100, "look": {"pose": "walk"},
                      "shapes": [{"box": [8, 4, 24, 32]}]}],
      "behaviors": [{"id": 1, "values": {"Speed": 25.5, "Walk Animation": "Walk", "Jump Sound": 30, "Key": "Jump",
                                         "Spawn": 6, "Next Scene": 2}}]
    })");
    actors["6-door.json"] = Json::parse(R"({
      "id": 6, "name": "Door", "group": 3, "frame": [32, 64], "look": {"kind": "door"},
      "animations": [{"name": "Closed", "shapes": [{"box": [0, 0, 32, 64], "sensor": true}]}],
      "behaviors": [{"id": 3, "values": {"Next Scene": 2, "Player X next Scene": 32, "Player Y next scene": 32}}]
    })");
    // Leaves out "behaviors" altogether rather than giving an empty list, and neither scene places
    // it.
    actors["7-locked.json"] = Json::parse(R"({
      "id": 7, "name": "Locked", "group": 3, "frame": [32, 64], "look": {"kind": "door", "state": "locked"},
      "animations": [{"name": "Locked", "shapes": [{"box": [0, 0, 32, 64], "sensor": true}]}]
    })");
    sounds = Json::parse(R"([{"id": 30, "name": "Click", "recipe": {"kind": "blip", "seconds": 0.05, "freq": 880}}])");
    // The default font has no id or name; only the second can be referred to by id.
    fonts = Json::parse(R"([{"default": true, "file": "DejaVuSans.ttf", "size": 10},
                            {"id": 40, "name": "Menu", "file": "DejaVuSans.ttf", "size": 12}])");
    // "collision": 0 is the id of the shape in game.json, not a flag. Tile 1 has no such key, and
    // neither map uses it.
    tilesets = Json::parse(R"([{"id": 50, "name": "Tiles", "tileSize": [32, 32], "tiles": [
      {"id": 0, "name": "ground", "collision": 0, "look": {"color": "#7A5230"}},
      {"id": 1, "name": "sky", "look": {"color": "#8EC8E8"}}]}])");
    // An explicit object, so that the file holds {} and not null.
    checks = Json::object();
    // The key names repeat those in ControlConfig of game.json, and the Hero's "Key" uses one of
    // them.
    config = Json::parse(R"({"keys": {"Left": ["LEFT"], "Jump": ["X"]}})");

    // The map is 192 x 128 px with its floor from y 96. The Hero covers y 32 to 64 and so starts
    // 32 px above the floor, while the door reaches from 32 to 96 and stands on it.
    scenes[1] = tiledMap(1, 6, 4);
    layer(scenes[1], "Back")["objects"].push_back(actorObject(1, "hero", 5, 40, 32, 32, 32));
    // behaviorValues is JSON held as text, keyed by behaviour id: this door has 64 for the
    // player's X where its type says 32.
    layer(scenes[1], "Front")["objects"].push_back(actorObject(
        2, "door", 6, 128, 32, 32, 64,
        Json::array({prop("aid", "int", 7),
                     prop("behaviorValues", "string", R"({"3": {"Player X next Scene": 64}})")})));
    scenes[2] = tiledMap(2, 6, 4);
    // Unlike the layers from tiledMap(), this one has no layer or order property. Its region has
    // id 0 and covers x 64 to 96, from the top down to the floor.
    scenes[2]["layers"].push_back(Json{{"type", "objectgroup"},
                                       {"name", "Regions"},
                                       {"objects", Json::array({Json{{"id", 9}, {"name", "Goal"}, {"x", 64}, {"y", 0},
                                                                     {"width", 32}, {"height", 96},
                                                                     {"properties", Json::array({prop("id", "int", 0)})}}})}});
  }

  // Creates the parent folders first, because a file stream does not. The stream is a temporary,
  // so the file is flushed and closed by the end of the statement.
  static void put(const std::filesystem::path& p, const Json& j) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << j.dump(1);
  }

  // Empties the folder first, so that a scene or actor dropped between two writes leaves no old
  // file behind. Pass a folder that holds nothing else.
  void write(const std::filesystem::path& dir) const {
    std::filesystem::remove_all(dir);
    put(dir / "game.json", game);
    put(dir / "behaviors" / "all.json", behaviors);
    for (const auto& [name, a] : actors) put(dir / "actors" / name, a);
    put(dir / "resources" / "sounds.json", sounds);
    put(dir / "resources" / "fonts.json", fonts);
    put(dir / "resources" / "tilesets.json", tilesets);
    // Carries only the id, which ties the "../tilesets/tiles.tsj" named by each map to entry 50 of
    // tilesets.json.
    put(dir / "tilesets" / "tiles.tsj", Json{{"type", "tileset"}, {"properties", Json::array({prop("id", "int", 50)})}});
    for (const auto& [id, m] : scenes) put(dir / "scenes" / ("scene-" + std::to_string(id) + ".tmj"), m);
    put(dir / "checks.json", checks);
    put(dir / "config" / "game-config.json", config);
  }
};

// A fresh folder under the test build's temporary folder.
inline std::filesystem::path tempDir(const std::string& name) {
  // Without the variable, the name "x" gives /tmp/data-x. The same name gives the same folder and
  // wipes it, so tests that may run at the same time need different names.
  const char* base = std::getenv("BRELLOW_TEST_TMP");
  std::filesystem::path p = std::filesystem::path(base ? base : "/tmp") / ("data-" + name);
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

}  // namespace datatest
