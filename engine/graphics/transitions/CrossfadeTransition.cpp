/*
 * Draws the old object into a bitmap, fills a screen-sized shape with it and fades that shape from
 * opaque to clear. The tween holds the current alpha, update() copies it to the shape, and the
 * tween's completion calls stop(). start() can run again after cleanup(), as it makes the bitmap
 * and shape anew.
 */
#include "engine/graphics/transitions/CrossfadeTransition.h"

#include "engine/graphics/transitions/TransitionSupport.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace kettrin::graphics::transitions {

CrossfadeTransition::CrossfadeTransition(platform::DisplayObject* img, double duration)
    : Transition(duration), oldImg(img) {}

CrossfadeTransition::~CrossfadeTransition() { support::removeFromLayer(rect.get()); }

void CrossfadeTransition::start() {
  active = true;
  bitmap = support::screenBitmap();
  if (oldImg) bitmap->draw(*oldImg);
  // A restart without a cleanup still has the earlier shape on the layer, so it is detached before
  // the next line destroys it.
  support::removeFromLayer(rect.get());
  rect = std::make_unique<platform::Shape>();
  auto& g = rect->graphics();
  g.beginBitmapFill(bitmap, platform::Matrix(), true, false);
  g.drawRect(0, 0, support::screenW(), support::screenH());
  g.endFill();
  support::addToLayer(rect.get());
  if (!rectAlpha) rectAlpha = std::make_unique<utils::motion::TweenFloat>();
  rectAlpha->doOnComplete([this] { stop(); });
  rectAlpha->tween(1, 0, utils::motion::Easing::linear, tweenMillis());
}

void CrossfadeTransition::update(double) {
  if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void CrossfadeTransition::draw(platform::Graphics*) {}

// The shape leaves the layer before it is destroyed; the tween is kept for the next start.
void CrossfadeTransition::cleanup() {
  bitmap.reset();
  support::removeFromLayer(rect.get());
  rect.reset();
}

}  // namespace kettrin::graphics::transitions
