#include "engine/graphics/BitmapTweenProperties.h"

#include <array>

#include "engine/graphics/BitmapWrapper.h"
#include "engine/utils/motion/TweenManager.h"

namespace kettrin::graphics {

using utils::motion::TweenManager;

namespace {

// An update callback that calls the tween set's own operation while the set is there: a tween
// given to another set by name may outlive the set that made it.
template <void (BitmapTweenProperties::*onUpdate)()>
utils::motion::TweenObject::Callback boundTo(const BitmapTweenProperties& props) {
  return [self = props.handle()] {
    if (auto* p = dynamic_cast<BitmapTweenProperties*>(self.get())) (p->*onUpdate)();
  };
}

// The four, in the order xy, angle, alpha, scaleXY (null where none is set).
std::array<utils::motion::TweenObject*, 4> tweensOf(BitmapTweenProperties& p) {
  return {p.xy.get(), p.angle.get(), p.alpha.get(), p.scaleXY.get()};
}

}  // namespace

BitmapTweenProperties::BitmapTweenProperties(BitmapWrapper* image)
    : xy(std::make_shared<utils::motion::TweenFloat2>()),
      angle(std::make_shared<utils::motion::TweenFloat>()),
      alpha(std::make_shared<utils::motion::TweenFloat>()),
      scaleXY(std::make_shared<utils::motion::TweenFloat2>()),
      bmp(image) {
  xy->doOnUpdate(boundTo<&BitmapTweenProperties::onUpdateXY>(*this));
  angle->doOnUpdate(boundTo<&BitmapTweenProperties::onUpdateAngle>(*this));
  alpha->doOnUpdate(boundTo<&BitmapTweenProperties::onUpdateAlpha>(*this));
  scaleXY->doOnUpdate(boundTo<&BitmapTweenProperties::onUpdateScaleXY>(*this));
}

void BitmapTweenProperties::onUpdateXY() {
  BitmapWrapper* image = bmp.get();
  if (!image || !xy) return;
  image->set_imgX(xy->value1);
  image->set_imgY(xy->value2);
}

void BitmapTweenProperties::onUpdateAngle() {
  if (BitmapWrapper* image = bmp.get(); image && angle) image->setRotation(angle->value);
}

void BitmapTweenProperties::onUpdateAlpha() {
  if (BitmapWrapper* image = bmp.get(); image && alpha) image->setAlpha(alpha->value);
}

void BitmapTweenProperties::onUpdateScaleXY() {
  BitmapWrapper* image = bmp.get();
  if (!image || !scaleXY) return;
  image->setScaleX(scaleXY->value1);
  image->setScaleY(scaleXY->value2);
}

void BitmapTweenProperties::pause() {
  for (utils::motion::TweenObject* t : tweensOf(*this)) {
    if (t) t->paused = true;
  }
}

void BitmapTweenProperties::unpause() {
  for (utils::motion::TweenObject* t : tweensOf(*this)) {
    if (t) t->paused = false;
  }
}

void BitmapTweenProperties::cancel() {
  for (utils::motion::TweenObject* t : tweensOf(*this)) {
    if (t && t->active) TweenManager::cancel(t);
  }
}

// The four tweens by name are the tween objects themselves; a write stores the tween a value
// holds (converted: anything else stores none). The image by name is a handle that reads as
// null once the image is gone.
KETTRIN_REGISTER(BitmapTweenProperties, "com.kettrin.graphics.BitmapTweenProperties", ::platform::NoBase) {
  // Made by class name for the image given (none: the tweens write nowhere).
  c.factory([](std::span<const platform::Value> args) {
    return std::make_unique<BitmapTweenProperties>(platform::argAt(args, 0).as<BitmapWrapper>());
  });
  c.field("xy", &BitmapTweenProperties::xy);
  c.field("angle", &BitmapTweenProperties::angle);
  c.field("alpha", &BitmapTweenProperties::alpha);
  c.field("scaleXY", &BitmapTweenProperties::scaleXY);
  c.field("bmp", &BitmapTweenProperties::bmp);
  c.method("onUpdateXY", &BitmapTweenProperties::onUpdateXY);
  c.method("onUpdateAngle", &BitmapTweenProperties::onUpdateAngle);
  c.method("onUpdateAlpha", &BitmapTweenProperties::onUpdateAlpha);
  c.method("onUpdateScaleXY", &BitmapTweenProperties::onUpdateScaleXY);
  c.method("pause", &BitmapTweenProperties::pause);
  c.method("unpause", &BitmapTweenProperties::unpause);
  c.method("cancel", &BitmapTweenProperties::cancel);
}

}  // namespace kettrin::graphics
