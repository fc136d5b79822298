#pragma once
// Stretches a window image to any size by nine-slice scaling, for the controls menu: the image
// is cut into a three-by-three grid, the corners keep their size, the edges stretch along
// their edge and the centre both ways. Reached by the message
// "_customBlock_ResizeSceneMenuWindow" (image, width, height) to the scene behaviour
// "Resize Scene Menu Window".
#include <memory>
#include <string>

#include "engine/behavior/SceneScript.h"
#include "platform/runtime/Value.h"

namespace scripts::controls {

class ResizeSceneMenuWindow : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(ResizeSceneMenuWindow, SceneScript)
  // Working storage of the block; whatever the data gives is overwritten by every call.
  platform::ListPtr _ImagePieces;
  kettrin::behavior::Script::Picture _ReturnImage;
  double _PieceWidth = 0;
  double _PieceHeight = 0;

  void init() override {}
  void forwardMessage(const std::string&) override {}

  // A new image of int(width) by int(height) logical pixels holding the window image
  // nine-sliced to that size (a picture value, kept in "Return Image" until the next call);
  // null for a missing image or one too small to cut into three by three pieces.
  platform::Value _customBlock_ResizeSceneMenuWindow(const platform::Value& image, double width, double height);
  // The same on a picture directly.
  kettrin::behavior::Script::Picture resize(const kettrin::behavior::Script::Picture& image, double width,
                                            double height);

 private:
  bool refusalLogged_ = false;
};

}  // namespace scripts::controls
