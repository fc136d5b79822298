#pragma once
// One terrain region of a scene: a solid region that collides like terrain. Unlike a region
// its position is in physics units.
#include <cstdint>
#include <string>

#include "engine/models/scene/ShapeList.h"

namespace kettrin::models::scene {

class TerrainDef {
 public:
  TerrainDef(ShapeList shapes, std::int32_t ID, std::string name, double x, double y, std::int32_t groupID = 0,
             std::int32_t fillColor = 0)
      : x(x), y(y), shapes(std::move(shapes)), ID(ID), name(std::move(name)), groupID(groupID), fillColor(fillColor) {}

  double x;
  double y;
  ShapeList shapes;
  std::int32_t ID;
  std::string name;
  std::int32_t groupID;
  std::int32_t fillColor;
};

}  // namespace kettrin::models::scene
