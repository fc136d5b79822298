#pragma once
// The vector drawing surface the debug renderer draws on (the engine hands it the graphics
// of its debug layer). Coordinates are in pixels; colours are 0xRRGGBB.
#include <cstdint>

namespace physics {

class KpDebugGraphics {
 public:
  virtual ~KpDebugGraphics() = default;
  virtual void clear() = 0;
  virtual void lineStyle(double thickness, uint32_t color, double alpha) = 0;
  virtual void moveTo(double x, double y) = 0;
  virtual void lineTo(double x, double y) = 0;
  virtual void beginFill(uint32_t color, double alpha) = 0;
  virtual void endFill() = 0;
  virtual void drawCircle(double x, double y, double radius) = 0;
};

}  // namespace physics
