#pragma once
// The game's sources as read from the game folder: every record the data set is made of, each
// with the file and object it came from so that a check can say where a fault lies.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

using Json = nlohmann::ordered_json;

// Where a record was read: the file (relative to the game folder) and the object in it.
struct Origin {
  std::string file;
  std::string object;
};

struct AttributeDef {
  int id = 0;
  std::string field;  // the script's field
  std::string name;   // the display name, by which values are given
  std::string type;   // keyword
  std::optional<Json> defaultValue;
  bool hidden = false;
};

struct BehaviorDef {
  int id = 0;
  std::string className;
  std::string name;
  std::string type;  // "actor" or "scene"
  bool event = false;
  std::vector<AttributeDef> attributes;
  Origin origin;
  const AttributeDef* attribute(const std::string& displayName) const;
};

// One behaviour attached to an owner, with the values given by display name.
struct Attachment {
  int id = 0;
  bool enabled = true;
  Json values = Json::object();
};

// The value given to an attribute (by display name) of the first behaviour with this ID in the
// list that gives it one; nullptr when none does.
const Json* attachmentValue(const std::vector<Attachment>& list, int behavior, const std::string& name);

struct ShapeDef {
  enum class Kind { Box, Circle, Polygon } kind = Kind::Box;
  std::vector<std::pair<double, double>> points;  // box: the four corners from the top left, clockwise
  double radius = 0;                               // circle: points[0] is the top-left of its square
  bool sensor = false;
  std::optional<int> group;
  std::optional<double> density, friction, restitution;
};

struct AnimationDef {
  int id = 0;
  std::string name;
  int frames = 1;
  std::vector<int> durations;  // one per frame, milliseconds
  bool loop = true;
  bool sync = false;
  int originX = 0, originY = 0;
  Json look = Json::object();  // merged over the type's look
  std::optional<std::vector<ShapeDef>> shapes;
};

struct ActorTypeDef {
  int id = 0;
  std::string name;
  int group = 2;
  int physicsMode = 0;
  bool pausable = true;
  bool autoScale = true;
  int bodyType = 0;  // 0 static, 1 kinematic, 2 dynamic
  bool gravity = true;
  bool fixedRotation = false;
  bool bullet = false;
  double mass = 0, inertia = 0, friction = 0.5, restitution = 0, linearDamping = 0, angularDamping = 0;
  int frameWidth = 16, frameHeight = 16;
  Json look = Json::object();
  int sprite = 0;
  int event = -1;
  int defaultAnimation = 0;
  std::vector<AnimationDef> animations;
  std::vector<Attachment> behaviors;
  Origin origin;
  const AnimationDef* animation(const std::string& name) const;
};

struct SoundDef {
  int id = 0;
  std::string name;
  bool stream = false, loop = false;
  int volume = 100, pan = 0;
  Json recipe = Json::object();
  Origin origin;
};

struct FontDef {
  int id = 0;
  std::string name;
  std::string file;
  int size = 12;
  std::uint32_t color = 0xFFFFFF;
  bool isDefault = false;
  Origin origin;
};

struct BackgroundDef {
  int id = 0;
  std::string name;
  int width = 0, height = 0;
  bool repeats = false;
  double xParallax = 0, yParallax = 0, xVelocity = 0, yVelocity = 0;
  Json look = Json::object();
  Origin origin;
};

struct TileDef {
  int id = 0;
  std::string name;
  int collision = -1;
  Json look = Json::object();
};

struct TilesetDef {
  int id = 0;
  std::string name;
  int tileWidth = 32, tileHeight = 32;
  std::vector<TileDef> tiles;
  Origin origin;
};

struct ImageDef {
  std::string file;  // below assets/data/
  int width = 0, height = 0;
  Json look = Json::object();
  Origin origin;
};

struct InstanceDef {
  int aid = 0;
  int type = 0;
  int x = 0, y = 0;
  int layer = 0;
  double angle = 0, scaleX = 1, scaleY = 1;
  bool customized = false;
  bool merge = false;                 // behaviors holds only values to merge into the type's list
  std::vector<Attachment> behaviors;  // the whole list when customized
  std::string object;                 // how the map names it, for messages
};

struct RegionDef {
  int id = -1;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  bool circle = false;
};

struct LayerDef {
  int id = 0;
  std::string name;
  int order = 0;
  bool image = false;
  int background = -1;  // image layers: the background resource
  int opacity = 100;
  double scrollX = 1, scrollY = 1;
};

struct Cell {
  int tileset = -1;
  int tile = -1;
};

struct TileLayerDef {
  int layer = 0;
  std::string name;
  std::vector<Cell> cells;  // row by row
};

struct SceneDef {
  int id = 0;
  std::string name;
  int width = 0, height = 0, tileWidth = 32, tileHeight = 32;
  std::int32_t color = 0;
  double gravityX = 0, gravityY = 100;
  int event = -1;
  std::vector<Attachment> behaviors;
  // The atlases the scene holds besides those for all scenes.
  std::vector<int> atlases;
  std::vector<LayerDef> layers;
  std::vector<TileLayerDef> tileLayers;
  std::vector<InstanceDef> actors;
  std::vector<RegionDef> regions;
  Origin origin;
  int columns() const { return tileWidth > 0 ? width / tileWidth : 0; }
  int rows() const { return tileHeight > 0 ? height / tileHeight : 0; }
  // The solid tiles of the layer with this ID, as a column-major test; false outside.
  bool solid(const struct Source& source, int layer, int column, int row) const;
};

struct GroupDef {
  int id = 0;
  std::string name;
};

struct AtlasDef {
  int id = 0;
  std::string name;
  bool allScenes = false;
  bool allMembers = false;
  std::vector<int> members;
};

struct CollisionShapeDef {
  int id = 0;
  std::vector<std::pair<double, double>> points;
};

struct GameAttribute {
  std::string name;
  Json value;
};

// A door behaviour of checks.json "doors" on a placed actor, naming a scene that exists: where
// the door stands, the scene it leads to and, when the door gives both, the point where the
// player arrives there.
struct DoorArrival {
  const SceneDef* scene = nullptr;
  const InstanceDef* door = nullptr;
  const SceneDef* target = nullptr;
  std::optional<std::pair<int, int>> at;
};

struct Source {
  std::filesystem::path root;
  std::vector<GroupDef> groups;
  std::vector<std::pair<int, int>> collisions;
  std::vector<CollisionShapeDef> collisionShapes;
  std::vector<AtlasDef> atlases;
  std::vector<GameAttribute> gameAttributes;
  std::map<int, BehaviorDef> behaviors;
  std::vector<ActorTypeDef> actorTypes;
  std::vector<SoundDef> sounds;
  std::vector<FontDef> fonts;  // the default font included
  std::vector<BackgroundDef> backgrounds;
  std::vector<TilesetDef> tilesets;
  std::vector<ImageDef> images;
  std::vector<SceneDef> scenes;
  Json checks = Json::object();
  Json config = Json::object();

  const ActorTypeDef* actorType(int id) const;
  const SceneDef* scene(int id) const;
  const TilesetDef* tileset(int id) const;
  const BehaviorDef* behavior(int id) const;
  bool collides(int group1, int group2) const;
  // The behaviours a placed actor starts with: its own when customized, else its type's.
  const std::vector<Attachment>& behaviorsOf(const InstanceDef& instance) const;
  // Every door of every scene, scene by scene, each placed actor's in the order of the door
  // behaviours that checks.json "doors" lists. Empty without that rule.
  std::vector<DoorArrival> doorArrivals() const;
};

// A fault in the sources: the file, the object and what is wrong.
struct SourceError {
  std::string file;
  std::string object;
  std::string message;
  std::string text() const;
};

// Reads the whole game folder. Faults that stop a file from being read are appended to
// `errors`; what could be read is kept, so the checks can report more faults in one run.
Source readSource(const std::filesystem::path& root, std::vector<SourceError>& errors);

// The files that make up the sources (relative paths, sorted), for the build's dependencies.
std::vector<std::string> sourceFiles(const std::filesystem::path& root);

// "#RRGGBB", "0xRRGGBB" or a number; nullopt when it is neither.
std::optional<std::int32_t> parseColor(const Json& value);

}  // namespace tools
