#pragma once
// What every background resource offers: image backgrounds are shown by background layers,
// colour and gradient backgrounds paint the screen behind all layers through draw.
namespace platform {
class Graphics;
}

namespace kettrin::models {

class Background {
 public:
  virtual ~Background() = default;
  virtual void update() = 0;
  virtual void draw(platform::Graphics& g, int x, int y, int width, int height) = 0;
};

}  // namespace kettrin::models
