#include "engine/graphics/BitmapWrapper.h"

#include "engine/Engine.h"
#include "engine/graphics/BitmapTweenProperties.h"
#include "engine/graphics/GraphicsValue.h"
#include "engine/utils/Utils.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/ColorMatrixFilter.h"

namespace kettrin::graphics {

BitmapWrapper::BitmapWrapper(std::shared_ptr<platform::Bitmap> picture)
    : img(std::move(picture)), cacheParentAnchor(&utils::Utils::zero) {
  addChild(img.get());
}

BitmapWrapper::~BitmapWrapper() = default;

double BitmapWrapper::set_imgX(double value) {
  setX((offsetX + value) * Engine::SCALE - cacheParentAnchor->x);
  imgX_ = value;
  return value;
}

double BitmapWrapper::set_imgY(double value) {
  setY((offsetY + value) * Engine::SCALE - cacheParentAnchor->y);
  imgY_ = value;
  return value;
}

bool BitmapWrapper::set_smoothing(bool value) {
  img->setSmoothing(value);
  return value;
}

void BitmapWrapper::setOrigin(double ox, double oy) {
  const double s = Engine::SCALE;
  setX(x() + (ox - offsetX) * s);
  setY(y() + (oy - offsetY) * s);
  offsetX = ox;
  offsetY = oy;
  img->setX(-(ox * s));
  img->setY(-(oy * s));
}

void BitmapWrapper::updatePosition() {
  setX((imgX_ + offsetX) * Engine::SCALE - cacheParentAnchor->x);
  setY((imgY_ + offsetY) * Engine::SCALE - cacheParentAnchor->y);
}

void BitmapWrapper::updateScale() {
  updatePosition();
  // The picture's inner offset follows its origin at the new scale.
  img->setX(-(offsetX * Engine::SCALE));
  img->setY(-(offsetY * Engine::SCALE));
}

BitmapTweenProperties& BitmapWrapper::get_tweenProps() {
  if (!tweenProps_) tweenProps_ = std::make_shared<BitmapTweenProperties>(this);
  return *tweenProps_;
}

KETTRIN_REGISTER(BitmapWrapper, "com.kettrin.graphics.BitmapWrapper", ::platform::NoBase) {
  using platform::Value;
  using Picture = std::shared_ptr<platform::BitmapData>;
  // Made by class name with the picture to show (none gives an empty wrapper).
  c.factory([](std::span<const Value> args) {
    Picture picture = args.empty() ? nullptr : platform::ValueConvert<Picture>::from(args[0]);
    return std::make_unique<BitmapWrapper>(std::make_shared<platform::Bitmap>(std::move(picture)));
  });
  // The shown image by name is its picture: read, or replaced by another picture.
  c.property(
      "img", [](const BitmapWrapper& w) { return w.img ? Value(w.img->bitmapData()) : Value(); },
      [](BitmapWrapper& w, const Value& v) {
        if (w.img) w.img->setBitmapData(platform::ValueConvert<Picture>::from(v));
      },
      "object");
  c.field("offsetX", &BitmapWrapper::offsetX);
  c.field("offsetY", &BitmapWrapper::offsetY);
  c.property(
      "imgX", [](const BitmapWrapper& w) { return Value(w.get_imgX()); },
      [](BitmapWrapper& w, const Value& v) { w.set_imgX(platform::asNumber(v)); }, "float");
  c.property(
      "imgY", [](const BitmapWrapper& w) { return Value(w.get_imgY()); },
      [](BitmapWrapper& w, const Value& v) { w.set_imgY(platform::asNumber(v)); }, "float");
  c.property(
      "smoothing", [](const BitmapWrapper& w) { return Value(w.get_smoothing()); },
      [](BitmapWrapper& w, const Value& v) { w.set_smoothing(platform::asBoolean(v)); }, "bool");
  // The owner's anchor: read in place, never replaced by name (the point stays its owner's).
  c.readOnly("cacheParentAnchor", [](const BitmapWrapper& w) { return anchorValue(w.cacheParentAnchor); }, "object");
  // Reading makes the tween set; a write stores the set a value holds (anything else: none,
  // and the next read makes a new one).
  c.property(
      "tweenProps",
      [](const BitmapWrapper& w) { return Value(const_cast<BitmapWrapper&>(w).sharedTweenProps()); },
      [](BitmapWrapper& w, const Value& v) {
        w.storeTweenProps(platform::ValueConvert<std::shared_ptr<BitmapTweenProperties>>::from(v));
      },
      "object");
  // The sprite's own place, turn, scale, opacity and filters (a list of filter values; the
  // display list keeps copies, as it does for any filter list given to it); its parent is the
  // display list's, read only by name.
#define KETTRIN_WRAPPER_NUMBER(name, set)                                                           \
  c.property(                                                                                      \
      #name, [](const BitmapWrapper& w) { return Value(w.name()); },                               \
      [](BitmapWrapper& w, const Value& v) { w.set(platform::asNumber(v)); }, "float");
  KETTRIN_WRAPPER_NUMBER(x, setX)
  KETTRIN_WRAPPER_NUMBER(y, setY)
  KETTRIN_WRAPPER_NUMBER(rotation, setRotation)
  KETTRIN_WRAPPER_NUMBER(scaleX, setScaleX)
  KETTRIN_WRAPPER_NUMBER(scaleY, setScaleY)
  KETTRIN_WRAPPER_NUMBER(alpha, setAlpha)
#undef KETTRIN_WRAPPER_NUMBER
  c.property(
      "filters",
      [](const BitmapWrapper& w) {
        Value list = Value::newList();
        for (const auto& f : w.filters()) list.list()->push_back(Value(f));
        return list;
      },
      [](BitmapWrapper& w, const Value& v) {
        platform::FilterList filters;
        if (const platform::ListPtr& list = v.list()) {
          for (const Value& item : *list) {
            if (auto f = platform::ValueConvert<std::shared_ptr<platform::ColorMatrixFilter>>::from(item)) filters.push_back(f);
          }
        }
        w.setFilters(filters);
      },
      "list");
  c.readOnly("parent", [](const BitmapWrapper& w) {
    return Value(dynamic_cast<platform::Object*>(static_cast<platform::DisplayObject*>(w.parent())));
  }, "object");
  c.method("set_smoothing", &BitmapWrapper::set_smoothing);
  c.method("get_smoothing", &BitmapWrapper::get_smoothing);
  c.method("get_tweenProps",
           [](BitmapWrapper& w, std::span<const Value>) { return Value(w.sharedTweenProps()); });
  c.method("set_imgX", &BitmapWrapper::set_imgX);
  c.method("set_imgY", &BitmapWrapper::set_imgY);
  c.method("get_imgX", &BitmapWrapper::get_imgX);
  c.method("get_imgY", &BitmapWrapper::get_imgY);
  c.method("setOrigin", &BitmapWrapper::setOrigin);
  c.method("updatePosition", &BitmapWrapper::updatePosition);
  c.method("updateScale", &BitmapWrapper::updateScale);
}

// The interface's name, registered like the classes that implement it; it has no instances.
namespace {
class EngineScaleUpdateListenerClass : public platform::Reflected {
  KETTRIN_REFLECTED(EngineScaleUpdateListenerClass)
};
}  // namespace

// Its one operation, called by name on any object that implements it (nothing on others).
KETTRIN_REGISTER(EngineScaleUpdateListenerClass, "com.kettrin.graphics.EngineScaleUpdateListener", ::platform::NoBase) {
  c.method("updateScale", [](EngineScaleUpdateListenerClass& o, std::span<const platform::Value>) {
    if (auto* listener = dynamic_cast<EngineScaleUpdateListener*>(static_cast<platform::Reflected*>(&o))) listener->updateScale();
    return platform::Value();
  });
}

}  // namespace kettrin::graphics
