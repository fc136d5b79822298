#pragma once
// The base of everything on the display list.
//
// Display objects own nothing: a container keeps plain pointers to its children, and a
// destroyed object leaves its parent and orphans its children without sending events.
// Rotation is in degrees in (-180, 180]; the matrix is rebuilt from x, y, scale and rotation
// whenever one of them is written, while a matrix write keeps skew until then.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/ColorMatrixFilter.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
class DisplayObject;

// `transform()` of a display object: matrix get (a copy) and set.
class Transform {
 public:
  explicit Transform(DisplayObject* owner) : owner_(owner) {}
  Matrix matrix() const;
  void setMatrix(const Matrix& m) const;
  // From the object's space to the stage's.
  Matrix concatenatedMatrix() const;

 private:
  DisplayObject* owner_;
};

class DisplayObject : public EventDispatcher {
 public:
  DisplayObject();
  ~DisplayObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  double x() const { return x_; }
  double y() const { return y_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double rotation() const { return rotation_; }
  void setX(double v);
  void setY(double v);
  void setScaleX(double v);
  void setScaleY(double v);
  void setRotation(double degrees);

  Transform transform() { return Transform(this); }
  const Matrix& matrix() const { return matrix_; }
  void setMatrix(const Matrix& m);

  // Clamped to [0, 1]; NaN gives 0.
  double alpha() const { return alpha_; }
  void setAlpha(double a);
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  int blendMode() const { return blendMode_; }
  void setBlendMode(int mode) { blendMode_ = mode; }
  // Copied (each filter too) on read and write.
  FilterList filters() const;
  void setFilters(const FilterList& f);
  // The filters in effect, without a copy (for drawing).
  const FilterList& filterList() const { return filters_; }
  // The shown part of the local space, drawn at the origin.
  const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
  void setScrollRect(const std::optional<Rectangle>& r) { scrollRect_ = r; }
  bool cacheAsBitmap() const { return cacheAsBitmap_; }
  void setCacheAsBitmap(bool v) { cacheAsBitmap_ = v; }

  // Bounds in the parent's space; setting rescales (not when the local size is 0).
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  DisplayObjectContainer* parent() const { return parent_; }
  // The stage while the object is on it, else null.
  Stage* stage() const { return stage_; }

  // Bounds in the space of `space` (null: the stage or the topmost ancestor). getBounds
  // counts strokes, getRect does not.
  Rectangle getBounds(const DisplayObject* space) const;
  Rectangle getRect(const DisplayObject* space) const;
  Point localToGlobal(const Point& p) const;
  Point globalToLocal(const Point& p) const;
  // Maps this object's space (its content, after the scroll offset) to the topmost ancestor.
  Matrix concatenatedMatrix() const;
  // Maps this object's content to its parent's space: the scroll offset, then the matrix.
  Matrix contentToParent() const;

  // Bounds of the object's own content and children in its local space, or nothing.
  virtual std::optional<Rectangle> localBounds(bool strokes) const;

  virtual bool isInteractive() const { return false; }
  virtual DisplayObjectContainer* asContainer() { return nullptr; }
  virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
  // Whether this is the stage: a cheap test for what may be added as a child.
  virtual bool isStage() const { return false; }

 protected:
  EventDispatcher* bubbleParent() const override;
  void listenersChanged(const std::string& type, bool has) override;

 private:
  friend class DisplayObjectContainer;
  friend class Stage;
  void rebuildMatrix();
  // The local bounds, or the scroll rectangle when one is set.
  std::optional<Rectangle> contentBounds(bool strokes) const;
  Rectangle getBoundsInParent() const;
  Rectangle boundsIn(const DisplayObject* space, bool strokes) const;

  std::string name_;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  Matrix matrix_;
  double alpha_ = 1;
  bool visible_ = true;
  int blendMode_ = 10;
  FilterList filters_;
  std::optional<Rectangle> scrollRect_;
  bool cacheAsBitmap_ = false;
  DisplayObjectContainer* parent_ = nullptr;
  Stage* stage_ = nullptr;
};

}  // namespace platform
