/*
 * Turns the game file into the definitions the engine runs on: shapes, atlases, autotile formats,
 * groups, collision pairs and game attributes. The first get builds the single model, and build
 * consumes the file held by Data, so a later build needs it loaded again. Collision pairs end up
 * both as lists per group and as a static square map that the physics contact filter reads by
 * address. Scenes come separately, through loadScenes, from a second file that is likewise
 * released after reading. The registration at the end opens the model to access by name.
 */
#include "engine/models/GameModel.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Data.h"
#include "engine/Engine.h"
#include "engine/io/AttributeValues.h"
#include "engine/io/ShapeReader.h"
#include "engine/io/mbs/game/MbsGame.h"
#include "engine/io/mbs/scene/MbsSceneHeader.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Corners.h"
#include "engine/utils/Utils.h"
#include "mbs/io/MbsReader.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "physics/dynamics/KpContactFilter.h"

namespace kettrin::models {

using namespace kettrin::io::mbs;
using physics::KpVec2;

namespace {

// Group IDs above this are refused: the collision map is a square of side (largest ID + 1).
constexpr int32_t MAX_GROUP_ID = 4095;

// Collision shapes of tiles are stored at a third of their size.
constexpr double SHAPE_SCALE = 3.1;

}  // namespace

std::unique_ptr<GameModel> GameModel::instance;
// Static because the contact filter keeps its address; the contents may be replaced, but the
// vector itself must stay in place.
std::vector<std::vector<bool>> GameModel::collisionMap;

GameModel* GameModel::get() {
  if (!instance) {
    // Stored only once the whole model is built, so a failed build leaves no model behind.
    auto model = std::make_unique<GameModel>();
    instance = std::move(model);
  }
  return instance.get();
}

// The filter's pointer stays valid, as the map is emptied and not destroyed; collides then answers
// false for every pair.
void GameModel::resetStatics() {
  instance.reset();
  collisionMap.clear();
}

// IDs outside the map collide with nothing: with five rows, 4 is the last usable ID, and 5 or -1
// gives false.
bool GameModel::collides(int32_t a, int32_t b) {
  if (a < 0 || b < 0) return false;
  const auto side = static_cast<std::size_t>(collisionMap.size());
  if (static_cast<std::size_t>(a) >= side) return false;
  // A map written by name may have rows of any length.
  const auto& row = collisionMap[static_cast<std::size_t>(a)];
  return static_cast<std::size_t>(b) < row.size() && row[static_cast<std::size_t>(b)];
}

GameModel::GameModel() {
  try {
    build();
  } catch (...) {
    // The map is static and would outlive the failed object, while the members are released by the
    // unwinding.
    collisionMap.clear();
    throw;
  }
}

GameModel::~GameModel() = default;

// The order counts: groups must be complete before the map is sized, and the map must be sized
// before the pairs are entered. The game file is let go only at the end, so a build that throws
// leaves it with Data.
void GameModel::build() {
  Data* data = Data::get();
  if (!data->gameMbs) throw platform::Error("The game file was already read by an earlier game model");
  MbsDynamic root = data->gameMbs->getRoot();
  auto game = root.as<MbsGame>();
  if (!game) throw std::runtime_error("game.mbs holds no game record");

  shapes = readShapes(*game);
  atlases = readAtlases(*game);
  autotileFormats = readAutotileFormats(*game);

  groups = readGroups(*game);
  // The engine's own groups follow those of the file and count toward the map's size like any
  // other.
  groups.push_back(std::make_shared<GroupDef>(REGION_ID, "Regions"));
  groups.push_back(std::make_shared<GroupDef>(PLAYER_ID, "Players"));
  groups.push_back(std::make_shared<GroupDef>(TERRAIN_ID, "Terrain"));
  groups.push_back(std::make_shared<GroupDef>(DOODAD_ID, "Doodads"));
  groups.push_back(std::make_shared<GroupDef>(ACTOR_ID, "Actors"));

  groupsCollidesWith.clear();
  collisionGroups = readCollisionGroups(*game);

  // Starting from 0 gives the map at least one row. A largest ID of 6 makes seven rows of seven
  // cells, so that IDs can serve directly as indexes.
  int32_t largest = 0;
  for (const auto& g : groups) largest = std::max(largest, g->ID);
  const auto side = static_cast<std::size_t>(largest) + 1;
  collisionMap.assign(side, std::vector<bool>(side, false));
  // The physics contact filter decides by this map from now on.
  physics::KpContactFilter::setCollisionMap(&collisionMap);

  // Every group is paired with the regions, the region group itself included. This must come
  // before the loop below, which enters these added pairs along with those from the file.
  if (Engine::NO_PHYSICS) {
    for (const auto& g : groups) collisionGroups.push_back(std::make_shared<CollisionGroupDef>(g->ID, REGION_ID));
  }

  for (const auto& pair : collisionGroups) {
    const int32_t g1 = pair->group1;
    const int32_t g2 = pair->group2;
    // The lists per group take each pair, even one with an ID that has no place in the map.
    // Repeated pairs add repeated entries here, while in the map they only set the same cells
    // again.
    auto& with1 = groupsCollidesWith[g1];
    auto& with2 = groupsCollidesWith[g2];
    if (g1 >= 0 && g2 >= 0) {
      if (static_cast<std::size_t>(g1) < side && static_cast<std::size_t>(g2) < side) {
        // Both cells are set, so the order of the IDs in a pair or in a call of collides makes no
        // difference: the pair (1, 3) sets [1][3] and [3][1].
        collisionMap[static_cast<std::size_t>(g1)][static_cast<std::size_t>(g2)] = true;
        collisionMap[static_cast<std::size_t>(g2)][static_cast<std::size_t>(g1)] = true;
      } else {
        KLOG_ERROR("Collision pair (" + std::to_string(g1) + ", " + std::to_string(g2) +
                   ") names a group that does not exist; left out of the collision map");
      }
    }
    with1.push_back(g2);
    with2.push_back(g1);
  }

  gameAttributes = readGameAttributes(*game);
  // Marks the file as used up; another build would stop at the check at the top.
  data->gameMbs = nullptr;
}

// A shape the physics refuses is logged and left out, so its ID is absent from the result and the
// other shapes still load. Of two shapes with the same ID the later one stays.
GameModel::ShapeMap GameModel::readShapes(MbsGame& game) {
  ShapeMap out;
  auto& list = game.getShapes();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsCollisionShape& shape = list.getNextObject();
    const int32_t id = shape.getId();
    std::vector<platform::Point> points = io::ShapeReader::readPoints(shape.getPoints());
    std::vector<KpVec2> vertices;
    vertices.reserve(points.size());
    // A stored point (10, 20) becomes the vertex (31, 62).
    for (const auto& p : points) vertices.emplace_back(p.x * SHAPE_SCALE, p.y * SHAPE_SCALE);
    // Must run before setAsArray, so that the polygon gets its vertices in a consistent winding
    // direction.
    io::ShapeReader::EnsureCorrectVertexDirection(vertices);
    auto polygon = std::make_shared<physics::KpPolygonShape>();
    try {
      polygon->setAsArray(vertices, static_cast<int32_t>(vertices.size()));
    } catch (const std::exception&) {
      KLOG_ERROR("Collision shape " + std::to_string(id) + " of " + std::to_string(vertices.size()) +
                 " points cannot be used by the physics; skipped");
      continue;
    }
    out[id] = std::move(polygon);
  }
  return out;
}

// Keyed by atlas ID; a later atlas with the same ID replaces the earlier one. Members keep the
// order of the file.
GameModel::AtlasMap GameModel::readAtlases(MbsGame& game) {
  AtlasMap out;
  auto& list = game.getAtlases();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsAtlas& atlas = list.getNextObject();
    const int32_t id = atlas.getId();
    std::string name(atlas.getName());
    const bool allScenes = atlas.getAllScenes();
    std::vector<int32_t> members;
    auto& ints = atlas.getMembers();
    for (int32_t k = 0, m = ints.length(); k < m; ++k) members.push_back(ints.readInt());
    out[id] = std::make_shared<Atlas>(id, std::move(name), allScenes, std::move(members));
  }
  return out;
}

// The file keeps each set of corners once and refers to it by index. The result is expanded to one
// entry per flag, with equal flags sharing the same Corners object.
GameModel::AutotileFormatMap GameModel::readAutotileFormats(MbsGame& game) {
  AutotileFormatMap out;
  auto& list = game.getAutotileFormats();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsAutotileFormat& f = list.getNextObject();
    std::string name(f.getName());
    const int32_t id = f.getId();
    const int32_t across = f.getAcross();
    const int32_t down = f.getDown();
    std::vector<std::shared_ptr<scene::Corners>> corners;
    auto& cl = f.getCorners();
    for (int32_t k = 0, m = cl.length(); k < m; ++k) {
      MbsCorners& c = cl.getNextObject();
      auto point = [](MbsPoint& p) { return platform::Point(p.getX(), p.getY()); };
      platform::Point tl = point(c.getTopLeft());
      platform::Point tr = point(c.getTopRight());
      platform::Point bl = point(c.getBottomLeft());
      platform::Point br = point(c.getBottomRight());
      corners.push_back(std::make_shared<scene::Corners>(tl, tr, bl, br));
    }
    std::vector<std::shared_ptr<scene::Corners>> byFlag;
    auto& flags = f.getFlags();
    for (int32_t k = 0, m = flags.length(); k < m; ++k) {
      const int32_t flag = flags.readInt();
      // With three sets of corners, the flags 0, 2, 7 become set 0, set 2 and null. The null keeps
      // later entries at their positions, so users of the format must expect it.
      byFlag.push_back(flag >= 0 && static_cast<std::size_t>(flag) < corners.size()
                           ? corners[static_cast<std::size_t>(flag)]
                           : nullptr);
    }
    out[id] = std::make_shared<scene::AutotileFormat>(std::move(name), id, across, down, std::move(byFlag));
  }
  return out;
}

GameModel::GroupList GameModel::readGroups(MbsGame& game) {
  GroupList out;
  auto& list = game.getGroups();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsCollisionGroup& g = list.getNextObject();
    const int32_t id = g.getId();
    std::string name(g.getName());
    // Bounds the memory of the collision map: at the limit it already has 4096 rows of 4096 cells.
    // Negative IDs pass, but get no row in the map.
    if (id > MAX_GROUP_ID) {
      KLOG_ERROR("Group " + name + " has the ID " + std::to_string(id) + ", above the largest allowed (" +
                 std::to_string(MAX_GROUP_ID) + "); skipped");
      continue;
    }
    out.push_back(std::make_shared<GroupDef>(id, std::move(name)));
  }
  return out;
}

// Pairs are taken over unchecked; build decides which of them fit the map.
GameModel::PairList GameModel::readCollisionGroups(MbsGame& game) {
  PairList out;
  auto& list = game.getCgroups();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsCollisionPair& p = list.getNextObject();
    const int32_t g1 = p.getGroup1();
    const int32_t g2 = p.getGroup2();
    out.push_back(std::make_shared<CollisionGroupDef>(g1, g2));
  }
  return out;
}

platform::MapPtr GameModel::readGameAttributes(MbsGame& game) {
  platform::Value map = io::AttributeValues::readMap(&game.getGameAttributes());
  // Anything but a map yields a new empty one, so gameAttributes is not null after a build.
  return map.isMap() ? map.map() : std::make_shared<platform::ValueMap>();
}

// Hands out a clone, so a caller can set attributes in it while the model keeps the values read
// from the file.
platform::MapPtr GameModel::copyGameAttributes() const {
  if (!gameAttributes) return std::make_shared<platform::ValueMap>();
  return utils::Utils::clone(platform::Value(gameAttributes)).map();
}

void GameModel::loadScenes() {
  Data* data = Data::get();
  if (!data->sceneListMbs) {
    // The scene list is read once per model; a second call keeps the scenes already read.
    KLOG_ERROR("The scene list was already read");
    // Even without a list to read, scenes holds a map afterwards, if only an empty one.
    if (!scenes) scenes.emplace();
    return;
  }
  scenes.emplace();
  MbsDynamic root = data->sceneListMbs->getRoot();
  if (auto list = root.as<MbsList>()) {
    list->setAddress(list->getAddress());
    for (int32_t i = 0, n = list->length(); i < n; ++i) {
      auto* header = dynamic_cast<MbsSceneHeader*>(&list->getNextObject());
      // The first entry that is no scene header ends the reading; scenes read before it are kept.
      if (!header) break;
      const int32_t id = header->getId();
      (*scenes)[id] = std::make_shared<Scene>(id, std::string(header->getName()));
    }
  } else {
    KLOG_ERROR("scenes.mbs holds no scene list");
  }
  // Released even when the file held no scene list, so a later call takes the early return above.
  data->sceneListMbs = nullptr;
}

KETTRIN_REGISTER(GameModel, "com.kettrin.models.GameModel", ::platform::NoBase) {
  // The definitions, as new lists of the model's own objects; a list written by name becomes
  // the model's list, an element of another class stored as none.
  c.property(
      "groups",
      [](const GameModel& m) {
        auto list = std::make_shared<platform::ValueList>();
        for (const auto& g : m.groups) list->push_back(platform::Value(g));
        return platform::Value(list);
      },
      [](GameModel& m, const platform::Value& v) {
        // The new list is built completely before it replaces the old one, and a value that is no
        // list leaves the model without groups. Neither the collision map nor groupsCollidesWith
        // is computed again.
        GroupList defs;
        if (const platform::ListPtr& list = v.list()) {
          for (const auto& item : *list) defs.push_back(platform::ValueConvert<std::shared_ptr<GroupDef>>::from(item));
        }
        m.groups = std::move(defs);
      },
      "list");
  c.property(
      "collisionGroups",
      [](const GameModel& m) {
        auto list = std::make_shared<platform::ValueList>();
        for (const auto& g : m.collisionGroups) list->push_back(platform::Value(g));
        return platform::Value(list);
      },
      [](GameModel& m, const platform::Value& v) {
        // As with the groups, writing the pairs changes only this list; the map that collides and
        // the contact filter use stays as it is.
        PairList pairs;
        if (const platform::ListPtr& list = v.list()) {
          for (const auto& item : *list) {
            pairs.push_back(platform::ValueConvert<std::shared_ptr<CollisionGroupDef>>::from(item));
          }
        }
        m.collisionGroups = std::move(pairs);
      },
      "list");
  c.field("gameAttributes", &GameModel::gameAttributes);
  // Reads the pointer as it stands and gives null before the first build, whereas the method get
  // would build the model.
  c.staticProperty(
      "instance", []() { return platform::Value(GameModel::instance.get()); }, nullptr, "object");
  c.staticProperty(
      "collisionMap",
      []() {
        // An empty map reads as null, the counterpart of the setter, where null empties the map.
        if (GameModel::collisionMap.empty()) return platform::Value();
        auto rows = std::make_shared<platform::ValueList>();
        for (const auto& row : GameModel::collisionMap) {
          auto cells = std::make_shared<platform::ValueList>();
          for (bool b : row) cells->push_back(platform::Value(b));
          rows->push_back(platform::Value(cells));
        }
        return platform::Value(rows);
      },
      // Rows of Booleans; a row that is no list is an empty row, null empties the map.
      [](const platform::Value& v) {
        std::vector<std::vector<bool>> map;
        if (const platform::ListPtr& rows = v.list()) {
          map.reserve(rows->size());
          for (const platform::Value& row : *rows) {
            std::vector<bool>& cells = map.emplace_back();
            if (const platform::ListPtr& l = row.list()) {
              for (const platform::Value& cell : *l) cells.push_back(platform::asBoolean(cell));
            }
          }
        }
        // Assigning moves new rows into the same static vector, so the contact filter's pointer
        // remains good and sees the new map at once.
        GameModel::collisionMap = std::move(map);
      },
      "list");
  c.staticMethod("get", +[]() { return GameModel::get(); });
  c.staticMethod("resetStatics", &GameModel::resetStatics);
}

}  // namespace kettrin::models
