#include "engine/graphics/G.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/behavior/ValueForms.h"
#include "engine/graphics/GraphicsValue.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Actor.h"
#include "engine/models/Font.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::graphics {

std::unordered_map<std::string, TemporaryImage> G::drawnStringCache;
std::vector<std::string> G::drawnStringCacheKeys;

namespace {
constexpr int32_t kTextLifetime = 5;

uint32_t rgb(int32_t color) { return static_cast<uint32_t>(color) & 0xFFFFFF; }

// The actor's top-left corner in logical units.
void actorCorner(const models::Actor& a, double& left, double& top) {
  if (a.smoothMove) {
    left = a.drawX - std::floor(a.cacheWidth * 0.5) - a.currOffset.x;
    top = a.drawY - std::floor(a.cacheHeight * 0.5) - a.currOffset.y;
  } else {
    left = a.colX;
    top = a.colY;
  }
}
}  // namespace

G::G() : scaleX(Engine::SCALE), scaleY(Engine::SCALE) {
  ownDefaultFont_ = std::make_unique<models::Font>(-1, 0, "", true);
  // The context's own default font belongs to no atlas that the registry loads, so it loads now.
  ownDefaultFont_->loadGraphics();
  defaultFont = ownDefaultFont_.get();
  font = defaultFont;
}

G::~G() = default;

void G::resetGraphicsSettings() {
  alpha = 1;
  strokeSize = 0;
  fillColor = 0;
  strokeColor = 0;
  font = defaultFont;
}

void G::setFont(models::Font* f) {
  if (f && f != font) font = f;
}

void G::resetFont() {
  font = defaultFont;
  if (defaultFont && defaultFont->fontScale != Engine::SCALE) defaultFont->fontScale = Engine::SCALE;
}

// Drawing for an actor of the scrolling scene (or with no actor set) takes the camera off.
static bool cameraShifted(const G& g) { return g.drawActor && (!g.actor || !g.actor->isHUD); }

void G::startGraphics() {
  if (cameraShifted(*this)) {
    x -= Engine::cameraX;
    y -= Engine::cameraY;
  }
  if (!graphics) return;
  if (strokeSize != 0) {
    graphics->lineStyle(strokeSize, rgb(strokeColor), alpha);
  } else {
    graphics->lineStyle();
  }
}

void G::endGraphics() {
  if (cameraShifted(*this)) {
    x += Engine::cameraX;
    y += Engine::cameraY;
  }
  if (graphics) graphics->lineStyle();
}

void G::translate(double dx, double dy) {
  x += dx * scaleX;
  y += dy * scaleY;
}

void G::moveTo(double px, double py) {
  if (!drawActor) {
    x = px * scaleX;
    y = py * scaleY;
    return;
  }
  if (actor) translateToActor(actor);
  x += px * scaleX;
  y += py * scaleY;
}

void G::translateToScreen() {
  drawActor = false;
  actor = nullptr;
  x = 0;
  y = 0;
}

void G::translateToActor(models::Actor* a) {
  drawActor = true;
  actor = a;
  double left = 0, top = 0;
  if (a) actorCorner(*a, left, top);
  x = left * scaleX;
  y = top * scaleY;
}

namespace {

// The key of a drawn text in the cache, written into `out`: text, font, alpha, letter spacing
// and the scale, joined by ':'.
void writeCacheKey(std::string& out, const std::string& text, const models::Font* f, double a) {
  out.assign(text);
  out += ':';
  out += std::to_string(f ? f->ID : 0);
  out += ':';
  out += platform::floatToText(a);
  out += ':';
  out += std::to_string(f ? f->letterSpacing : 0);
  out += ':';
  out += platform::floatToText(Engine::SCALE);
}

}  // namespace

std::string G::getCacheKey(const std::string& text, const models::Font* f, double a) const {
  std::string key;
  writeCacheKey(key, text, f, a);
  return key;
}

void G::drawString(const std::string& text, double px, double py) {
  if (!font) {
    font = defaultFont;
    // A context made by name, or whose default font was written null, has no font to draw with.
    if (!font) return;
    if (font->fontScale != Engine::SCALE) font->fontScale = Engine::SCALE;
  }
  const bool shifted = cameraShifted(*this);
  const double X = (shifted ? x - Engine::cameraX : x) + px * scaleX;
  const double Y = (shifted ? y - Engine::cameraY : y) + py * scaleY;
  mtx.identity();
  mtx.translate(X, Y);
  // The key as getCacheKey makes it, in a string kept from call to call (a text drawn every
  // frame then allocates nothing).
  static std::string key;
  writeCacheKey(key, text, font, alpha);
  std::shared_ptr<platform::BitmapData> image;
  auto it = drawnStringCache.find(key);
  if (it != drawnStringCache.end()) {
    it->second.lifetime = kTextLifetime;
    image = it->second.img;
  } else {
    const auto& f = font->font;
    if (!f) return;
    const int32_t w = f->getTextWidth(text, font->letterSpacing, font->fontScale);
    const int32_t h = platform::toInt(f->getFontHeight() * font->fontScale);
    if (w < 1 || h < 1) return;
    image = std::make_shared<platform::BitmapData>(w, h, true, 0);
    f->renderToImg(*image, text, 0, alpha, 0, 0, font->letterSpacing, font->fontScale, false);
    drawnStringCache[key] = TemporaryImage{kTextLifetime, image};
    drawnStringCacheKeys.push_back(key);
  }
  if (!graphics) return;
  graphics->beginBitmapFill(image, mtx, false, Config::antialias);
  graphics->drawRect(X, Y, image->width(), image->height());
  graphics->endFill();
}

void G::drawLine(double x1, double y1, double x2, double y2) {
  startGraphics();
  if (graphics) {
    graphics->moveTo(x + x1 * scaleX, y + y1 * scaleY);
    graphics->lineTo(x + x2 * scaleX, y + y2 * scaleY);
  }
  endGraphics();
}

void G::fillPixel(double px, double py) {
  startGraphics();
  if (graphics) {
    graphics->lineStyle();
    graphics->beginFill(rgb(fillColor), alpha);
    const double side = platform::toInt(Engine::SCALE);
    graphics->drawRect(x + platform::toInt(px * Engine::SCALE), y + platform::toInt(py * Engine::SCALE), side, side);
    graphics->endFill();
  }
  endGraphics();
}

void G::drawRect(double px, double py, double w, double h) {
  startGraphics();
  if (graphics) graphics->drawRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY);
  endGraphics();
}

void G::fillRect(double px, double py, double w, double h) {
  startGraphics();
  if (graphics) {
    graphics->beginFill(rgb(fillColor), alpha);
    graphics->drawRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY);
    graphics->endFill();
  }
  endGraphics();
}

void G::drawRoundRect(double px, double py, double w, double h, double corner) {
  startGraphics();
  if (graphics) graphics->drawRoundRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY, corner, corner);
  endGraphics();
}

void G::fillRoundRect(double px, double py, double w, double h, double corner) {
  startGraphics();
  if (graphics) {
    graphics->beginFill(rgb(fillColor), alpha);
    graphics->drawRoundRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY, corner, corner);
    graphics->endFill();
  }
  endGraphics();
}

void G::drawCircle(double px, double py, double r) {
  startGraphics();
  if (graphics) graphics->drawCircle(x + px * scaleX, y + py * scaleY, r * scaleX);
  endGraphics();
}

void G::fillCircle(double px, double py, double r) {
  startGraphics();
  if (graphics) {
    graphics->beginFill(rgb(fillColor), alpha);
    graphics->drawCircle(x + px * scaleX, y + py * scaleY, r * scaleX);
    graphics->endFill();
  }
  endGraphics();
}

void G::beginFillPolygon() {
  drawPoly = false;
  startGraphics();
  polygonShifted_ = true;
  if (graphics) graphics->moveTo(x, y);
  pointCounter = 0;
}

void G::beginDrawPolygon() {
  drawPoly = true;
  startGraphics();
  polygonShifted_ = true;
  if (graphics) graphics->moveTo(x, y);
  pointCounter = 0;
}

void G::addPointToPolygon(double px, double py) {
  const double ca = px * scaleX;
  const double cb = py * scaleY;
  if (pointCounter == 0) {
    firstX = ca;
    firstY = cb;
    if (graphics) graphics->moveTo(x + ca, y + cb);
    if (!drawPoly && graphics) graphics->beginFill(rgb(fillColor), alpha);
  }
  // The counter is written by name: Int arithmetic wraps.
  pointCounter = platform::wrap32(int64_t{pointCounter} + 1);
  if (graphics) graphics->lineTo(x + ca, y + cb);
}

void G::endDrawingPolygon() {
  // Only a polygon that was begun is ended, so its camera shift is undone exactly once.
  if (!polygonShifted_) return;
  if (pointCounter >= 2) {
    if (graphics) graphics->lineTo(x + firstX, y + firstY);
    if (!drawPoly && graphics) graphics->endFill();
  } else if (pointCounter == 1 && !drawPoly && graphics) {
    // A fill begun by a lone first point is closed without drawing anything more.
    graphics->endFill();
  }
  polygonShifted_ = false;
  endGraphics();
}

void G::drawImage(const std::shared_ptr<platform::BitmapData>& source, double px, double py, double angle,
                  const platform::Matrix* /*matrix*/) {
  if (!source || !graphics) return;
  const bool shifted = cameraShifted(*this);
  point.x = (shifted ? x - Engine::cameraX : x) + px * scaleX;
  point.y = (shifted ? y - Engine::cameraY : y) + py * scaleY;
  std::shared_ptr<platform::BitmapData> image = source;
  const int w = source->width();
  const int h = source->height();
  if (alpha != 1) {
    rect2 = platform::Rectangle(0, 0, w, h);
    point2 = platform::Point(0, 0);
    const auto alphaFill = static_cast<uint32_t>(toARGB(0, platform::toInt(alpha * 255)));
    platform::BitmapData alphaImage(w, h, true, alphaFill);
    auto copy = std::make_shared<platform::BitmapData>(w, h, true, 0);
    copy->copyPixels(*source, rect2, point2, &alphaImage, platform::Point(), true);
    image = copy;
  }
  mtx.identity();
  if (angle == 0) {
    mtx.translate(point.x, point.y);
    graphics->beginBitmapFill(image, mtx);
    graphics->drawRect(point.x, point.y, w, h);
    graphics->endFill();
    return;
  }
  // A transparent border keeps the clamped edge pixels of the fill transparent around the
  // turned image; the image itself stays rotated about `point`.
  auto padded = std::make_shared<platform::BitmapData>(w + 2, h + 2, true, 0);
  padded->copyPixels(*image, image->rect(), platform::Point(1, 1));
  mtx.translate(-1, -1);
  mtx.rotate(angle);
  mtx.translate(point.x, point.y);
  const double side = platform::toInt(std::sqrt(double(w + 2) * (w + 2) + double(h + 2) * (h + 2)));
  // The square is centred on the turned image's centre, so it covers the whole image.
  const double cx = point.x + (w * 0.5) * std::cos(angle) - (h * 0.5) * std::sin(angle);
  const double cy = point.y + (w * 0.5) * std::sin(angle) + (h * 0.5) * std::cos(angle);
  graphics->beginBitmapFill(padded, mtx, false, Config::antialias);
  graphics->drawRect(cx - side * 0.5, cy - side * 0.5, side, side);
  graphics->endFill();
}

int32_t G::toARGB(int32_t rgbValue, int32_t alphaValue) {
  return platform::wrap32(static_cast<int64_t>(rgbValue) +
                          static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(alphaValue) << 24)));
}

void G::visitStringCache() {
  for (std::size_t i = drawnStringCacheKeys.size(); i-- > 0;) {
    auto it = drawnStringCache.find(drawnStringCacheKeys[i]);
    if (it == drawnStringCache.end()) continue;
    if (--it->second.lifetime > 0) continue;
    if (it->second.img) it->second.img->dispose();
    drawnStringCache.erase(it);
    drawnStringCacheKeys[i] = drawnStringCacheKeys.back();
    drawnStringCacheKeys.pop_back();
  }
}

void G::resetStatics() {}

namespace {

// A text-cache entry as a script value: it names its key and finds the entry again on every
// use, so an entry aged away reads as 0 and null and takes no writes.
class TemporaryImageValue : public platform::Reflected {
  KETTRIN_REFLECTED(TemporaryImageValue)
  explicit TemporaryImageValue(std::string key) : key_(std::move(key)) {}
  std::string toText() const override { return "[object TemporaryImage]"; }

  TemporaryImage* get() const {
    auto it = G::drawnStringCache.find(key_);
    return it == G::drawnStringCache.end() ? nullptr : &it->second;
  }

 private:
  std::string key_;
};

}  // namespace

// The entry's lifetime is read and written by name; its image stays the cache's, which
// disposes it, so it is read only.
KETTRIN_REGISTER(TemporaryImageValue, "com.kettrin.graphics._G.TemporaryImage", ::platform::NoBase) {
  c.property(
      "lifetime", [](const TemporaryImageValue& t) { return platform::Value(t.get() ? t.get()->lifetime : 0); },
      [](TemporaryImageValue& t, const platform::Value& v) {
        if (TemporaryImage* entry = t.get()) entry->lifetime = platform::ValueConvert<int32_t>::from(v);
      },
      "int");
  c.readOnly("img", [](const TemporaryImageValue& t) { return t.get() ? platform::Value(t.get()->img) : platform::Value(); },
             "object");
}

KETTRIN_REGISTER(G, "com.kettrin.graphics.G", ::platform::NoBase) {
  c.field("x", &G::x);
  c.field("y", &G::y);
  c.field("scaleX", &G::scaleX);
  c.field("scaleY", &G::scaleY);
  c.field("alpha", &G::alpha);
  c.field("strokeSize", &G::strokeSize);
  c.field("fillColor", &G::fillColor);
  c.field("strokeColor", &G::strokeColor);
  c.field("drawPoly", &G::drawPoly);
  c.field("pointCounter", &G::pointCounter);
  c.field("firstX", &G::firstX);
  c.field("firstY", &G::firstY);
  c.field("drawActor", &G::drawActor);
  c.field("font", &G::font);
  c.field("defaultFont", &G::defaultFont);
  c.field("actor", &G::actor);
  // The scratch rectangles and points, read and written in place while the context is there.
  using behavior::PointValue;
  using behavior::RectangleValue;
#define KETTRIN_G_SCRATCH(name, Box)                                                                         \
  c.property(                                                                                               \
      #name, [](const G& g) { return platform::Value(std::make_shared<Box>(const_cast<decltype(g.name)*>(&g.name), g.handle())); }, \
      [](G& g, const platform::Value& v) {                                                                   \
        if (auto* box = v.as<Box>()) g.name = box->get();                                                    \
      },                                                                                                     \
      "object")
  KETTRIN_G_SCRATCH(rect, RectangleValue);
  KETTRIN_G_SCRATCH(rect2, RectangleValue);
  KETTRIN_G_SCRATCH(point, PointValue);
  KETTRIN_G_SCRATCH(point2, PointValue);
  KETTRIN_G_SCRATCH(mtx, behavior::MatrixValue);
#undef KETTRIN_G_SCRATCH
  // The surface by name: a value naming its owner (see GraphicsValue); writing points the
  // context at the surface a value names, and a value of anything else changes nothing.
  c.property(
      "graphics", [](const G& g) { return GraphicsValue::of(g.graphics.get()); },
      [](G& g, const platform::Value& v) {
        auto* surface = v.as<GraphicsValue>();
        if (platform::Graphics* s = surface ? surface->get() : nullptr) g.graphics = Surface(s, surface->owner());
      },
      "object");
  c.method("translateToActor", &G::translateToActor);
  c.method("getCacheKey", &G::getCacheKey);
  c.method("drawImage", [](G& g, std::span<const platform::Value> args) {
    auto at = [args](std::size_t i) { return i < args.size() ? args[i] : platform::Value(); };
    g.drawImage(platform::ValueConvert<std::shared_ptr<platform::BitmapData>>::from(at(0)), platform::asNumber(at(1)),
                platform::asNumber(at(2)), platform::asNumber(at(3)));
    return platform::Value();
  });
  c.method("resetGraphicsSettings", &G::resetGraphicsSettings);
  c.method("setFont", &G::setFont);
  c.method("resetFont", &G::resetFont);
  c.method("startGraphics", &G::startGraphics);
  c.method("endGraphics", &G::endGraphics);
  c.method("translate", &G::translate);
  c.method("moveTo", &G::moveTo);
  c.method("translateToScreen", &G::translateToScreen);
  c.method("drawString", &G::drawString);
  c.method("drawLine", &G::drawLine);
  c.method("fillPixel", &G::fillPixel);
  c.method("drawRect", &G::drawRect);
  c.method("fillRect", &G::fillRect);
  c.method("drawRoundRect", &G::drawRoundRect);
  c.method("fillRoundRect", &G::fillRoundRect);
  c.method("drawCircle", &G::drawCircle);
  c.method("fillCircle", &G::fillCircle);
  c.method("beginFillPolygon", &G::beginFillPolygon);
  c.method("beginDrawPolygon", &G::beginDrawPolygon);
  c.method("addPointToPolygon", &G::addPointToPolygon);
  c.method("endDrawingPolygon", &G::endDrawingPolygon);
  c.method("toARGB", [](G&, std::span<const platform::Value> args) {
    return platform::Value(G::toARGB(platform::ValueConvert<int32_t>::from(platform::argAt(args, 0)),
                                     platform::ValueConvert<int32_t>::from(platform::argAt(args, 1))));
  });
  c.staticMethod("toARGB", &G::toARGB);
  // The text cache by name: a map from the keys to their entries, and the list of the keys.
  // The cache owns its images and keeps the two in step, so both are read only by name.
  c.staticProperty(
      "drawnStringCache",
      [] {
        platform::Value map = platform::Value::newMap();
        for (const auto& [key, entry] : G::drawnStringCache) {
          map.map()->set(key, platform::Value(std::make_shared<TemporaryImageValue>(key)));
        }
        return map;
      },
      [](const platform::Value&) { throw platform::readOnlyField("drawnStringCache"); }, "map");
  c.staticProperty(
      "drawnStringCacheKeys",
      [] {
        platform::Value list = platform::Value::newList();
        for (const std::string& key : G::drawnStringCacheKeys) list.list()->push_back(platform::Value(key));
        return list;
      },
      [](const platform::Value&) { throw platform::readOnlyField("drawnStringCacheKeys"); }, "list");
  c.staticMethod("visitStringCache", &G::visitStringCache);
  c.staticMethod("resetStatics", &G::resetStatics);
}

}  // namespace kettrin::graphics
