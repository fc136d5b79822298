#pragma once
// Vector drawing as a list of commands, which tests read and the renderer tessellates.
//
// A fill covers what is drawn until endFill or the next fill. Each draw… call is a closed
// sub-path; moveTo / lineTo sub-paths close for filling; the fill rule is even-odd. Alphas
// are clamped to [0, 1]; the top byte of a colour is ignored. Negative sizes extend backwards.
// Lines have round caps and joints; thickness 0 is a one-pixel hairline.
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData;

namespace gfx {

struct LineStyle {
  bool hasLine = false;  // false: lineStyle() with no arguments, no line
  double thickness = 0;
  uint32_t color = 0;  // 0xRRGGBB
  double alpha = 1;
  bool operator==(const LineStyle&) const = default;
};
struct SolidFill {
  uint32_t color = 0;  // 0xRRGGBB
  double alpha = 1;
  bool operator==(const SolidFill&) const = default;
};
struct BitmapFill {
  std::shared_ptr<BitmapData> bitmap;
  Matrix matrix;  // bitmap pixels to local space
  bool repeat = true;
  bool smooth = false;
  bool operator==(const BitmapFill&) const = default;
};
struct GradientFill {
  bool linear = true;
  std::vector<uint32_t> colors;  // 0xRRGGBB
  std::vector<double> alphas;    // clamped to [0, 1]
  std::vector<int> ratios;       // 0-255
  Matrix matrix;                 // gradient span (x from -0.5 to 0.5) to local space
  bool operator==(const GradientFill&) const = default;
};
struct EndFill {
  bool operator==(const EndFill&) const = default;
};
struct MoveTo {
  double x, y;
  bool operator==(const MoveTo&) const = default;
};
struct LineTo {
  double x, y;
  bool operator==(const LineTo&) const = default;
};
struct DrawRect {
  double x, y, w, h;
  bool operator==(const DrawRect&) const = default;
};
struct DrawRoundRect {
  double x, y, w, h, ellipseWidth, ellipseHeight;
  bool operator==(const DrawRoundRect&) const = default;
};
struct DrawCircle {
  double x, y, radius;
  bool operator==(const DrawCircle&) const = default;
};

using Command = std::variant<LineStyle, SolidFill, BitmapFill, GradientFill, EndFill, MoveTo, LineTo, DrawRect,
                             DrawRoundRect, DrawCircle>;
using Fill = std::variant<SolidFill, BitmapFill, GradientFill>;

// The commands flattened into polygons: each fill with its even-odd rings, and each stroke
// as a polyline. Circles and rounded corners are cut into segments.
struct FillRegion {
  Fill fill;
  std::vector<std::vector<Point>> rings;
};
struct Stroke {
  LineStyle line;
  std::vector<Point> points;
  bool closed = false;
};
struct Geometry {
  std::vector<FillRegion> fills;
  std::vector<Stroke> strokes;
};

}  // namespace gfx

class Graphics {
 public:
  void lineStyle();  // no line
  void lineStyle(double thickness, uint32_t rgb = 0, double alpha = 1);
  void beginFill(uint32_t rgb, double alpha = 1);
  void beginBitmapFill(std::shared_ptr<BitmapData> bmp, const Matrix& matrix = Matrix(), bool repeat = true,
                       bool smooth = false);
  // Pad spread only. Lists of unequal length are cut to the shortest.
  void beginGradientFill(bool linear, const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                         const std::vector<int>& ratios, const Matrix& matrix = Matrix());
  void endFill();
  void clear();
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void drawRect(double x, double y, double w, double h);
  // eh < 0 (the default) means eh = ew.
  void drawRoundRect(double x, double y, double w, double h, double ew, double eh = -1);
  void drawCircle(double x, double y, double radius);

  const std::vector<gfx::Command>& commands() const { return commands_; }
  bool empty() const { return commands_.empty(); }
  // Changes whenever the commands differ from what they were when it was last read
  // (tessellation caches compare it): a drawing cleared and made again the same keeps it.
  uint64_t version() const;

  // Bounds of what is drawn, with or without the line widths; nothing when nothing is drawn.
  // Worked out again only after the commands change.
  std::optional<Rectangle> bounds(bool strokes) const;
  // The polygons of the drawing; `segmentsPerQuarter` cuts a quarter circle (at least 1).
  gfx::Geometry geometry(int segmentsPerQuarter = 8) const;

 private:
  void push(gfx::Command c);
  std::optional<Rectangle> measure(bool strokes) const;
  std::vector<gfx::Command> commands_;
  // The commands as they stood when the version last moved on, and whether the commands since
  // the last clear are the first of them.
  mutable std::vector<gfx::Command> versioned_;
  mutable uint64_t version_ = 0;
  mutable bool matches_ = true;
  // The bounds without and with the line widths, and the version they were worked out for.
  struct Bounds {
    uint64_t version = UINT64_MAX;
    std::optional<Rectangle> rect;
  };
  mutable Bounds bounds_[2];
};

}  // namespace platform
