// Script's statics reachable by name that take or give engine objects other than actors:
// scenes, transitions, layers, tiles, backgrounds, pictures, image wrappers and filters. Their
// arguments are converted from values as the direct calls take them; a value of another kind,
// or of a gone object, arrives as null, which each direct call answers as it answers null.
#include "engine/behavior/ScriptTableParts.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/ValueForms.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/utils/motion/EasingFunction.h"
#include "physics/collision/shapes/KpShape.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/events/EventValue.h"
#include "platform/runtime/Log.h"

namespace kettrin::behavior::table {

using platform::Value;

Value dummyVecValue() {
  static const Value box(std::make_shared<VectorValue>(&Script::dummyVec));
  return box;
}

namespace {

// A transition's colour: null stays absent; an Int is read as its 32 bits (0xff000000 given as
// an Int is negative), a Float as the whole number it holds.
std::optional<int64_t> colorArg(const Value& v) {
  if (v.isInt()) return static_cast<int64_t>(static_cast<uint32_t>(v.intValue()));
  if (!v.isNumber()) return std::nullopt;
  double x = v.number();
  if (!std::isfinite(x) || std::fabs(x) > 9.0e15) return std::nullopt;
  return static_cast<int64_t>(x);
}

// A number argument that the direct call gives a default when it is left out.
double numberOr(std::span<const Value> args, std::size_t i, double fallback) {
  const Value& v = argAt(args, i);
  return v.isNull() ? fallback : platform::asNumber(v);
}

// The gravity vector that getGravity gives, as a box over that very vector: with a physics
// world the world's own (a write by name changes the world's gravity), read only while the
// engine that holds it is there; without one dummyVec's one box. The box of the world's vector
// is kept and given again while it is over the same vector of the same engine.
Value gravityValue() {
  physics::KpVec2& v = Script::getGravity();
  if (&v == &Script::dummyVec) return dummyVecValue();
  struct Kept {
    Value box;
    const physics::KpVec2* vector = nullptr;
    platform::ObjectHandle owner;
  };
  static Kept kept;
  const platform::ObjectHandle owner = Script::engine->handle();
  if (kept.vector != &v || kept.owner != owner || kept.box.isNull()) {
    kept = Kept{Value(std::make_shared<VectorValue>(&v, owner)), &v, owner};
  }
  return kept.box;
}

}  // namespace

void describeObjectStatics(platform::ClassBuilder<Script>& c) {
  using graphics::BitmapWrapper;
  using models::scene::layers::RegularLayer;

  // Scenes and transitions: a transition value made here is handed to switchScene as it is.
  c.staticMethod("getScene", &Script::getScene);
  c.staticMethod("switchScene", &Script::switchScene);
  c.staticMethod("reloadCurrentScene", &Script::reloadCurrentScene);
#define KETTRIN_COLORED_TRANSITION(operation) \
  c.staticMethod(#operation, +[](double duration, Value color) { return Script::operation(duration, colorArg(color)); })
  KETTRIN_COLORED_TRANSITION(createFadeOut);
  KETTRIN_COLORED_TRANSITION(createFadeIn);
  KETTRIN_COLORED_TRANSITION(createCircleOut);
  KETTRIN_COLORED_TRANSITION(createCircleIn);
  KETTRIN_COLORED_TRANSITION(createBubblesOut);
  KETTRIN_COLORED_TRANSITION(createBubblesIn);
  KETTRIN_COLORED_TRANSITION(createBlindsOut);
  KETTRIN_COLORED_TRANSITION(createBlindsIn);
  KETTRIN_COLORED_TRANSITION(createRectangleOut);
  KETTRIN_COLORED_TRANSITION(createRectangleIn);
  KETTRIN_COLORED_TRANSITION(createPixelizeOut);
  KETTRIN_COLORED_TRANSITION(createPixelizeIn);
#undef KETTRIN_COLORED_TRANSITION
  c.staticMethod("createCrossfadeTransition", &Script::createCrossfadeTransition);
  c.staticMethod("createSlideTransition", &Script::createSlideTransition);
  c.staticMethod("createSlideUpTransition", &Script::createSlideUpTransition);
  c.staticMethod("createSlideDownTransition", &Script::createSlideDownTransition);
  c.staticMethod("createSlideLeftTransition", &Script::createSlideLeftTransition);
  c.staticMethod("createSlideRightTransition", &Script::createSlideRightTransition);

  // Layers and the drawing layer.
  c.staticMethod("setBlendModeForLayer", &Script::setBlendModeForLayer);
  c.staticMethod("showTileLayer", &Script::showTileLayer);
  c.staticMethod("hideTileLayer", &Script::hideTileLayer);
  c.staticMethod("fadeTileLayerTo", &Script::fadeTileLayerTo);
  c.staticMethod("getTileLayerOpacity", &Script::getTileLayerOpacity);
  c.staticMethod("setDrawingLayer", &Script::setDrawingLayer);

  // Actors on a layer and the world's gravity: the live vector, not a copy.
  c.staticMethod("createRecycledActorOnLayer", &Script::createRecycledActorOnLayer);
  c.staticMethod("getGravity", &gravityValue);

  // Backgrounds.
  c.staticMethod("setScrollSpeedForBackground", &Script::setScrollSpeedForBackground);
  c.staticMethod("setScrollFactorForLayer", &Script::setScrollFactorForLayer);
  c.staticMethod("changeBackground", &Script::changeBackground);
  c.staticMethod("changeBackgroundImage", &Script::changeBackgroundImage);
  c.staticMethod("addBackgroundFromImage", &Script::addBackgroundFromImage);

  // Tiles.
  c.staticMethod("getTileLayerAt", &Script::getTileLayerAt);
  c.staticMethod("setTileAt", &Script::setTileAt);
  c.staticMethod("removeTileAt", &Script::removeTileAt);
  c.staticMethod("createDynamicTile", &Script::createDynamicTile);
  c.staticMethod("getTileAt", &Script::getTileAt);
  c.staticMethod("tileExistsAt", &Script::tileExistsAt);
  c.staticMethod("tileCollisionAt", &Script::tileCollisionAt);
  c.staticMethod("getTileIDAt", &Script::getTileIDAt);
  c.staticMethod("getTileColIDAt", &Script::getTileColIDAt);
  c.staticMethod("getTileDataAt", &Script::getTileDataAt);
  c.staticMethod("getTilesetIDAt", &Script::getTilesetIDAt);
  c.staticMethod("getTileForCollision", &Script::getTileForCollision);
  c.staticMethod("getTileDataForCollision", &Script::getTileDataForCollision);

  // Colour filters.
  c.staticMethod("createGrayscaleFilter", &Script::createGrayscaleFilter);
  c.staticMethod("createSepiaFilter", &Script::createSepiaFilter);
  c.staticMethod("createNegativeFilter", &Script::createNegativeFilter);
  c.staticMethod("createTintFilter", +[](std::span<const Value> args) {
    return Value(Script::createTintFilter(platform::ValueConvert<int32_t>::from(argAt(args, 0)), numberOr(args, 1, 1.0)));
  });
  c.staticMethod("createHueFilter", &Script::createHueFilter);
  c.staticMethod("createSaturationFilter", &Script::createSaturationFilter);
  c.staticMethod("createBrightnessFilter", &Script::createBrightnessFilter);

  // A web request's default handler, given the completion event as a handler by name receives
  // it; anything else is no event and logs nothing.
  c.staticMethod("defaultURLHandler", +[](Value event) {
    if (auto* e = event.as<platform::EventValue>()) Script::defaultURLHandler(*e);
  });

  // Pictures.
  c.staticMethod("newImage", &Script::newImage);
  c.staticMethod("captureScreenshot", &Script::captureScreenshot);
  c.staticMethod("getImageForActor", &Script::getImageForActor);
  c.staticMethod("getExternalImage", &Script::getExternalImage);
  c.staticMethod("loadImageFromURL", +[](std::string url, Value fn) {
    platform::FunctionPtr f = fn.function();
    Script::loadImageFromURL(url, [f](Script::Picture picture) {
      if (!f) return;
      const Value a[] = {Value(std::move(picture))};
      (*f)(a);
    });
  });
  c.staticMethod("getSubImage", &Script::getSubImage);
  c.staticMethod("resizeImage", +[](std::span<const Value> args) {
    const Value& smoothing = argAt(args, 3);
    return Value(Script::resizeImage(platform::ValueConvert<Script::Picture>::from(argAt(args, 0)), numberOr(args, 1, 1.0),
                                     numberOr(args, 2, 1.0),
                                     smoothing.isNull() || platform::ValueConvert<bool>::from(smoothing)));
  });
  c.staticMethod("attachImageToLayer", +[](std::span<const Value> args) {
    Script::attachImageToLayer(argAt(args, 0).as<BitmapWrapper>(), argAt(args, 1).as<models::scene::Layer>(),
                               platform::ValueConvert<int32_t>::from(argAt(args, 2)),
                               platform::ValueConvert<int32_t>::from(argAt(args, 3)),
                               argAt(args, 4).isNull() ? 1 : platform::ValueConvert<int32_t>::from(argAt(args, 4)));
  });
  c.staticMethod("setFilterForImage", &Script::setFilterForImage);
  c.staticMethod("drawImageOnImage", &Script::drawImageOnImage);
  c.staticMethod("drawTextOnImage", &Script::drawTextOnImage);
  c.staticMethod("clearImagePartially", &Script::clearImagePartially);
  c.staticMethod("clearImage", &Script::clearImage);
  c.staticMethod("clearImageUsingMask", &Script::clearImageUsingMask);
  c.staticMethod("retainImageUsingMask", &Script::retainImageUsingMask);
  c.staticMethod("fillImage", &Script::fillImage);
  c.staticMethod("filterImage", &Script::filterImage);
  c.staticMethod("imageSetPixel", &Script::imageSetPixel);
  c.staticMethod("imageGetPixel", &Script::imageGetPixel);
  c.staticMethod("imageSwapColor", &Script::imageSwapColor);
  c.staticMethod("flipImageHorizontal", &Script::flipImageHorizontal);
  c.staticMethod("flipImageVertical", &Script::flipImageVertical);
  c.staticMethod("imageToText", &Script::imageToText);
  c.staticMethod("imageFromText", &Script::imageFromText);
}

}  // namespace kettrin::behavior::table
