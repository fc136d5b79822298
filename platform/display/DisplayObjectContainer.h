#pragma once
// A display object with children; later children draw above. Misuse (a bad index, removing
// a non-child, adding the stage, the container itself or an ancestor) throws.
#include <climits>
#include <vector>

#include "platform/display/InteractiveObject.h"

namespace platform {

class DisplayObjectContainer : public InteractiveObject {
 public:
  DisplayObjectContainer() = default;
  ~DisplayObjectContainer() override;

  // Adding a child takes it from its old parent first. Returns the child.
  DisplayObject* addChild(DisplayObject* child);
  DisplayObject* addChildAt(DisplayObject* child, int index);
  DisplayObject* removeChild(DisplayObject* child);
  DisplayObject* removeChildAt(int index);
  // Removes the children in [begin, end] (end inclusive, clamped to the last child).
  void removeChildren(int begin = 0, int end = INT_MAX);
  DisplayObject* getChildAt(int index) const;
  DisplayObject* getChildByName(const std::string& name) const;
  int getChildIndex(const DisplayObject* child) const;
  void setChildIndex(DisplayObject* child, int index);
  void swapChildren(DisplayObject* a, DisplayObject* b);
  void swapChildrenAt(int i, int j);
  // True for the container itself and everything below it.
  bool contains(const DisplayObject* obj) const;
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<DisplayObject*>& children() const { return children_; }

  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }

  std::optional<Rectangle> localBounds(bool strokes) const override;
  DisplayObjectContainer* asContainer() override { return this; }
  const DisplayObjectContainer* asContainer() const override { return this; }

 protected:
  // The container's own drawing (a Sprite's graphics), before its children.
  virtual std::optional<Rectangle> ownBounds(bool strokes) const { (void)strokes; return std::nullopt; }

 private:
  friend class Stage;
  friend class DisplayObject;
  static void assignStage(DisplayObject* obj, Stage* stage);
  void checkAddable(DisplayObject* child) const;
  // Detaches from the old parent, inserts and sends addedToStage when it reaches the stage.
  void insert(DisplayObject* child, int index);
  void detach(int index, bool notify);

  std::vector<DisplayObject*> children_;
  bool mouseChildren_ = true;
};

}  // namespace platform
