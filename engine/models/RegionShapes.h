#pragma once
// Sizes and fixtures shared by regions and terrain regions.
#include <memory>

#include "engine/models/Actor.h"

namespace kettrin::models::regionshapes {

// The joined bounding boxes of the shapes (identity transform), in pixels, each side rounded
// half up; false when the list holds no shape.
bool polygonSize(const ShapeList& shapes, double& width, double& height);

// A box of half-extents (w/2, h/2) or a circle of radius w/2 (physics units).
std::shared_ptr<physics::KpShape> resizedShape(bool circle, double w, double h);

// Destroys every fixture of the body.
void clearFixtures(physics::KpBody* body);

}  // namespace kettrin::models::regionshapes
