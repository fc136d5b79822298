#pragma once
#include "platform/display/DisplayObject.h"

namespace platform {

// A display object that can be the target of mouse events.
class InteractiveObject : public DisplayObject {
 public:
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  bool isInteractive() const override { return true; }

 private:
  bool mouseEnabled_ = true;
};

}  // namespace platform
