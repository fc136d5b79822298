#pragma once
// One terrain outline of a scene: edge shapes in physics units relative to (x, y), which is
// in pixels; width and height are in physics units.
#include <memory>

namespace kettrin::io {
struct EdgeChain;
}

namespace kettrin::models::scene {

class Wireframe {
 public:
  Wireframe(double x, double y, double width, double height, std::shared_ptr<io::EdgeChain> shape)
      : x(x), y(y), shape(std::move(shape)), width(width), height(height) {}

  double x;
  double y;
  // The closed chain of edge shapes (its edges are the outline).
  std::shared_ptr<io::EdgeChain> shape;
  double width;
  double height;
};

}  // namespace kettrin::models::scene
