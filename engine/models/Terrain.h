/*
 * Describes level geometry that reports its own region size, in pixels, as its width and height,
 * and can be resized and later returned to its first size.
 */
#pragma once
// A terrain region: a static, solid piece of level geometry made of physics shapes.
#include <cstdint>
#include <memory>

#include "engine/models/Actor.h"

namespace kettrin::models {

class Terrain : public Actor {
 public:
  bool isCircle = false;
  int32_t fillColor = 0;
  // The first shape given at construction; setRegionSize does not replace it.
  std::shared_ptr<physics::KpShape> copy;
  // Set at construction and left alone by setRegionSize, so resetSize can return to it.
  double originalWidth = 0;
  double originalHeight = 0;
  double regionWidth = 0;
  double regionHeight = 0;

  Terrain(Engine* engine, double x, double y, const ShapeList& shapes, int32_t groupID, int32_t fillColor = 0);

  int32_t getFillColor() const { return fillColor; }
  void setRegionSize(double width, double height);
  void setRegionDiameter(double diameter) { setRegionSize(diameter, diameter); }
  void resetSize() { setRegionSize(originalWidth, originalHeight); }

  void follow(Actor* actor) override;
  double getWidth() override { return regionWidth; }
  double getHeight() override { return regionHeight; }
  void setLocation(double x, double y) override;
};

}  // namespace kettrin::models
