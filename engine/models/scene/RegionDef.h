#pragma once
// One region of a scene. Its position stays in pixels (top-left corner); its shapes are in
// physics units centred on the middle of the region, and empty without the physics engine,
// which then uses the simple bounds instead.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/models/scene/ShapeList.h"
#include "platform/geom/Rectangle.h"

namespace kettrin::models::scene {

class RegionDef {
 public:
  RegionDef(ShapeList shapes, std::int32_t ID, std::string name, double x, double y,
            std::optional<platform::Rectangle> simpleBounds)
      : x(x), y(y), shapes(std::move(shapes)), ID(ID), name(std::move(name)), simpleBounds(simpleBounds) {}

  double x;
  double y;
  ShapeList shapes;
  std::int32_t ID;
  std::string name;
  std::optional<platform::Rectangle> simpleBounds;
};

}  // namespace kettrin::models::scene
