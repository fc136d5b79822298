/*
 * Holds an object's placement in two linked forms: the x, y, scale and rotation fields, and the
 * matrix. The field setters rebuild the matrix, while setMatrix stores the matrix as given and
 * reads the fields out of it. Bounds and coordinate queries map through contentToParent and chain
 * it up the parent links to reach other spaces. A process-wide list of plain pointers records
 * which objects want frame events; listenersChanged and the destructor keep it current.
 */
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform {

namespace detail {
// Display objects with "enterFrame" listeners, in the order they started listening; the
// stage sends them the frame event after its own listeners.
std::vector<DisplayObject*>& enterFrameListeners() {
  // Never destroyed: display objects that outlive static destruction still unregister.
  static auto* list = new std::vector<DisplayObject*>();
  return *list;
}
}  // namespace detail

namespace {
const double kPi = 3.14159265358979323846;

// Exact values for the quarter turns, so rotation 90 gives an exact matrix.
void sinCos(double degrees, double& sn, double& cs) {
  if (degrees == 0) {
    sn = 0; cs = 1;
  } else if (degrees == 90) {
    sn = 1; cs = 0;
  } else if (degrees == 180) {
    sn = 0; cs = -1;
  } else if (degrees == -90) {
    sn = -1; cs = 0;
  } else {
    double r = degrees * kPi / 180;
    sn = std::sin(r);
    cs = std::cos(r);
  }
}

// Brings any angle into (-180, 180]: 270 becomes -90, and -180 becomes 180, which is why sinCos
// has no case for -180. An infinite or NaN angle gives 0.
double normalizeDegrees(double d) {
  if (!std::isfinite(d)) return 0;
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d == 0 ? 0 : d;  // no negative zero
}
}  // namespace

// A Transform keeps only a plain pointer, so it acts on the object as it is now and must not
// outlive it.
Matrix Transform::matrix() const { return owner_->matrix(); }
void Transform::setMatrix(const Matrix& m) const { owner_->setMatrix(m); }
Matrix Transform::concatenatedMatrix() const { return owner_->concatenatedMatrix(); }

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
  auto& ef = detail::enterFrameListeners();
  // The list holds plain pointers, so an entry left behind would dangle at the next frame event.
  ef.erase(std::remove(ef.begin(), ef.end(), this), ef.end());
  if (parent_) {
    auto& kids = parent_->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    parent_ = nullptr;
  }
}

void DisplayObject::rebuildMatrix() {
  double sn, cs;
  sinCos(rotation_, sn, cs);
  matrix_ = Matrix(cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, x_, y_);
}

void DisplayObject::setX(double v) { x_ = v; rebuildMatrix(); }
void DisplayObject::setY(double v) { y_ = v; rebuildMatrix(); }
void DisplayObject::setScaleX(double v) { scaleX_ = v; rebuildMatrix(); }
void DisplayObject::setScaleY(double v) { scaleY_ = v; rebuildMatrix(); }
void DisplayObject::setRotation(double degrees) { rotation_ = normalizeDegrees(degrees); rebuildMatrix(); }

void DisplayObject::setMatrix(const Matrix& m) {
  matrix_ = m;
  x_ = m.tx;
  y_ = m.ty;
  // With b at 0 the scale keeps the sign of a. Otherwise it is the length of (a, b), and the angle
  // carries the direction: a = 0, b = 2 reads as scaleX 2, rotation 90.
  scaleX_ = m.b == 0 ? m.a : std::sqrt(m.a * m.a + m.b * m.b);
  scaleY_ = m.c == 0 ? m.d : std::sqrt(m.c * m.c + m.d * m.d);
  // When the sign of a flip sits in scaleX, the angle is read without it: otherwise a
  // mirrored matrix would read as a half turn and rebuild upside down on the next write.
  double deg = scaleX_ < 0 ? std::atan2(-m.b, -m.a) * 180 / kPi : std::atan2(m.b, m.a) * 180 / kPi;
  rotation_ = normalizeDegrees(deg);
}

namespace {
FilterList copyFilters(const FilterList& in) {
  FilterList out;
  out.reserve(in.size());
  for (const auto& f : in) out.push_back(f ? std::make_shared<ColorMatrixFilter>(*f) : nullptr);
  return out;
}
}  // namespace

FilterList DisplayObject::filters() const { return copyFilters(filters_); }
void DisplayObject::setFilters(const FilterList& f) { filters_ = copyFilters(f); }

void DisplayObject::setAlpha(double a) {
  // Tested first because std::clamp passes NaN through.
  if (std::isnan(a)) a = 0;
  alpha_ = std::clamp(a, 0.0, 1.0);
}

double DisplayObject::width() const { return getBoundsInParent().width; }
double DisplayObject::height() const { return getBoundsInParent().height; }

Rectangle DisplayObject::getBoundsInParent() const {
  auto b = contentBounds(true);
  if (!b) return Rectangle();
  return contentToParent().transformRect(*b);
}

void DisplayObject::setWidth(double w) {
  auto b = contentBounds(true);
  if (!b || b->width == 0) return;
  // Measured against the content's own width, before scale and rotation: content 50 wide set to
  // 100 gives scale 2, or -2 when the object is already mirrored.
  double s = w / b->width;
  setScaleX(scaleX_ < 0 ? -s : s);
}

void DisplayObject::setHeight(double h) {
  auto b = contentBounds(true);
  if (!b || b->height == 0) return;
  double s = h / b->height;
  setScaleY(scaleY_ < 0 ? -s : s);
}

std::optional<Rectangle> DisplayObject::contentBounds(bool strokes) const {
  if (scrollRect_) return *scrollRect_;
  return localBounds(strokes);
}

std::optional<Rectangle> DisplayObject::localBounds(bool) const { return std::nullopt; }

Matrix DisplayObject::contentToParent() const {
  if (!scrollRect_) return matrix_;
  // The scroll rectangle's corner moves to the origin before the matrix applies: with a scroll x
  // of 10, content at x = 10 lands at the object's own x.
  Matrix m(1, 0, 0, 1, -scrollRect_->x, -scrollRect_->y);
  m.concat(matrix_);
  return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = contentToParent();
  // Goes outward from the nearest parent; the order matters because matrix products do not
  // commute.
  for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->contentToParent());
  return m;
}

Rectangle DisplayObject::getBounds(const DisplayObject* space) const { return boundsIn(space, true); }
Rectangle DisplayObject::getRect(const DisplayObject* space) const { return boundsIn(space, false); }

Rectangle DisplayObject::boundsIn(const DisplayObject* space, bool strokes) const {
  auto b = localBounds(strokes);
  if (scrollRect_) b = *scrollRect_;
  if (!b) return Rectangle();
  // In its own space the object's matrix and scroll offset are left out. For another space the
  // rectangle goes up to the topmost ancestor, then down through the inverse of that space's
  // matrix.
  Matrix m = space == this ? Matrix() : concatenatedMatrix();
  if (space && space != this) m.concat(space->concatenatedMatrix().inverted());
  return m.transformRect(*b);
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }
Point DisplayObject::globalToLocal(const Point& p) const {
  return concatenatedMatrix().inverted().transformPoint(p);
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

void DisplayObject::listenersChanged(const std::string& type, bool has) {
  if (type != Event::ENTER_FRAME) return;
  auto& ef = detail::enterFrameListeners();
  // Removed before it is added, so an object is listed at most once.
  ef.erase(std::remove(ef.begin(), ef.end(), this), ef.end());
  if (has) ef.push_back(this);
}

}  // namespace platform
