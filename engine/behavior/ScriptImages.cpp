// The image operations of the scripting interface: making and loading pictures, and showing
// them as script images on actors, the HUD and scene layers, with their order and tweens.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/ScriptShared.h"
#include "engine/graphics/BitmapTweenProperties.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/Actor.h"
#include "engine/models/scene/Layer.h"
#include "engine/utils/Utils.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Stage.h"
#include "platform/net/UrlLoader.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using graphics::BitmapWrapper;
using models::Actor;
using models::scene::Layer;
using platform::BitmapData;

// This rectangle and the point below are scratch values shared by the image methods here and in
// ScriptImagePixels.cpp. Each use sets them just before the call that needs them, so nothing
// should rely on a value left from an earlier call.
platform::Rectangle Script::dummyRect(0, 0, 1, 1);
platform::Point Script::dummyPoint(0, 0);

namespace {

using shared::scaledImageArg;

using shared::isWebAddress;

// A path from a script stays inside the asset root: no absolute path, no "..", no NUL and no
// backslash (which some systems read as a separator).
bool safeAssetPath(const std::string& path) {
  // A leading slash would make the path absolute, and a NUL would end it early wherever it is
  // passed on as a C string.
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos ||
      path.find('\\') != std::string::npos) {
    return false;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    // Compares whole segments between slashes: "a/../b" is refused at its second segment, while
    // "a..b" passes because the dots are only part of a name. The last segment, which has no slash
    // after it, ends at the end of the text.
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  // A drive letter ("C:...") names another root on some systems.
  return !(path.size() >= 2 && path[1] == ':');
}

// The loaders of running web loads; a finished one is dropped at the next load (never from
// inside its own event).
struct WebLoad {
  std::unique_ptr<platform::UrlLoader> loader;
  // Set by the two listeners in loadImageFromURL as their last step, and read by the sweep at the
  // start of that method.
  bool done = false;
};
std::vector<std::unique_ptr<WebLoad>>& webLoads() {
  // The listeners keep the raw address of their WebLoad, so each one sits behind its own pointer:
  // the vector can grow or drop others without moving it.
  static std::vector<std::unique_ptr<WebLoad>> loads;
  return loads;
}

// Takes the image out of the list of the actor or layer it is a child of; an image leaving
// an actor stops following that actor's anchor.
void leaveOwnerList(BitmapWrapper* img) {
  // Only the list entry is removed here, and the image stays a child of its parent. This must
  // therefore run before the caller adds the image elsewhere or removes it, while parent() still
  // names the old owner.
  platform::DisplayObjectContainer* parent = img->parent();
  if (parent == nullptr) return;
  if (auto* actor = dynamic_cast<Actor*>(parent)) {
    std::erase(actor->attachedImages, img);
    // The image holds a pointer to a field inside the actor. Without this reset it would go on
    // following that actor, and the pointer would dangle once the actor was destroyed.
    img->cacheParentAnchor = &utils::Utils::zero;
  } else if (auto* layer = dynamic_cast<Layer*>(parent)) {
    std::erase(layer->attachedImages, img);
  }
}

// The three writes that end every attach.
void place(BitmapWrapper* img, int32_t x, int32_t y) {
  img->set_imgX(x);
  img->set_imgY(y);
  img->set_smoothing(Config::antialias);
}

// Scripts give durations in seconds and the tweens take whole milliseconds, so 0.25 becomes 250.
int32_t milliseconds(double seconds) { return platform::toInt(seconds * 1000); }

}  // namespace

// ---- making and getting pictures ----

Script::Picture Script::newImage(int32_t width, int32_t height) {
  // The size is in logical pixels: with autoscale on and a scale of 2, a request for 100 x 50
  // makes a picture of 200 x 100, fully transparent.
  return std::make_shared<BitmapData>(scaledImageArg(width), scaledImageArg(height), true, 0);
}

Script::Picture Script::captureScreenshot() {
  platform::Stage* stage = Engine::stage;
  if (stage == nullptr) return nullptr;
  // The picture starts opaque white, so parts of the stage where nothing is drawn come out white
  // instead of transparent.
  auto shot = std::make_shared<BitmapData>(stage->stageWidth(), stage->stageHeight(), true, 0xFFFFFFFF);
  shot->draw(*stage, platform::Matrix(), nullptr, platform::BlendMode::NORMAL, nullptr, Config::antialias);
  return shot;
}

Script::Picture Script::getImageForActor(models::Actor* actor) {
  return actor != nullptr ? actor->getCurrentImage() : nullptr;
}

Script::Picture Script::getExternalImage(const std::string& filename) {
  // The name is tested before the folder is put in front of it. Afterwards a leading slash or a
  // drive letter would no longer stand at the start, where the test looks for it.
  if (!safeAssetPath(filename)) {
    KLOG("getExternalImage: refused the path \"" + filename + "\" (it leaves the data folder)");
    return nullptr;
  }
  return platform::Assets::getBitmapData("assets/data/" + filename, false);
}

void Script::loadImageFromURL(const std::string& url, PictureCallback onComplete) {
  std::erase_if(webLoads(), [](const std::unique_ptr<WebLoad>& load) { return load->done; });
  // Wraps the callback so that a missing one is tolerated. The paths below all report through it,
  // with null standing for a failed load.
  auto deliver = [onComplete](Picture picture) {
    if (onComplete) onComplete(std::move(picture));
  };
  if (!isWebAddress(url)) {
    if (!safeAssetPath(url)) {
      KLOG("loadImageFromURL: refused the path \"" + url + "\" (it leaves the asset folder)");
      // The name is refused again by the asset library, so the callback hears null later.
      platform::ImageLoader::load(std::string(), deliver);
      return;
    }
    platform::ImageLoader::load(url, deliver);
    return;
  }
  auto load = std::make_unique<WebLoad>();
  load->loader = std::make_unique<platform::UrlLoader>();
  WebLoad* raw = load.get();
  // The event can arrive after this method has returned, so the listener holds its own copies of
  // url and deliver. raw stays valid because webLoads() keeps the WebLoad until done is set and a
  // later load sweeps it out.
  raw->loader->addEventListener(platform::UrlLoader::COMPLETE, platform::makeListener([raw, deliver, url](platform::Event&) {
    const std::string& body = raw->loader->data();
    Picture picture = BitmapData::decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), url);
    if (!picture) KLOG("loadImageFromURL: " + url + " is not an image");
    deliver(std::move(picture));
    // Only now: a load started by the callback must not drop this loader mid-event.
    raw->done = true;
  }));
  raw->loader->addEventListener(platform::UrlLoader::IO_ERROR, platform::makeListener([raw, deliver](platform::Event&) {
    deliver(nullptr);
    raw->done = true;
  }));
  // The list takes ownership before the request starts. After the move load is empty, so the lines
  // below go through raw.
  webLoads().push_back(std::move(load));
  platform::UrlRequest request;
  request.url = url;
  raw->loader->load(request);
}

Script::Picture Script::getSubImage(const Picture& img, int32_t x, int32_t y, int32_t width, int32_t height) {
  x = scaledImageArg(x);
  y = scaledImageArg(y);
  width = scaledImageArg(width);
  height = scaledImageArg(height);
  // Only the top left corner has to lie inside the picture, and the area may reach past the right
  // or bottom edge. From a picture 100 wide, x = 90 with width 20 copies 10 columns, and the other
  // 10 keep the white that part was filled with.
  if (width > 0 && height > 0 && x >= 0 && y >= 0 && img && x < img->width() && y < img->height()) {
    auto part = std::make_shared<BitmapData>(width, height, true, 0xFFFFFFFF);
    dummyRect = platform::Rectangle(x, y, width, height);
    dummyPoint = platform::Point(0, 0);
    part->copyPixels(*img, dummyRect, dummyPoint);
    return part;
  }
  // A bad area or a missing picture gives a single white pixel and not null, so the result can be
  // used without a test.
  return std::make_shared<BitmapData>(1, 1, true, 0xFFFFFFFF);
}

Script::Picture Script::resizeImage(const Picture& img, double xScale, double yScale, bool smoothing) {
  if (!img) return nullptr;
  // The factors apply to the real size of the picture, so scaledImageArg is not used here: 50 x 20
  // at 1.5 and 1.5 gives 75 x 30. The matrix below must use the same factors for the drawing to
  // fill the new picture.
  auto resized = std::make_shared<BitmapData>(platform::toInt(img->width() * xScale),
                                              platform::toInt(img->height() * yScale), true, 0);
  resized->draw(*img, platform::Matrix(xScale, 0, 0, yScale, 0, 0), nullptr, platform::BlendMode::NORMAL, nullptr,
                smoothing);
  return resized;
}

// ---- showing script images ----

void Script::attachImageToActor(BitmapWrapper* img, Actor* actor, int32_t x, int32_t y, int32_t pos) {
  if (img == nullptr || actor == nullptr) return;
  leaveOwnerList(img);
  actor->addChild(img);
  // addChild puts the image in front of the actor's other children. A pos of 2 moves it behind
  // them, and any other value leaves it in front.
  if (pos == 2) actor->setChildIndex(img, 0);
  // Must come after leaveOwnerList, which points the anchor at zero when the image was already on
  // an actor, even this same one.
  img->cacheParentAnchor = &actor->cacheAnchor;
  place(img, x, y);
  // Attaching again to the same actor does not list the image twice, because leaveOwnerList has
  // already erased the earlier entry.
  actor->attachedImages.push_back(img);
}

void Script::attachImageToHUD(BitmapWrapper* img, int32_t x, int32_t y) {
  if (img == nullptr || engine == nullptr || !engine->hudLayer) return;
  Layer* hud = engine->hudLayer.get();
  leaveOwnerList(img);
  hud->addChild(img);
  hud->attachedImages.push_back(img);
  place(img, x, y);
}

void Script::attachImageToLayer(BitmapWrapper* img, Layer* layer, int32_t x, int32_t y, int32_t pos) {
  if (img == nullptr || layer == nullptr) return;
  leaveOwnerList(img);
  if (pos == 2) {
    layer->addChildAt(img, 0);
  } else {
    layer->addChild(img);
  }
  // leaveOwnerList erases the entry only while this layer is the image's parent. The search covers
  // an image that is still listed here but is no longer a child of the layer.
  if (std::find(layer->attachedImages.begin(), layer->attachedImages.end(), img) == layer->attachedImages.end()) {
    layer->attachedImages.push_back(img);
  }
  place(img, x, y);
}

void Script::removeImage(BitmapWrapper* img) {
  if (img == nullptr || img->parent() == nullptr) return;
  platform::DisplayObjectContainer* parent = img->parent();
  // The list entry goes first: after removeChild the image would have no parent, and
  // leaveOwnerList would return without finding the list.
  leaveOwnerList(img);
  parent->removeChild(img);
}

void Script::setOrderForImage(BitmapWrapper* img, int32_t order) {
  if (img == nullptr || img->parent() == nullptr) return;
  platform::DisplayObjectContainer* parent = img->parent();
  // An order out of range is ignored, not clamped: with 4 children, 0 to 3 are accepted and 4 does
  // nothing.
  if (order >= 0 && order < parent->numChildren()) parent->setChildIndex(img, order);
}

int32_t Script::getOrderForImage(BitmapWrapper* img) {
  // -1 stands for an image that is missing or not attached, since real positions start at 0.
  if (img == nullptr || img->parent() == nullptr) return -1;
  return img->parent()->getChildIndex(img);
}

void Script::bringImageBack(BitmapWrapper* img) {
  if (img == nullptr || img->parent() == nullptr) return;
  const int32_t index = img->parent()->getChildIndex(img);
  // Moves the image one place and does nothing when it is already at the back. bringImageForward
  // has the matching test for the front.
  if (index > 0) img->parent()->setChildIndex(img, index - 1);
}

void Script::bringImageForward(BitmapWrapper* img) {
  if (img == nullptr || img->parent() == nullptr) return;
  const int32_t index = img->parent()->getChildIndex(img);
  if (index + 1 < img->parent()->numChildren()) img->parent()->setChildIndex(img, index + 1);
}

void Script::bringImageToBack(BitmapWrapper* img) {
  if (img == nullptr || img->parent() == nullptr) return;
  img->parent()->setChildIndex(img, 0);
}

void Script::bringImagetoFront(BitmapWrapper* img) {
  if (img == nullptr || img->parent() == nullptr) return;
  // The image itself is among the children counted, so the last position is one less than the
  // count.
  img->parent()->setChildIndex(img, img->parent()->numChildren() - 1);
}

void Script::setXForImage(BitmapWrapper* img, double x) {
  if (img != nullptr) img->set_imgX(x);
}

void Script::setYForImage(BitmapWrapper* img, double y) {
  if (img != nullptr) img->set_imgY(y);
}

void Script::setOriginForImage(BitmapWrapper* img, double x, double y) {
  if (img != nullptr) img->setOrigin(x, y);
}

void Script::setFilterForImage(BitmapWrapper* img, const Filter& filter) {
  if (img == nullptr || !img->img || !filter) return;
  platform::FilterList filters = img->img->filters();
  // The new filter is added to a local list, so the image changes only when that list is set again
  // below. Filters set earlier stay in place ahead of the new one.
  filters.push_back(filter);
  img->img->setFilters(filters);
}

void Script::clearFiltersForImage(BitmapWrapper* img) {
  if (img == nullptr || !img->img) return;
  img->img->setFilters({});
}

// ---- tweens of script images ----

void Script::fadeImageTo(BitmapWrapper* img, double value, double duration, const utils::motion::CurveRef& easing) {
  if (img == nullptr) return;
  // The tween starts from the image's present alpha, so a fade begun during another one continues
  // from the value shown at that moment. The image may have no tween object for this property, in
  // which case nothing happens.
  if (auto& t = img->get_tweenProps().alpha) t->tween(img->alpha(), value, easing, milliseconds(duration));
}

void Script::growImageTo(BitmapWrapper* img, double scaleX, double scaleY, double duration,
                         const utils::motion::CurveRef& easing) {
  if (img == nullptr) return;
  if (auto& t = img->get_tweenProps().scaleXY) t->tween(img->scaleX(), scaleX, img->scaleY(), scaleY, easing, milliseconds(duration));
}

void Script::spinImageTo(BitmapWrapper* img, double angle, double duration, const utils::motion::CurveRef& easing) {
  if (img == nullptr) return;
  if (auto& t = img->get_tweenProps().angle) t->tween(img->rotation(), angle, easing, milliseconds(duration));
}

void Script::spinImageBy(BitmapWrapper* img, double angle, double duration, const utils::motion::CurveRef& easing) {
  if (img == nullptr) return;
  const double r = img->rotation();
  // The target is fixed from the rotation at the time of the call: from 30, a spin by 90 ends at
  // 120. A second call made halfway, at 75, aims for 165 and not 210.
  if (auto& t = img->get_tweenProps().angle) t->tween(r, r + angle, easing, milliseconds(duration));
}

void Script::moveImageTo(BitmapWrapper* img, double x, double y, double duration,
                         const utils::motion::CurveRef& easing) {
  if (img == nullptr) return;
  if (auto& t = img->get_tweenProps().xy) t->tween(img->get_imgX(), x, img->get_imgY(), y, easing, milliseconds(duration));
}

void Script::moveImageBy(BitmapWrapper* img, double x, double y, double duration,
                         const utils::motion::CurveRef& easing) {
  if (img == nullptr) return;
  const double x0 = img->get_imgX();
  const double y0 = img->get_imgY();
  // Both ends are worked out from the position read above, so the move is relative to where the
  // image is now: from x = 40, a move by 10 ends at 50. x and y share one tween, so one duration
  // and one easing cover both.
  if (auto& t = img->get_tweenProps().xy) t->tween(x0, x0 + x, y0, y0 + y, easing, milliseconds(duration));
}

int32_t shared::scaledImageArg(int32_t v) {
  // Turns a logical pixel amount from a script into real pixels, here and in
  // ScriptImagePixels.cpp: 10 at a scale of 1.5 becomes 15. With autoscale off the number is
  // passed on unchanged, and scripts then work in real pixels.
  return Script::imageApiAutoscale ? platform::toInt(static_cast<double>(v) * Engine::SCALE) : v;
}

}  // namespace kettrin::behavior
