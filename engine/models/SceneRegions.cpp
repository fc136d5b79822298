// Scene: the readers of regions, terrain regions and terrain outlines (wireframes).
#include "engine/Engine.h"
#include "engine/io/ShapeReader.h"
#include "engine/io/mbs/scene/physics/MbsRegion.h"
#include "engine/io/mbs/scene/physics/MbsTerrainRegion.h"
#include "engine/io/mbs/shape/MbsCircle.h"
#include "engine/io/mbs/shape/MbsPolyRegion.h"
#include "engine/io/mbs/shape/MbsWireframe.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/RegionDef.h"
#include "engine/models/scene/TerrainDef.h"
#include "engine/models/scene/Wireframe.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "physics/collision/shapes/KpCircleShape.h"
#include "physics/collision/shapes/KpPolygonShape.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models {

using namespace kettrin::io::mbs;

namespace {

// Writes the points for the log in the form [(x=..., y=...),(x=..., y=...)]; an empty outline
// gives [].
std::string pointsText(const std::vector<platform::Point>& points) {
  std::string s = "[";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) s += ",";
    s += "(x=" + platform::floatToText(points[i].x) + ", y=" + platform::floatToText(points[i].y) + ")";
  }
  return s + "]";
}

}  // namespace

// readRegion returns a definition or throws, so the result is used without a null test. With equal
// IDs the later region stays.
std::shared_ptr<Scene::RegionTable> Scene::readRegions(MbsRecordList<MbsRegion>& list) {
  auto map = std::make_shared<RegionTable>();
  for (std::int32_t i = 0; i < list.length(); ++i) {
    auto def = readRegion(list.getNextObject());
    (*map)[def->ID] = def;
  }
  return map;
}

// shapeList, currW and currH serve as working storage between this method and addPolygonRegion,
// which the decomposer calls back. Reading two regions at the same time on one scene would mix up
// their pieces. The position is passed on as recorded, whereas readTerrainRegion converts it to
// physics units.
std::shared_ptr<scene::RegionDef> Scene::readRegion(MbsRegion& r) {
  const std::int32_t id = r.getId();
  const std::string regionName(r.getName());
  const double x = r.getX();
  const double y = r.getY();
  // Starts empty for this region, otherwise the pieces of the region read before it would be
  // included.
  shapeList = scene::ShapeList{};
  MbsDynamic shape = r.getShape();
  if (auto poly = shape.as<MbsPolyRegion>()) {
    // Has to be set before decompose runs, because addPolygonRegion reads both values during that
    // call.
    currW = poly->getWidth();
    currH = poly->getHeight();
    std::vector<platform::Point> points = io::ShapeReader::readPoints(poly->getPoints());
    // Without physics no shapes are built, so the region gets its size as a rectangle and an empty
    // shape list. With physics it is the other way round: the shapes carry the extent and the
    // rectangle is nullopt.
    if (Engine::NO_PHYSICS) {
      return std::make_shared<scene::RegionDef>(shapeList, id, regionName, x, y, platform::Rectangle(0, 0, currW, currH));
    }
    utils::PolyDecompBayazit decomp(std::move(points));
    // The callback runs once for each piece of the outline and appends a shape, so one region may
    // end up with several.
    decomp.decompose([this](utils::PolyDecompBayazit& piece) { addPolygonRegion(piece); });
    return std::make_shared<scene::RegionDef>(shapeList, id, regionName, x, y, std::nullopt);
  }
  auto circle = shape.as<MbsCircle>();
  // A shape that is neither polygon nor circle is treated as a circle of radius 0.
  const double radius = circle ? circle->getRadius() : 0;
  if (Engine::NO_PHYSICS) {
    // The square around the circle: a radius of 16 gives 32 by 32, in the units of the record and
    // not in physics units.
    return std::make_shared<scene::RegionDef>(shapeList, id, regionName, x, y,
                                              platform::Rectangle(0, 0, 2 * radius, 2 * radius));
  }
  shapeList.push_back(std::make_shared<physics::KpCircleShape>(Engine::toPhysicalUnits(radius)));
  return std::make_shared<scene::RegionDef>(shapeList, id, regionName, x, y, std::nullopt);
}

// Turns one piece into a polygon shape. The width and height passed along are those of the whole
// region, not of the piece.
void Scene::addPolygonRegion(utils::PolyDecompBayazit& piece) {
  KLOG("THE POLY: " + pointsText(piece.outline()));
  KLOG(std::to_string(currW) + ", " + std::to_string(currH));
  io::CreatedShape created = io::ShapeReader::createPolygon("MbsPolyRegion", piece.outline(), currW, currH);
  // The exception is not caught in these readers, so one piece that yields no polygon ends the
  // loading of the whole scene.
  if (!created.polygon) throw platform::Error("Invalid Cast");
  shapeList.push_back(std::shared_ptr<physics::KpShape>(std::move(created.polygon)));
}

// Works as readRegions does: a null result cannot occur, and the later of two equal IDs stays.
std::shared_ptr<Scene::TerrainTable> Scene::readTerrainRegions(MbsRecordList<MbsTerrainRegion>& list) {
  auto map = std::make_shared<TerrainTable>();
  for (std::int32_t i = 0; i < list.length(); ++i) {
    auto def = readTerrainRegion(list.getNextObject());
    (*map)[def->ID] = def;
  }
  return map;
}

// Uses the same working fields as readRegion, so the two must not overlap. It differs in two ways:
// the position is converted to physics units here, and the shapes are built even when NO_PHYSICS
// is set.
std::shared_ptr<scene::TerrainDef> Scene::readTerrainRegion(MbsTerrainRegion& r) {
  const std::int32_t id = r.getId();
  const std::string regionName(r.getName());
  const std::int32_t groupID = r.getGroupID();
  const double x = Engine::toPhysicalUnits(r.getX());
  const double y = Engine::toPhysicalUnits(r.getY());
  const std::int32_t color = r.getColor();
  shapeList = scene::ShapeList{};
  MbsDynamic shape = r.getShape();
  if (auto poly = shape.as<MbsPolyRegion>()) {
    currW = poly->getWidth();
    currH = poly->getHeight();
    utils::PolyDecompBayazit decomp(io::ShapeReader::readPoints(poly->getPoints()));
    decomp.decompose([this](utils::PolyDecompBayazit& piece) { addPolygonTerrain(piece); });
  } else {
    auto circle = shape.as<MbsCircle>();
    const double radius = circle ? circle->getRadius() : 0;
    // As for regions, a record that is no circle either ends up with radius 0.
    shapeList.push_back(std::make_shared<physics::KpCircleShape>(Engine::toPhysicalUnits(radius)));
  }
  return std::make_shared<scene::TerrainDef>(shapeList, id, regionName, x, y, groupID, color);
}

// The steps equal those of addPolygonRegion, so a change to how pieces become shapes belongs in
// both.
void Scene::addPolygonTerrain(utils::PolyDecompBayazit& piece) {
  KLOG("THE POLY: " + pointsText(piece.outline()));
  KLOG(std::to_string(currW) + ", " + std::to_string(currH));
  io::CreatedShape created = io::ShapeReader::createPolygon("MbsPolyRegion", piece.outline(), currW, currH);
  if (!created.polygon) throw platform::Error("Invalid Cast");
  shapeList.push_back(std::shared_ptr<physics::KpShape>(std::move(created.polygon)));
}

// Without physics the result is an empty list, not null, and the records are not read.
std::shared_ptr<Scene::WireframeList> Scene::readWireframes(MbsRecordList<MbsWireframe>& list) {
  auto out = std::make_shared<WireframeList>();
  if (Engine::NO_PHYSICS) return out;
  for (std::int32_t i = 0; i < list.length(); ++i) {
    MbsWireframe& w = list.getNextObject();
    MbsPoint& position = w.getPosition();
    const double px = position.getX();
    const double py = position.getY();
    std::vector<platform::Point> points = io::ShapeReader::readPoints(w.getPoints());
    // No size is passed, unlike for regions; the chain brings its own width and height, which the
    // wireframe takes over below.
    io::CreatedShape created = io::ShapeReader::createPolygon("MbsWireframe", points);
    // An outline that yields no chain gets an empty one, so chain can be dereferenced below and
    // the list keeps one wireframe per record.
    std::shared_ptr<io::EdgeChain> chain = created.chain ? std::shared_ptr<io::EdgeChain>(std::move(created.chain))
                                                         : std::make_shared<io::EdgeChain>();
    out->push_back(std::make_shared<scene::Wireframe>(px, py, chain->width, chain->height, chain));
  }
  return out;
}

}  // namespace kettrin::models
