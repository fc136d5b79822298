/*
 * Shows an image background in one of two ways and steps through its frames. The constructor only
 * finds the model; load then picks either a ScrollingBitmap, which receives the camera position
 * itself, or a plain bitmap, for which the whole layer is moved. The pointer bgChild marks which
 * of the two is on display, and the update and setter methods compare it with the scroller to
 * choose their path. Both objects belong to the layer, so the child is detached before its owner
 * lets go of it.
 */
#include "engine/models/scene/layers/BackgroundLayer.h"

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/models/scene/ResourceLookup.h"
#include "engine/models/scene/ScrollingBitmap.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::models::scene::layers {

using background::ImageBackground;
using background::ScrollingBackground;

BackgroundLayer::BackgroundLayer(std::int32_t ID, std::string layerName, std::int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity, int blendMode, std::int32_t resourceID,
                                 bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID),
      customScroll(customScroll) {
  lookUpModel();
}

BackgroundLayer::~BackgroundLayer() {
  // Runs before the members are destroyed, so the child is still alive here; a child that now has
  // another parent is left there.
  if (bgChild != nullptr && bgChild->parent() == this) removeChild(bgChild);
}

// Clears the old model first, so every failure leaves it null and load then shows nothing. A
// negative ID means no background and is not logged.
void BackgroundLayer::lookUpModel() {
  model = nullptr;
  ownModel_ = nullptr;
  if (resourceID < 0) return;
  Resource* r = findResource(resourceID);
  if (r == nullptr) {
    KLOG_ERROR("Error: resource with id " + std::to_string(resourceID) + " doesn't exist.");
    return;
  }
  model = dynamic_cast<ImageBackground*>(r);
  if (model == nullptr) {
    // A damaged scene naming another kind of resource: shown as a missing background.
    KLOG_ERROR("Background layer " + layerName + ": resource " + std::to_string(resourceID) +
               " is not an image background; ignoring it");
  }
}

void BackgroundLayer::load() {
  if (model == nullptr || !model->img) {
    KLOG("Warning: Could not load a background. Ignoring...");
    return;
  }
  // Made even when a scroller will be shown, so a non-null bitmap does not mean that it is the
  // visible child.
  bitmap = std::make_unique<platform::Bitmap>(model->img, "auto", Config::antialias);
  currIndex = 0;
  currTime = 0;
  frameCount = static_cast<std::int32_t>(model->frames.size());
  isAnimated = frameCount > 1;
  const int sw = platform::toInt(Engine::screenWidth * Engine::SCALE);
  const int sh = platform::toInt(Engine::screenHeight * Engine::SCALE);
  if (model->repeats && !model->repeated) model->drawRepeated(this, sw, sh);

  double px = 0, py = 0;
  // Custom scrolling keeps the layer's own factors, a repeating image uses the model's parallax,
  // and any other image gets factors derived from its size.
  if (customScroll) {
    px = scrollFactorX;
    py = scrollFactorY;
  } else if (model->repeats) {
    px = model->parallaxX;
    py = model->parallaxY;
  } else {
    // The image's far edge meets the screen's far edge when the camera reaches the scene's.
    const int T = sw, M = platform::toInt(Engine::sceneWidth * Engine::SCALE), E = model->img->width();
    // With a screen of 800, an image of 1000 and a scene of 1600, the factor is 1 - 600 / 800 =
    // 0.25. At the camera's furthest x of 800 the layer has moved 200, exactly the image's excess
    // over the screen. The test also keeps M - T above zero; an image outside that range stays at
    // factor 0.
    if (T < E && E < M) px = 1 - static_cast<double>(M - E) / (M - T);
    const int U = sh, N = platform::toInt(Engine::sceneHeight * Engine::SCALE), F = model->img->height();
    if (U < F && F < N) py = 1 - static_cast<double>(N - F) / (N - U);
  }

  // The type is tested before the repeat flag, so a scrolling background gets a scroller even when
  // it does not repeat.
  if (auto* scrolling = dynamic_cast<ScrollingBackground*>(model)) {
    scroller_ = std::make_unique<ScrollingBitmap>(model->img, scrolling->xVelocity, scrolling->yVelocity, px, py,
                                                  resourceID, model->repeats);
    bgChild = scroller_.get();
  } else if (model->repeats) {
    scroller_ = std::make_unique<ScrollingBitmap>(model->img, 0, 0, px, py, resourceID);
    bgChild = scroller_.get();
  } else {
    cacheWidth = model->img->width();
    cacheHeight = model->img->height();
    // The derived factors go into the layer's fields because updatePosition reads them there for a
    // plain bitmap; a scroller was given its own copy.
    scrollFactorX = px;
    scrollFactorY = py;
    bgChild = bitmap.get();
  }
  addChild(bgChild);
}

void BackgroundLayer::updatePosition(double x, double y, double elapsed) {
  if (scroller_ && bgChild == scroller_.get()) {
    scroller_->update(x, y, elapsed);
  } else {
    // The layer moves against the camera: at x = 200 with factor 0.5 it sits at -100.
    setX(-platform::toInt(x * scrollFactorX));
    setY(-platform::toInt(y * scrollFactorY));
  }
  if (isAnimated) updateAnimation(elapsed);
}

// Advances at most one frame per call and drops leftover time. With a duration of 100 and steps of
// 60, the second call reaches 120, changes the frame and restarts from 0. A frame without a
// duration lasts a single call.
void BackgroundLayer::updateAnimation(double elapsed) {
  currTime += elapsed;
  if (model == nullptr) return;
  const double d = currIndex >= 0 && static_cast<std::size_t>(currIndex) < model->durations.size()
                       ? model->durations[static_cast<std::size_t>(currIndex)]
                       : 0;
  if (currTime < d) return;
  currTime = 0;
  ++currIndex;
  if (currIndex >= frameCount) currIndex = 0;
  // frameCount was taken at load, so the index is checked against the present list before it is
  // used.
  if (static_cast<std::size_t>(currIndex) >= model->frames.size()) return;
  if (scroller_ && bgChild == scroller_.get()) {
    // drawRepeated is handed this layer, so the index is kept aside and put back before the frame
    // is picked.
    cacheIndex = currIndex;
    if (model->repeats) {
      model->drawRepeated(this, platform::toInt(Engine::screenWidth * Engine::SCALE),
                          platform::toInt(Engine::screenHeight * Engine::SCALE));
    }
    currIndex = cacheIndex;
    const auto& frame = model->frames[static_cast<std::size_t>(currIndex)];
    scroller_->images[0]->setBitmapData(frame);
    if (model->repeats) {
      // Image 0 is set above; the other eight may be null and need the check.
      for (int i = 1; i < 9; ++i) {
        if (scroller_->images[i]) scroller_->images[i]->setBitmapData(frame);
      }
    }
  } else if (bitmap) {
    bitmap->setBitmapData(model->frames[static_cast<std::size_t>(currIndex)]);
  }
}

void BackgroundLayer::reload(std::int32_t newResourceID) {
  // Detach first: clearing scroller_ destroys the object that bgChild may point to.
  if (bgChild != nullptr && bgChild->parent() == this) removeChild(bgChild);
  bgChild = nullptr;
  scroller_ = nullptr;
  resourceID = newResourceID;
  lookUpModel();
  load();
}

void BackgroundLayer::loadFromImg(std::shared_ptr<platform::BitmapData> img, bool tiled) {
  if (bgChild != nullptr && bgChild->parent() == this) removeChild(bgChild);
  bgChild = nullptr;
  scroller_ = nullptr;
  // The model pointer does not own, so ownModel_ keeps this one alive until the next lookup or
  // script image. Being a ScrollingBackground, it makes load choose the scroller whether tiled is
  // set or not.
  ownModel_ = std::make_shared<ScrollingBackground>(-1, -1, "", std::vector<std::int32_t>{100}, 0, 0, tiled, 0, 0);
  ownModel_->img = img;
  ownModel_->frames = {img};
  model = ownModel_.get();
  load();
}

void BackgroundLayer::setScrollFactor(double x, double y) {
  scrollFactorX = x;
  scrollFactorY = y;
  if (scroller_ && bgChild == scroller_.get()) {
    scroller_->parallaxX = x;
    scroller_->parallaxY = y;
    // Recomputed with the factors: one non-zero axis is enough to turn parallax on, and 0, 0 turns
    // it off.
    scroller_->parallax = x != 0 || y != 0;
  }
}

void BackgroundLayer::setScrollSpeed(double x, double y) {
  // A plain bitmap has no velocity, so the call does nothing for it.
  if (!scroller_ || bgChild != scroller_.get()) return;
  scroller_->xVelocity = x;
  scroller_->yVelocity = y;
  scroller_->scrolling = x != 0 || y != 0;
}

void BackgroundLayer::setImage(std::shared_ptr<platform::BitmapData> img) {
  if (!bitmap) bitmap = std::make_unique<platform::Bitmap>(nullptr, "auto", Config::antialias);
  bitmap->setBitmapData(std::move(img));
  // Restarts the animation at the first frame, counting the model's frames; without a model the
  // layer is not animated.
  currIndex = 0;
  currTime = 0;
  frameCount = model != nullptr ? static_cast<std::int32_t>(model->frames.size()) : 0;
  isAnimated = frameCount > 1;
}

namespace {

platform::Value pictureOf(const platform::Bitmap* bitmap) {
  return bitmap ? platform::Value(bitmap->bitmapData()) : platform::Value();
}

platform::Value childValue(const BackgroundLayer& layer) {
  // Compares with bgChild because the plain bitmap also exists while the scroller is shown.
  if (ScrollingBitmap* scroller = layer.scrollingBitmap(); scroller && layer.bgChild == scroller) {
    return platform::Value(scroller);
  }
  return layer.bgChild != nullptr && layer.bgChild == layer.bitmap.get() ? pictureOf(layer.bitmap.get()) : platform::Value();
}

}  // namespace

KETTRIN_REGISTER(BackgroundLayer, "com.kettrin.models.scene.layers.BackgroundLayer", RegularLayer) {
  c.field("resourceID", &BackgroundLayer::resourceID);
  c.field("customScroll", &BackgroundLayer::customScroll);
  c.field("isAnimated", &BackgroundLayer::isAnimated);
  // The shown child by name: its scrolling bitmap, or the picture of its plain bitmap (as a
  // script image's bitmap is its picture); null before loading. Both stay the layer's own, so
  // they are read only by name.
  c.readOnly("bitmap", [](const BackgroundLayer& l) { return pictureOf(l.bitmap.get()); }, "object");
  c.readOnly("bgChild", [](const BackgroundLayer& l) { return childValue(l); }, "object");
  // By name this yields the same value as bgChild, not the display object pointer that the C++
  // getBitmap returns.
  c.method("getBitmap", [](BackgroundLayer& l, std::span<const platform::Value>) { return childValue(l); });
  c.method("load", &BackgroundLayer::load);
  c.method("reload", &BackgroundLayer::reload);
  c.method("setScrollFactor", &BackgroundLayer::setScrollFactor);
  c.method("setScrollSpeed", &BackgroundLayer::setScrollSpeed);
  c.method("updateAnimation", &BackgroundLayer::updateAnimation);
}

}  // namespace kettrin::models::scene::layers
