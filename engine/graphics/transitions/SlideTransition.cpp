/*
 * Moves a still picture of the scene away while the live scene takes its place. start() takes the
 * still picture and starts two tweens of equal length, update() copies their values into the two
 * matrices, and draw() composes both pictures into one bitmap that fills the shape on the
 * transition layer. update() has to run before draw() for a frame to show the newest offsets.
 */
#include "engine/graphics/transitions/SlideTransition.h"

#include "engine/graphics/transitions/TransitionSupport.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat2.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Log.h"

namespace kettrin::graphics::transitions {

SlideTransition::SlideTransition(platform::DisplayObject* spr, platform::DisplayObject* col, double duration,
                                 const std::string& dir)
    : Transition(duration), sceneSpr(spr), sceneCol(col) {
  // The live picture starts one screen away on the side opposite to where the still one goes. For
  // "left" on a 640 wide screen the live one runs from -640 to 0 and the still one from 0 to 640;
  // halfway they are at -320 and 320, still 640 apart.
  const double w = support::screenW(), h = support::screenH();
  if (dir == SLIDE_UP) {
    startY_ = -h;
    ty = h;
  } else if (dir == SLIDE_DOWN) {
    startY_ = h;
    ty = -h;
  } else if (dir == SLIDE_LEFT) {
    startX_ = -w;
    tx = w;
  } else if (dir == SLIDE_RIGHT) {
    startX_ = w;
    tx = -w;
  } else {
    KLOG("Invalid slide direction: " + dir);
    reject();
  }
  newSceneMatrix.tx = startX_;
  newSceneMatrix.ty = startY_;
}

SlideTransition::~SlideTransition() { support::removeFromLayer(rect.get()); }

// Draws sceneCol first so that sceneSpr lies over it; a null object is skipped.
void SlideTransition::drawSceneInto(platform::BitmapData& target) const {
  if (sceneCol) target.draw(*sceneCol);
  if (sceneSpr) target.draw(*sceneSpr);
}

void SlideTransition::start() {
  if (isInvalid()) return;
  active = true;
  // A reused slide starts again from its first placement.
  oldSceneMatrix = platform::Matrix();
  newSceneMatrix = platform::Matrix();
  newSceneMatrix.tx = startX_;
  newSceneMatrix.ty = startY_;
  oldBitmap = support::screenBitmap();
  // Drawn once here and not again during the run, which is what keeps this picture still.
  drawSceneInto(*oldBitmap);
  newBitmap = support::screenBitmap();
  drawBitmap = support::screenBitmap();
  support::removeFromLayer(rect.get());
  rect = std::make_unique<platform::Shape>();
  auto& g = rect->graphics();
  // Shows the still picture in place until the first draw() replaces it with the composed frame.
  g.beginBitmapFill(oldBitmap, platform::Matrix(), true, false);
  g.drawRect(0, 0, support::screenW(), support::screenH());
  g.endFill();
  support::addToLayer(rect.get());
  if (!osm_xy) osm_xy = std::make_unique<utils::motion::TweenFloat2>();
  if (!nsm_xy) nsm_xy = std::make_unique<utils::motion::TweenFloat2>();
  const int ms = tweenMillis();
  osm_xy->tween(oldSceneMatrix.tx, tx, oldSceneMatrix.ty, ty, utils::motion::Easing::linear, ms);
  // One completion callback serves both tweens, since they get the same length in milliseconds.
  nsm_xy->doOnComplete([this] { stop(); });
  nsm_xy->tween(newSceneMatrix.tx, 0, newSceneMatrix.ty, 0, utils::motion::Easing::linear, ms);
}

void SlideTransition::update(double) {
  if (!osm_xy || !nsm_xy) return;
  oldSceneMatrix.tx = osm_xy->value1;
  oldSceneMatrix.ty = osm_xy->value2;
  newSceneMatrix.tx = nsm_xy->value1;
  newSceneMatrix.ty = nsm_xy->value2;
}

void SlideTransition::draw(platform::Graphics*) {
  if (!rect || !newBitmap || !drawBitmap || !oldBitmap) return;
  auto& g = rect->graphics();
  g.clear();
  // The live scene is drawn again for each frame, then both pictures are placed by their matrices.
  drawSceneInto(*newBitmap);
  drawBitmap->draw(*newBitmap, newSceneMatrix);
  drawBitmap->draw(*oldBitmap, oldSceneMatrix);
  g.beginBitmapFill(drawBitmap, platform::Matrix(), true, false);
  g.drawRect(0, 0, support::screenW(), support::screenH());
  g.endFill();
}

// Only the shape is released. The bitmaps and tweens stay, and draw() does nothing while rect is
// null.
void SlideTransition::cleanup() {
  support::removeFromLayer(rect.get());
  rect.reset();
}

}  // namespace kettrin::graphics::transitions
