#include "engine/graphics/BitmapTweenProperties.h"

#include "engine/graphics/BitmapWrapper.h"
#include "engine/utils/motion/TweenManager.h"

namespace kettrin::graphics {

using utils::motion::TweenManager;

BitmapTweenProperties::BitmapTweenProperties(BitmapWrapper* image) : bmp(image) {
  xy.doOnUpdate([this] { onUpdateXY(); });
  angle.doOnUpdate([this] { onUpdateAngle(); });
  alpha.doOnUpdate([this] { onUpdateAlpha(); });
  scaleXY.doOnUpdate([this] { onUpdateScaleXY(); });
}

void BitmapTweenProperties::onUpdateXY() {
  bmp->set_imgX(xy.value1);
  bmp->set_imgY(xy.value2);
}

void BitmapTweenProperties::onUpdateAngle() { bmp->setRotation(angle.value); }

void BitmapTweenProperties::onUpdateAlpha() { bmp->setAlpha(alpha.value); }

void BitmapTweenProperties::onUpdateScaleXY() {
  bmp->setScaleX(scaleXY.value1);
  bmp->setScaleY(scaleXY.value2);
}

void BitmapTweenProperties::pause() {
  xy.paused = true;
  angle.paused = true;
  alpha.paused = true;
  scaleXY.paused = true;
}

void BitmapTweenProperties::unpause() {
  xy.paused = false;
  angle.paused = false;
  alpha.paused = false;
  scaleXY.paused = false;
}

void BitmapTweenProperties::cancel() {
  utils::motion::TweenObject* tweens[] = {&xy, &angle, &alpha, &scaleXY};
  for (auto* t : tweens)
    if (t->active) TweenManager::cancel(t);
}

KETTRIN_REGISTER(BitmapTweenProperties, "com.kettrin.graphics.BitmapTweenProperties", ::platform::NoBase) {
  using platform::Value;
  c.property("xy", [](const BitmapTweenProperties& p) { return Value(&p.xy); }, [](BitmapTweenProperties&, const Value&) {});
  c.property("angle", [](const BitmapTweenProperties& p) { return Value(&p.angle); },
             [](BitmapTweenProperties&, const Value&) {});
  c.property("alpha", [](const BitmapTweenProperties& p) { return Value(&p.alpha); },
             [](BitmapTweenProperties&, const Value&) {});
  c.property("scaleXY", [](const BitmapTweenProperties& p) { return Value(&p.scaleXY); },
             [](BitmapTweenProperties&, const Value&) {});
  c.method("onUpdateXY", &BitmapTweenProperties::onUpdateXY);
  c.method("onUpdateAngle", &BitmapTweenProperties::onUpdateAngle);
  c.method("onUpdateAlpha", &BitmapTweenProperties::onUpdateAlpha);
  c.method("onUpdateScaleXY", &BitmapTweenProperties::onUpdateScaleXY);
  c.method("pause", &BitmapTweenProperties::pause);
  c.method("unpause", &BitmapTweenProperties::unpause);
  c.method("cancel", &BitmapTweenProperties::cancel);
}

}  // namespace kettrin::graphics
