/*
 * Records drawing calls as commands and, on request, replays them into polygons and bounding
 * boxes. Drawing methods hand their command to push, which also tracks whether the list still
 * repeats the last versioned drawing. geometry() feeds the commands in order to a fresh Builder,
 * which gathers an open path, a stroke run and the current fill's rings, and flushes them as
 * styles change. bounds() measures that geometry and caches the result against version().
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// NaN becomes 0 because std::clamp would let it through, and a NaN alpha would make a command
// unequal even to itself, so push could not match a repeated drawing.
double clampAlpha(double a) {
  if (std::isnan(a)) return 0;
  return std::clamp(a, 0.0, 1.0);
}

// Builds the polygons while walking the commands.
class Builder {
 public:
  // At least 1, since roundRect divides by seg_ and circle takes a remainder by it.
  explicit Builder(int seg) : seg_(std::max(1, seg)) {}

  // Ends the stroke under the old style and restarts at the pen, while path_ keeps collecting for
  // the fill. Points (0,0), (10,0), a new style, then (10,10) give two strokes that meet at
  // (10,0), but one three-point path.
  void lineStyle(const gfx::LineStyle& l) {
    flushStroke();
    line_ = l;
    if (!path_.empty()) run_.push_back(pen_);
  }
  void fill(std::optional<gfx::Fill> f) {
    // The open path must be flushed while fill_ still holds the old fill; only then is the old
    // region complete.
    flushPath();
    flushRegion();
    fill_ = std::move(f);
  }
  void moveTo(double x, double y) {
    flushPath();
    pen_ = Point(x, y);
  }
  void lineTo(double x, double y) {
    if (path_.empty()) {
      path_.push_back(pen_);
      run_.assign(1, pen_);
    }
    pen_ = Point(x, y);
    path_.push_back(pen_);
    run_.push_back(pen_);
  }
  void closed(std::vector<Point> ring) {
    flushPath();
    if (ring.size() < 2) return;
    pen_ = ring.front();
    // Copied for the fill first, because the stroke then takes the ring by move.
    if (fill_) rings_.push_back(ring);
    if (line_.hasLine) geo_.strokes.push_back({line_, std::move(ring), true});
  }
  void rect(double x, double y, double w, double h) {
    closed({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  }
  void roundRect(double x, double y, double w, double h, double ew, double eh) {
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    // ew and eh are full diameters, halved and limited to half the side: w = 10 with ew = 40 gives
    // rx = 5. A zero or NaN radius falls back to the plain rectangle.
    double rx = std::min(std::fabs(ew) / 2, w / 2), ry = std::min(std::fabs(eh) / 2, h / 2);
    if (!(rx > 0) || !(ry > 0)) {
      rect(x, y, w, h);
      return;
    }
    std::vector<Point> ring;
    // Corner centres clockwise from the top-right (y down), each swept a quarter turn.
    const double cx[4] = {x + w - rx, x + w - rx, x + rx, x + rx};
    const double cy[4] = {y + ry, y + h - ry, y + h - ry, y + ry};
    const double start[4] = {-std::numbers::pi / 2, 0, std::numbers::pi / 2, std::numbers::pi};
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i <= seg_; ++i) {
        double t = start[k] + (std::numbers::pi / 2) * i / seg_;
        ring.emplace_back(cx[k] + rx * std::cos(t), cy[k] + ry * std::sin(t));
      }
    }
    closed(std::move(ring));
  }
  void circle(double x, double y, double r) {
    r = std::fabs(r);
    if (!(r > 0)) return;
    std::vector<Point> ring;
    int n = 4 * seg_;
    for (int i = 0; i < n; ++i) {
      // Exact extremes at the quarter turns keep the bounds exact.
      int q = i % seg_ == 0 ? i / seg_ : -1;
      // With seg_ = 8, i = 16 gives q = 2 and exactly the point (x - r, y).
      static const double qc[4] = {1, 0, -1, 0}, qs[4] = {0, 1, 0, -1};
      double t = 2 * std::numbers::pi * i / n;
      ring.emplace_back(x + r * (q >= 0 ? qc[q] : std::cos(t)), y + r * (q >= 0 ? qs[q] : std::sin(t)));
    }
    closed(std::move(ring));
  }

  gfx::Geometry finish() {
    // The last path has to join rings_ before the region is closed. geo_ is moved out, so a
    // Builder serves for one finish().
    flushPath();
    flushRegion();
    return std::move(geo_);
  }

 private:
  void flushStroke() {
    if (line_.hasLine && run_.size() >= 2) geo_.strokes.push_back({line_, run_, false});
    run_.clear();
  }
  void flushPath() {
    flushStroke();
    if (fill_ && path_.size() >= 3) rings_.push_back(path_);
    path_.clear();
  }
  // Rings drawn under one fill share one region, so the even-odd rule works between them: a small
  // rectangle inside a larger one leaves a hole.
  void flushRegion() {
    if (fill_ && !rings_.empty()) geo_.fills.push_back({*fill_, std::move(rings_)});
    rings_.clear();
  }

  int seg_;
  gfx::Geometry geo_;
  gfx::LineStyle line_;
  std::optional<gfx::Fill> fill_;
  std::vector<std::vector<Point>> rings_;
  std::vector<Point> path_;  // the open sub-path, for filling
  std::vector<Point> run_;   // the open sub-path's points under the current line style
  Point pen_;
};

template <class... T>
struct Overload : T... {
  using T::operator()...;
};
template <class... T>
Overload(T...) -> Overload<T...>;

}  // namespace

// While matches_ is true, commands_ equals the start of versioned_. Each new command is compared
// with the one at its own index; after a mismatch the flag stays false until clear() or version()
// sets it.
void Graphics::push(gfx::Command c) {
  if (matches_ && (commands_.size() >= versioned_.size() || !(versioned_[commands_.size()] == c))) matches_ = false;
  commands_.push_back(std::move(c));
}

uint64_t Graphics::version() const {
  // The lengths must agree too, since a shorter list that matches so far is a different drawing.
  // If a rectangle has version 1, clearing and redrawing it keeps 1, but a read between the two
  // gives 2, and the next read 3.
  if (!matches_ || commands_.size() != versioned_.size()) {
    versioned_ = commands_;
    matches_ = true;
    ++version_;
  }
  return version_;
}

void Graphics::lineStyle() { push(gfx::LineStyle{}); }

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha) {
  if (std::isnan(thickness) || thickness < 0) thickness = 0;
  push(gfx::LineStyle{true, thickness, rgb & 0xFFFFFF, clampAlpha(alpha)});
}

void Graphics::beginFill(uint32_t rgb, double alpha) { push(gfx::SolidFill{rgb & 0xFFFFFF, clampAlpha(alpha)}); }

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bmp, const Matrix& matrix, bool repeat, bool smooth) {
  push(gfx::BitmapFill{std::move(bmp), matrix, repeat, smooth});
}

void Graphics::beginGradientFill(bool linear, const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                                 const std::vector<int>& ratios, const Matrix& matrix) {
  gfx::GradientFill g;
  g.linear = linear;
  g.matrix = matrix;
  std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
  for (std::size_t i = 0; i < n; ++i) {
    g.colors.push_back(colors[i] & 0xFFFFFF);
    g.alphas.push_back(clampAlpha(alphas[i]));
    g.ratios.push_back(std::clamp(ratios[i], 0, 255));
  }
  push(std::move(g));
}

void Graphics::endFill() { push(gfx::EndFill{}); }

void Graphics::clear() {
  commands_.clear();
  // An empty list is the start of any drawing; versioned_ stays, so what follows is compared with
  // the earlier one.
  matches_ = true;
}

void Graphics::moveTo(double x, double y) { push(gfx::MoveTo{x, y}); }
void Graphics::lineTo(double x, double y) { push(gfx::LineTo{x, y}); }
void Graphics::drawRect(double x, double y, double w, double h) { push(gfx::DrawRect{x, y, w, h}); }
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  push(gfx::DrawRoundRect{x, y, w, h, ew, eh < 0 ? ew : eh});
}
void Graphics::drawCircle(double x, double y, double radius) { push(gfx::DrawCircle{x, y, radius}); }

gfx::Geometry Graphics::geometry(int segmentsPerQuarter) const {
  Builder b(segmentsPerQuarter);
  for (const auto& cmd : commands_) {
    std::visit(Overload{
                   [&](const gfx::LineStyle& c) { b.lineStyle(c); },
                   [&](const gfx::SolidFill& c) { b.fill(gfx::Fill(c)); },
                   [&](const gfx::BitmapFill& c) { b.fill(gfx::Fill(c)); },
                   [&](const gfx::GradientFill& c) { b.fill(gfx::Fill(c)); },
                   [&](const gfx::EndFill&) { b.fill(std::nullopt); },
                   [&](const gfx::MoveTo& c) { b.moveTo(c.x, c.y); },
                   [&](const gfx::LineTo& c) { b.lineTo(c.x, c.y); },
                   [&](const gfx::DrawRect& c) { b.rect(c.x, c.y, c.w, c.h); },
                   [&](const gfx::DrawRoundRect& c) {
                     b.roundRect(c.x, c.y, c.w, c.h, c.ellipseWidth, c.ellipseHeight);
                   },
                   [&](const gfx::DrawCircle& c) { b.circle(c.x, c.y, c.radius); },
               },
               cmd);
  }
  return b.finish();
}

std::optional<Rectangle> Graphics::bounds(bool strokes) const {
  Bounds& cached = bounds_[strokes ? 1 : 0];
  const uint64_t now = version();
  if (cached.version != now) {
    cached.rect = measure(strokes);
    cached.version = now;
  }
  return cached.rect;
}

std::optional<Rectangle> Graphics::measure(bool strokes) const {
  if (commands_.empty()) return std::nullopt;
  // One segment per quarter is enough: circles keep their four extreme points, and rounded corners
  // begin and end on the sides. A filled circle at (50, 50) with radius 10 measures (40, 40, 20,
  // 20).
  gfx::Geometry g = geometry(1);
  bool any = false;
  double l = 0, t = 0, r = 0, bt = 0;
  auto add = [&](const Point& p, double pad) {
    if (!any) {
      l = p.x - pad; t = p.y - pad; r = p.x + pad; bt = p.y + pad;
      any = true;
      return;
    }
    l = std::min(l, p.x - pad);
    t = std::min(t, p.y - pad);
    r = std::max(r, p.x + pad);
    bt = std::max(bt, p.y + pad);
  };
  for (const auto& f : g.fills) {
    for (const auto& ring : f.rings) {
      for (const Point& p : ring) add(p, 0);
    }
  }
  for (const auto& s : g.strokes) {
    double pad = strokes ? s.line.thickness / 2 : 0;
    for (const Point& p : s.points) add(p, pad);
  }
  // A list of commands may still draw nothing, such as a lone moveTo or a shape with neither fill
  // nor line.
  if (!any) return std::nullopt;
  return Rectangle(l, t, r - l, bt - t);
}

}  // namespace platform
