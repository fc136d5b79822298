/*
 * Builds a Sprite and fills it with animations that carry two sets of shapes, both drawn from one
 * list in the record and keyed by shape ID. read makes the sprite first, because readAnimation
 * passes a pointer to it into each animation. readAnimation works out the frame size, then calls
 * readSimpleShapes for the boxes and readShapes for the physics fixtures. A shape that cannot be
 * used is left out alone, and the rest of the animation still loads.
 */
#include "engine/io/SpriteReader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/io/ShapeReader.h"
#include "engine/io/mbs/actortype/MbsSprite.h"
#include "engine/io/mbs/shape/MbsCircle.h"
#include "engine/io/mbs/shape/MbsPolygon.h"
#include "engine/io/mbs/shape/MbsWireframe.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Hitbox.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::io {

using namespace kettrin::io::mbs;
using models::actor::Animation;
using models::actor::FixtureDef;
using models::actor::FixtureDefMap;
using models::actor::HitboxMap;
using models::actor::Sprite;

bool SpriteReader::accepts(std::string_view type) const { return type == MbsSprite::descriptor()->getName(); }

std::shared_ptr<models::Resource> SpriteReader::read(const MbsDynamic& value) {
  auto record = value.as<MbsSprite>();
  if (!record) return nullptr;
  const int32_t defaultAnimation = record->getDefaultAnimation();
  const bool readableImages = record->getReadableImages();
  const int32_t id = record->getId();
  const int32_t atlasID = record->getAtlasID();
  std::string name(record->getName());
  auto sprite = std::make_shared<Sprite>(id, atlasID, std::move(name), defaultAnimation, readableImages);
  auto& list = record->getAnimations();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    auto animation = readAnimation(list.getNextObject(), sprite.get());
    // The key can still be read from animation here: std::move is just a cast, and the pointer is
    // emptied by the assignment after the key is known. A later animation with the same ID
    // replaces the earlier one.
    sprite->animations[animation->animID] = std::move(animation);
  }
  return sprite;
}

std::shared_ptr<Animation> SpriteReader::readAnimation(MbsAnimation& record, Sprite* parent) {
  const int32_t id = record.getId();
  std::string name(record.getName());
  const int32_t width = record.getWidth();
  const int32_t height = record.getHeight();
  const int32_t originX = record.getOriginX();
  const int32_t originY = record.getOriginY();
  const int32_t numFrames = record.getNumFrames();
  const int32_t across = record.getAcross();
  const int32_t down = record.getDown();
  // A frame is one cell of the sheet: width 128 with 4 across gives 32. Dividing as double keeps
  // an across of 0 from being an integer division by zero.
  const int32_t frameWidth = platform::toInt(static_cast<double>(width) / across);
  const int32_t frameHeight = platform::toInt(static_cast<double>(height) / down);
  // Both calls read the same shapes, so a polygon of four points can end up in both maps, while a
  // circle appears among the physics shapes alone.
  auto simpleShapes = readSimpleShapes(record, frameWidth, frameHeight);
  auto physicsShapes = readShapes(record, frameWidth, frameHeight);
  const bool loop = record.getLoop();
  const bool sync = record.getSync();
  std::vector<int32_t> durations;
  auto& stored = record.getDurations();
  for (int32_t i = 0, n = stored.length(); i < n; ++i) {
    // Whole 10 ms steps, rounded down (-5 gives -10).
    durations.push_back(platform::toInt(std::floor(stored.readInt() / 10.0) * 10));
  }
  return std::make_shared<Animation>(id, std::move(name), parent, std::move(simpleShapes), std::move(physicsShapes),
                                     loop, sync, width, height, static_cast<double>(originX),
                                     static_cast<double>(originY), std::move(durations), numFrames, across, down);
}

// The frame size goes unused because the boxes stay in frame pixels, measured from the frame's
// corner; readShapes, in contrast, centres its shapes and converts them to physics units.
std::shared_ptr<HitboxMap> SpriteReader::readSimpleShapes(MbsAnimation& record, int32_t, int32_t) {
  auto out = std::make_shared<HitboxMap>();
  auto& list = record.getShapes();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsAnimShape& s = list.getNextObject();
    const int32_t id = s.getId();
    const int32_t groupID = s.getGroupID();
    // A sensor still gets a box; the Hitbox receives the negated flag.
    const bool sensor = s.getSensor();
    auto polygon = s.getShape().as<MbsPolygon>();
    // Skipped without a log entry, since readShapes goes through the same list and reports the
    // shapes it cannot use.
    if (!polygon) continue;
    std::vector<platform::Point> points = ShapeReader::readPoints(polygon->getPoints());
    if (points.size() != 4) continue;
    // The first point gives the position, while the size comes from the extremes of all four.
    // Corners (8,4), (24,4), (24,20), (8,20) make a box at 8,4 that is 24 - 8 = 16 wide and 20 - 4
    // = 16 high.
    const int32_t x = platform::toInt(points[0].x);
    const int32_t y = platform::toInt(points[0].y);
    // The maxima start at 0, so a box left of or above the origin still reaches to 0.
    int32_t minX = 10000000, minY = 10000000, maxX = 0, maxY = 0;
    for (const auto& p : points) {
      minX = platform::toInt(std::min<double>(minX, p.x));
      minY = platform::toInt(std::min<double>(minY, p.y));
      maxX = platform::toInt(std::max<double>(maxX, p.x));
      maxY = platform::toInt(std::max<double>(maxY, p.y));
    }
    (*out)[id] = std::make_shared<models::collision::Hitbox>(maxX - minX, maxY - minY, x, y, !sensor, groupID);
  }
  return out;
}

std::shared_ptr<FixtureDefMap> SpriteReader::readShapes(MbsAnimation& record, int32_t frameWidth,
                                                        int32_t frameHeight) {
  auto out = std::make_shared<FixtureDefMap>();
  auto& list = record.getShapes();
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsAnimShape& s = list.getNextObject();
    const int32_t id = s.getId();
    const bool sensor = s.getSensor();
    MbsDynamic shapeValue = s.getShape();
    std::shared_ptr<physics::KpShape> shape;
    if (auto circle = shapeValue.as<MbsCircle>()) {
      MbsPoint& position = circle->getPosition();
      // Circles and polygons get the same frame size, so both are laid out around the same centre
      // and keep their places relative to each other.
      shape = ShapeReader::createCircle(circle->getRadius(), position.getX(), position.getY(), frameWidth, frameHeight);
    } else if (auto polygon = shapeValue.as<MbsPolygon>()) {
      // The cast to MbsPolygon can also let a wireframe through, so the record's own type name has
      // to decide.
      const std::string typeName = polygon->getMbsType()->getName();
      if (typeName == MbsWireframe::descriptor()->getName()) {
        // An edge chain is not a fixture shape.
        KLOG_ERROR("Shape " + std::to_string(id) + " of animation " + std::string(record.getName()) +
                   " is a wireframe; skipped");
        continue;
      }
      std::vector<platform::Point> points = ShapeReader::readPoints(polygon->getPoints());
      CreatedShape created = ShapeReader::createPolygon(typeName, points, frameWidth, frameHeight);
      // An outline that the physics refused was already logged in createPolygon, so no second
      // message is written.
      if (!created.polygon) continue;
      shape = std::move(created.polygon);
    } else {
      KLOG_ERROR("Shape " + std::to_string(id) + " of animation " + std::string(record.getName()) +
                 " is neither a circle nor a polygon; skipped");
      continue;
    }
    auto def = std::make_shared<FixtureDef>();
    // From here on the definition is responsible for the shape; the local pointer is given up.
    def->own(std::move(shape));
    def->density = s.getDensity();
    def->friction = s.getFriction();
    def->restitution = s.getRestitution();
    def->isSensor = sensor;
    // GameModel::INHERIT_ID stands for the owning actor's group and is passed on as it is.
    def->groupID = s.getGroupID();
    (*out)[id] = std::move(def);
  }
  return out;
}

}  // namespace kettrin::io
