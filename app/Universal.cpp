/*
 * The root display object fits the game to the window and starts the engine inside it. Reaching
 * the stage triggers initScreen(), which computes the layout, applies it to the root and publishes
 * the results in statics; preloaderComplete() creates the engine afterwards, when those values are
 * ready. The statics are shared by successive roots, so the latest layout overwrites the earlier
 * one. Reload requests travel through `am` to the application layer and are dropped while it is
 * null.
 */
#include "app/Universal.h"


#include "engine/Config.h"
#include "engine/graphics/ScaleMode.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

using kettrin::Config;

// Not owned here; it stays null when there is no window, and initScreen() then sizes the stage
// instead.
platform::Window* Universal::window = nullptr;
double Universal::logicalWidth = 0;
double Universal::logicalHeight = 0;
double Universal::windowWidth = 0;
double Universal::windowHeight = 0;
const Universal::ApplicationClass* Universal::am = nullptr;
Universal::EngineStatics Universal::engineStatics;
std::function<void(Universal&)> Universal::createEngine;

namespace {

// "null" means no list was configured, which differs from "[]", an empty list.
std::string scalesText() {
  if (!Config::scales) return "null";
  std::string out = "[";
  for (size_t i = 0; i < Config::scales->size(); ++i) {
    if (i) out += ",";
    out += (*Config::scales)[i]->toString();
  }
  return out + "]";
}

}  // namespace

Universal::Universal() {
  // The listener object is kept because the same one is needed to remove the registration.
  addedListener_ = platform::makeListener([this](platform::Event& e) { onAdded(e); });
  addEventListener(platform::Event::ADDED_TO_STAGE, addedListener_);
}

Universal::~Universal() = default;

void Universal::onAdded(platform::Event&) {
  // Removed first, so putting the root on the stage again does not repeat this set-up. The mask
  // layer must exist before initScreen(), which draws the bands only if it finds one.
  removeEventListener(platform::Event::ADDED_TO_STAGE, addedListener_);
  maskLayer_ = std::make_unique<platform::Shape>();
  initScreen(Config::startInFullScreen);
}

void Universal::initScreen(bool full) {
  KLOG("initScreen");
  platform::Stage* st = stage();
  if (st) st->setDisplayState(full ? platform::Stage::FULL_SCREEN_INTERACTIVE : platform::Stage::NORMAL);
  // The stage has no logical size or scaling of its own: all scaling is done here.

  ScreenSettings settings = ScreenSettings::fromConfig();
  double fsW = st ? st->fullScreenWidth() : 0, fsH = st ? st->fullScreenHeight() : 0;
  // This first pass knows no real window size and serves to find the size to ask for.
  ScreenLayout asked = ScreenLayout::compute(settings, full, fsW, fsH);

  if (full) {
    // Forgetting the request makes the next return to windowed mode ask for its size again.
    askedWindowSize_.reset();
  } else if (window) {
    // Asked for once while windowed: a window manager that gives another size keeps it, and
    // the picture is laid out for that size.
    const std::pair<int32_t, int32_t> size{asked.resizeWidth, asked.resizeHeight};
    // An empty optional differs from every pair, so the first windowed pass always resizes; later
    // passes do so only if the configured size has changed.
    if (askedWindowSize_ != size) window->resize(size.first, size.second);
    askedWindowSize_ = size;
  } else if (st) {
    // Without a window (headless) the stage takes the size the window would have.
    st->handleResize(asked.resizeWidth, asked.resizeHeight);
  }

  // The picture is laid out for the window as it really is, full screen granted or not.
  std::optional<ScreenSize> drawable;
  if (window) {
    int w = 0, h = 0;
    window->drawableSize(w, h);
    drawable = ScreenSize{static_cast<double>(w), static_cast<double>(h)};
  }
  // Computed a second time, since the window may not have taken the size requested above.
  layout_ = drawable ? ScreenLayout::compute(settings, full, fsW, fsH, drawable) : asked;

  platform::Sprite& root = platform::currentRoot();
  // The container and this root go back to neutral first; the container then stays so, and only
  // this root receives the new scale and position.
  for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(&root), static_cast<platform::DisplayObject*>(this)}) {
    o->setX(0);
    o->setY(0);
    o->setScaleX(1);
    o->setScaleY(1);
  }
  engineStatics.stage = st;

  windowWidth = layout_.windowWidth;
  windowHeight = layout_.windowHeight;
  KLOG("Game Width: " + std::to_string(Config::stageWidth));
  KLOG("Game Height: " + std::to_string(Config::stageHeight));
  KLOG("Game Scale: " + platform::floatToText(Config::gameScale));
  KLOG("Window Width: " + platform::floatToText(windowWidth));
  KLOG("Window Height: " + platform::floatToText(windowHeight));
  KLOG("FullScreen Width: " + platform::floatToText(fsW));
  KLOG("FullScreen Height: " + platform::floatToText(fsH));
  KLOG("Enabled Scales: " + scalesText());
  KLOG("Scale Mode: " + kettrin::graphics::ScaleMode::toString(Config::scaleMode));

  // create() reads this folder right after adding the root, to fill in the preload paths.
  engineStatics.IMG_BASE = layout_.imgBase;
  engineStatics.SCALE = layout_.scale;
  KLOG("Theoretical Scale: " + platform::floatToText(layout_.theoreticalScale));
  KLOG("Asset Scale: " + engineStatics.IMG_BASE);

  setScaleX(layout_.scaleX);
  setScaleY(layout_.scaleY);
  setX(layout_.rootX);
  setY(layout_.rootY);
  logicalWidth = layout_.logicalWidth;
  logicalHeight = layout_.logicalHeight;
  engineStatics.screenScaleX = scaleX();
  engineStatics.screenScaleY = scaleY();

  // The reload-screen reaction can get here before the root has reached the stage, when there is
  // no mask layer.
  if (maskLayer_) {
    platform::Graphics& g = maskLayer_->graphics();
    // Cleared even if no bands follow, so those of an earlier layout disappear.
    g.clear();
    if (!layout_.bands.empty()) {
      // Only the low 24 bits are kept, as the opacity is passed separately: 0xFF102030 becomes
      // 0x102030.
      g.beginFill(st ? (st->color() & 0xFFFFFF) : 0, 1);
      for (const ScreenBand& b : layout_.bands) g.drawRect(b.x, b.y, b.width, b.height);
      g.endFill();
    }
  }

  KLOG("Logical Width: " + platform::floatToText(logicalWidth));
  KLOG("Logical Height: " + platform::floatToText(logicalHeight));
  KLOG("Scale X: " + platform::floatToText(scaleX()));
  KLOG("Scale Y: " + platform::floatToText(scaleY()));
}

void Universal::preloaderComplete() {
  platform::Stage* st = stage();
  if (createEngine) {
    try {
      createEngine(*this);
    } catch (...) {
      // With no stage to report to, the same exception goes on to the caller; otherwise it is
      // reported and the events below are still sent.
      if (!st) throw;
      st->reportUncaughtError(std::current_exception());
    }
  }
  if (!st) return;
  // Sent after the engine is created, so that listeners it has added to the stage receive the
  // current size.
  platform::Event resize(platform::Event::RESIZE, false, false);
  st->dispatchGuarded(*st, resize);
  // Asks the window for its actual state, so a full-screen request that was not granted sends no
  // event.
  if (window && window->fullscreen()) {
    platform::Event fullScreen(platform::Event::FULLSCREEN, false, false);
    st->dispatchGuarded(*st, fullScreen);
  }
}

void Universal::initWindow(platform::Window* w) {
  // The stage is aligned top-left and scales nothing by itself.
  window = w;
}

// The platform's log is one function switched on and off, so there is no earlier function to
// keep: switching it on restores it.
void Universal::setupTracing(bool force) {
  // Forcing wins over release mode; without it, logging is on only outside release mode.
  platform::log::setEnabled(force || !Config::releaseMode);
}

void Universal::reloadGame() {
  if (am && am->reloadGame) am->reloadGame();
}

void Universal::addReloadListener(std::function<void()> listener) {
  // Appends to the application layer's own list, so the listener runs on each later reload; while
  // `am` is null it is discarded.
  if (am && am->reloadListeners) am->reloadListeners().push_back(std::move(listener));
}
