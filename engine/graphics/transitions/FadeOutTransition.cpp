/*
 * Covers the screen with a plain shape and tweens its alpha between two stored end values. One
 * start, update and cleanup path serves both fade directions, because the derived class changes
 * nothing but those values. update() carries the tween's value to the shape, and completion calls
 * stop().
 */
#include "engine/graphics/transitions/FadeOutTransition.h"

#include "engine/graphics/transitions/TransitionSupport.h"
#include "engine/utils/motion/Easing.h"
#include "engine/utils/motion/TweenFloat.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

namespace kettrin::graphics::transitions {

FadeOutTransition::FadeOutTransition(double duration, std::optional<int64_t> c)
    : Transition(duration), color(c.value_or(0xff000000)) {
  direction = IN;
}

FadeOutTransition::~FadeOutTransition() { support::removeFromLayer(rect.get()); }

void FadeOutTransition::start() {
  // An invalid transition returns before it is marked active, so no shape or tween is made.
  if (isInvalid()) return;
  active = true;
  support::removeFromLayer(rect.get());
  rect = std::make_unique<platform::Shape>();
  rect->setAlpha(beginAlpha);
  auto& g = rect->graphics();
  // The mask drops the top byte: the default 0xff000000 fills as 0x000000, and opacity comes from
  // the shape's alpha alone.
  g.beginFill(static_cast<uint32_t>(color) & 0xFFFFFF);
  g.drawRect(0, 0, support::screenW() + 4, support::screenH() + 4);
  g.endFill();
  support::addToLayer(rect.get());
  if (!rectAlpha) rectAlpha = std::make_unique<utils::motion::TweenFloat>();
  rectAlpha->doOnComplete([this] { stop(); });
  rectAlpha->tween(beginAlpha, endAlpha, utils::motion::Easing::linear, tweenMillis());
}

void FadeOutTransition::update(double) {
  if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void FadeOutTransition::cleanup() {
  support::removeFromLayer(rect.get());
  rect.reset();
}

// The base constructor runs first, so these assignments replace its 0 and 1 before start() reads
// them.
FadeInTransition::FadeInTransition(double duration, std::optional<int64_t> c) : FadeOutTransition(duration, c) {
  beginAlpha = 1;
  endAlpha = 0;
}

}  // namespace kettrin::graphics::transitions
