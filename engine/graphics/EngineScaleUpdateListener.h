#pragma once
// Display objects that re-place or rebuild themselves when the asset scale changes. The
// engine walks its display tree after a scale change and calls updateScale() on each one.

namespace kettrin::graphics {

class EngineScaleUpdateListener {
 public:
  virtual ~EngineScaleUpdateListener() = default;
  virtual void updateScale() = 0;
};

}  // namespace kettrin::graphics
