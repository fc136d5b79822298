#pragma once
// One tile of a Tilemap; the map owns it. The rectangle's top-left sits at (x, y), then the
// tile is scaled and rotated (degrees) about that point.
#include "platform/geom/Matrix.h"

namespace platform {

struct Tile {
  int id = 0;
  double x = 0;
  double y = 0;
  double scaleX = 1;
  double scaleY = 1;
  double rotation = 0;
  bool visible = true;

  double alpha() const { return alpha_; }
  // Clamped to [0, 1]; NaN gives 0.
  void setAlpha(double a);
  // Tile space (rectangle pixels from its top-left) to the map's space.
  Matrix matrix() const;

 private:
  double alpha_ = 1;
};

}  // namespace platform
