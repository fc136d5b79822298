#include "engine/graphics/fonts/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/behavior/ValueForms.h"
#include "engine/graphics/fonts/AngelCodeFile.h"
#include "engine/graphics/fonts/TextCodes.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Tileset.h"
#include "platform/geom/ColorTransform.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Xml.h"

namespace kettrin::graphics::fonts {


BitmapFont::BitmapFont() = default;

std::map<std::string, std::shared_ptr<BitmapFont>>& BitmapFont::storedFonts() {
  static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
  return fonts;
}

void BitmapFont::store(const std::string& name, std::shared_ptr<BitmapFont> font) {
  storedFonts()[name] = std::move(font);
}

std::shared_ptr<BitmapFont> BitmapFont::fetch(const std::string& name) {
  auto& fonts = storedFonts();
  auto it = fonts.find(name);
  return it == fonts.end() ? nullptr : it->second;
}

void BitmapFont::reset() {
  _tileset.reset();
  _num_letters = 0;
  _glyphs.clear();
  _maxHeight = 0;
  _glyphString.clear();
}

void BitmapFont::dispose() {
  _tileset.reset();
  _glyphs.clear();
  _num_letters = 0;
}

void BitmapFont::setGlyph(int32_t code, platform::Rectangle& rect, int32_t glyphIndex, int32_t xoffset,
                          int32_t yoffset, int32_t xadvance) {
  if (rect.width == 0) rect.width = 1;
  if (rect.height == 0) rect.height = 1;
  if (_tileset) _tileset->addRect(rect);
  FontSymbol symbol;
  symbol.tileID = glyphIndex;
  symbol.xoffset = xoffset;
  symbol.yoffset = yoffset;
  symbol.xadvance = xadvance;
  _glyphs[code] = symbol;
  ++_num_letters;
  const int32_t h = platform::toInt(std::floor(rect.height)) + yoffset;
  if (h > _maxHeight) _maxHeight = h;
}

BitmapFont& BitmapFont::loadAngelCode(std::shared_ptr<platform::BitmapData> image, const platform::XmlElement& root) {
  return loadAngelCode(std::move(image), AngelCodeFile::read(root));
}

BitmapFont& BitmapFont::loadAngelCode(std::shared_ptr<platform::BitmapData> image, const AngelCodeFile& file) {
  reset();
  if (!image) return *this;
  _tileset = std::make_shared<platform::Tileset>(image);
  if (file.lineHeight) lineSpacing = *file.lineHeight;
  int32_t n = 0;
  for (const AngelCodeChar& c : file.chars) {
    platform::Rectangle r(c.x, c.y, c.width, c.height);
    int32_t ox = c.xoffset;
    int32_t adv = c.xadvance;
    _glyphString += encodeUtf8(c.id);
    // A glyph wider than its advance is drawn from the pen and advances by its own width.
    if (c.width > adv) {
      adv = c.width;
      ox = 0;
    }
    // Spaces (and code 0) are never drawn; they count 1 + their height towards the font height.
    setGlyph(c.id, r, n, ox, c.id == 32 || c.id == 0 ? 1 : c.yoffset, adv);
    ++n;
  }
  return *this;
}

BitmapFont& BitmapFont::loadPixelizer(std::shared_ptr<platform::BitmapData> image, const std::string& letters) {
  reset();
  _glyphString = letters;
  if (!image) return *this;
  std::vector<platform::Rectangle> rects;
  auto prepared = prepareBitmapData(*image, rects);
  _tileset = std::make_shared<platform::Tileset>(prepared);
  std::vector<int32_t> codes;
  for (std::size_t i = 0; i < letters.size();) {
    auto [code, len] = decodeUtf8(letters, i);
    codes.push_back(code);
    i += len;
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const int32_t code = i < codes.size() ? codes[i] : 0;
    setGlyph(code, rects[i], static_cast<int32_t>(i), 0, 0, platform::toInt(std::floor(rects[i].width)));
  }
  return *this;
}

std::shared_ptr<platform::BitmapData> BitmapFont::prepareBitmapData(const platform::BitmapData& image,
                                                                    std::vector<platform::Rectangle>& rects) {
  const int w = image.width();
  const int h = image.height();
  const uint32_t sep = image.getPixel(0, 0);
  int y = 0;
  while (y < h) {
    int band = 0;
    int x = 0;
    while (x < w) {
      if (image.getPixel(x, y) == sep) {
        ++x;
        continue;
      }
      // The glyph ends at the next separator pixel, or at the image's edge.
      int gw = 0;
      while (x + gw < w && image.getPixel(x + gw, y) != sep) ++gw;
      int gh = 0;
      while (y + gh < h && image.getPixel(x, y + gh) != sep) ++gh;
      rects.emplace_back(x, y, gw, gh);
      band = std::max(band, gh);
      if (gh > _maxHeight) _maxHeight = gh;
      x += gw + 1;
    }
    y += band + 1;
  }
  auto copy = image.clone();
  const uint32_t sep32 = image.getPixel32(0, 0);
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      if (image.getPixel32(px, py) == sep32) copy->setPixel32(px, py, 0);
    }
  }
  return copy;
}

void BitmapFont::render(platform::Tilemap& tilemap, std::string_view text, double alpha, int32_t x, int32_t y,
                        int32_t letterSpacing, double fontScale) {
  _point.x = x;
  _point.y = y;
  forEachCode(text, [&](const TextCode& tc) {
    auto it = _glyphs.find(tc.code);
    if (it == _glyphs.end()) return;
    const FontSymbol& g = it->second;
    if (tc.code != 32) {
      platform::Tile& tile = tilemap.addTile(g.tileID, _point.x + g.xoffset * fontScale,
                                             _point.y + g.yoffset * fontScale, fontScale, fontScale);
      tile.setAlpha(alpha);
    }
    _point.x += g.xadvance * fontScale + letterSpacing;
  });
}

void BitmapFont::renderToImg(platform::BitmapData& image, std::string_view text, int32_t color, double alpha,
                             int32_t x, int32_t y, int32_t letterSpacing, double fontScale, bool tint,
                             const platform::Rectangle* clip) {
  platform::Tilemap tilemap(image.width(), image.height(), _tileset);
  render(tilemap, text, alpha, x, y, letterSpacing, fontScale);
  if (tint) {
    platform::ColorTransform ct(((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                                (color & 0xFF) / 255.0, 1);
    image.draw(tilemap, platform::Matrix(), &ct, platform::BlendMode::NORMAL, clip);
  } else {
    image.draw(tilemap, platform::Matrix(), nullptr, platform::BlendMode::NORMAL, clip);
  }
  tilemap.removeTiles();
}

platform::Rectangle BitmapFont::textBounds(std::string_view text, int32_t x, int32_t y, int32_t letterSpacing,
                                           double fontScale) const {
  // The glyphs placed as render places their tiles.
  double at = x;
  double left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  forEachCode(text, [&](const TextCode& tc) {
    auto it = _glyphs.find(tc.code);
    if (it == _glyphs.end()) return;
    const FontSymbol& g = it->second;
    const std::optional<platform::Rectangle> r =
        tc.code != 32 && _tileset ? _tileset->getRect(g.tileID) : std::optional<platform::Rectangle>();
    if (r && !r->isEmpty()) {
      const double x0 = at + g.xoffset * fontScale, y0 = y + g.yoffset * fontScale;
      const double x1 = x0 + r->width * fontScale, y1 = y0 + r->height * fontScale;
      const double l = std::min(x0, x1), t = std::min(y0, y1), rr = std::max(x0, x1), b = std::max(y0, y1);
      left = any ? std::min(left, l) : l;
      top = any ? std::min(top, t) : t;
      right = any ? std::max(right, rr) : rr;
      bottom = any ? std::max(bottom, b) : b;
      any = true;
    }
    at += g.xadvance * fontScale + letterSpacing;
  });
  if (!any) return platform::Rectangle();
  const double l = std::floor(left), t = std::floor(top);
  return platform::Rectangle(l, t, std::ceil(right) - l, std::ceil(bottom) - t);
}

int32_t BitmapFont::getTextWidth(std::string_view text, double letterSpacing, double fontScale) const {
  int64_t sum = 0;
  int32_t length = 0;
  forEachCode(text, [&](const TextCode& tc) {
    length += tc.chars;
    auto it = _glyphs.find(tc.code);
    if (it != _glyphs.end()) sum += it->second.xadvance;
  });
  const int32_t width = platform::toInt(std::floor(fontScale * static_cast<double>(sum) + 0.5));
  if (length < 2) return width;
  return platform::toInt(letterSpacing * (length - 1) + width);
}

bool BitmapFont::containsCharacter(std::string_view text) const {
  return _glyphString.find(text) != std::string::npos;
}

int32_t BitmapFont::toARGB(int32_t rgb, int32_t alpha) {
  return platform::wrap32(static_cast<int64_t>(rgb) + (static_cast<int64_t>(static_cast<uint32_t>(alpha) << 24)));
}

namespace {

using platform::argAt;
using platform::Value;

// A glyph as a script value: it names its font and its code and finds the glyph again on every
// use, so a glyph replaced or reset away reads as 0 and takes no writes; or it holds a glyph of
// its own (one made by name).
class FontSymbolValue : public platform::Reflected {
  KETTRIN_REFLECTED(FontSymbolValue)
  FontSymbolValue() = default;
  FontSymbolValue(BitmapFont* font, int32_t code) : font_(font), code_(code), named_(true) {}
  std::string toText() const override { return "[object FontSymbol]"; }

  // The glyph, or null once its font or its entry is gone.
  FontSymbol* get() const {
    if (!named_) return &own_;
    BitmapFont* f = font_.get();
    if (!f) return nullptr;
    auto it = f->_glyphs.find(code_);
    return it == f->_glyphs.end() ? nullptr : &it->second;
  }

 private:
  platform::Ref<BitmapFont> font_;
  int32_t code_ = 0;
  bool named_ = false;
  mutable FontSymbol own_;
};

// The font's tileset as a script value: the tileset itself, shared with the font and its tile
// maps (a value keeps it as the font does). One value for each tileset while one is held, so
// the same tileset read twice gives equal values.
class TilesetValue : public platform::Reflected {
  KETTRIN_REFLECTED(TilesetValue)
  explicit TilesetValue(std::shared_ptr<platform::Tileset> set) : set_(std::move(set)) {}
  std::string toText() const override { return "[object Tileset]"; }
  const std::shared_ptr<platform::Tileset>& get() const { return set_; }

  static Value of(const std::shared_ptr<platform::Tileset>& set) {
    if (!set) return Value();
    static std::map<const platform::Tileset*, std::weak_ptr<TilesetValue>> boxes;
    if (auto box = boxes[set.get()].lock()) return Value(box);
    std::erase_if(boxes, [](const auto& entry) { return entry.second.expired(); });
    auto box = std::make_shared<TilesetValue>(set);
    boxes[set.get()] = box;
    return Value(box);
  }

 private:
  std::shared_ptr<platform::Tileset> set_;
};

std::shared_ptr<BitmapFont> fontFrom(const Value& v) {
  auto* f = v.as<BitmapFont>();
  return f ? f->weak_from_this().lock() : nullptr;
}

// A map by name of text keys; the keys of a glyph map are the codes in decimal.
Value glyphsToValue(const BitmapFont& font) {
  Value map = Value::newMap();
  for (const auto& [code, symbol] : font._glyphs) {
    map.map()->set(std::to_string(code), Value(std::make_shared<FontSymbolValue>(const_cast<BitmapFont*>(&font), code)));
  }
  return map;
}

}  // namespace

KETTRIN_REGISTER(FontSymbolValue, "com.kettrin.graphics.fonts.FontSymbol", ::platform::NoBase) {
#define KETTRIN_GLYPH_FIELD(name)                                                                  \
  c.property(                                                                                      \
      #name, [](const FontSymbolValue& s) { return Value(s.get() ? s.get()->name : 0); },          \
      [](FontSymbolValue& s, const Value& v) {                                                     \
        if (FontSymbol* g = s.get()) g->name = platform::ValueConvert<int32_t>::from(v);           \
      },                                                                                           \
      "int");
  KETTRIN_GLYPH_FIELD(xoffset)
  KETTRIN_GLYPH_FIELD(yoffset)
  KETTRIN_GLYPH_FIELD(xadvance)
  KETTRIN_GLYPH_FIELD(tileID)
#undef KETTRIN_GLYPH_FIELD
}

KETTRIN_REGISTER(TilesetValue, "openfl.display.Tileset", ::platform::NoBase) {
  c.readOnly("bitmapData", [](const TilesetValue& t) { return Value(t.get()->bitmapData()); }, "object");
  c.readOnly("numRects", [](const TilesetValue& t) { return Value(static_cast<int32_t>(t.get()->numRects())); }, "int");
}

KETTRIN_REGISTER(BitmapFont, "com.kettrin.graphics.fonts.BitmapFont", ::platform::NoBase) {
  // The glyph map by name: a map from the codes (decimal text) to glyph values that read and
  // write the font's own glyphs. Written by name, it becomes the font's map: each entry whose
  // key reads as a code and whose value is a glyph gives a copy of that glyph.
  c.property(
      "_glyphs", [](const BitmapFont& f) { return glyphsToValue(f); },
      [](BitmapFont& f, const Value& v) {
        std::map<int32_t, FontSymbol> glyphs;
        if (const platform::MapPtr& map = v.map()) {
          for (const auto& [key, glyph] : *map) {
            auto* symbol = glyph.as<FontSymbolValue>();
            if (symbol && symbol->get()) glyphs[platform::toInt(platform::asNumber(Value(key)))] = *symbol->get();
          }
        }
        f._glyphs = std::move(glyphs);
      },
      "map");
  c.field("_num_letters", &BitmapFont::_num_letters);
  c.property(
      "_tileset", [](const BitmapFont& f) { return TilesetValue::of(f._tileset); },
      [](BitmapFont& f, const Value& v) {
        auto* set = v.as<TilesetValue>();
        f._tileset = set ? set->get() : nullptr;
      },
      "object");
  c.field("_glyphString", &BitmapFont::_glyphString);
  c.field("_maxHeight", &BitmapFont::_maxHeight);
  // The pen, read and written in place while the font is there.
  c.property(
      "_point",
      [](const BitmapFont& f) {
        return Value(std::make_shared<behavior::PointValue>(const_cast<platform::Point*>(&f._point), f.handle()));
      },
      [](BitmapFont& f, const Value& v) { behavior::pointFrom(v, f._point); }, "object");
  c.field("isDefault", &BitmapFont::isDefault);
  c.field("lineSpacing", &BitmapFont::lineSpacing);
  c.readOnly("numLetters", [](const BitmapFont& f) { return Value(f._num_letters); }, "int");
  c.method("get_numLetters", &BitmapFont::get_numLetters);
  c.method("getFontHeight", &BitmapFont::getFontHeight);
  c.method("containsCharacter", [](BitmapFont& f, std::span<const Value> a) {
    return Value(f.containsCharacter(a.empty() ? std::string() : a[0].toString()));
  });
  c.method("getTextWidth", [](BitmapFont& f, std::span<const Value> a) {
    const std::string text = a.empty() ? std::string() : a[0].toString();
    const double spacing = a.size() > 1 && !a[1].isNull() ? platform::asNumber(a[1]) : 0;
    const double scale = a.size() > 2 && !a[2].isNull() ? platform::asNumber(a[2]) : 1;
    return Value(f.getTextWidth(text, spacing, scale));
  });
  c.method("getTileset", [](BitmapFont& f, std::span<const Value>) { return TilesetValue::of(f.getTileset()); });
  c.method("reset", &BitmapFont::reset);
  c.method("dispose", &BitmapFont::dispose);
  // The loaders by name: the BMFont description as its XML text, a strip with its letters. A
  // text that is no XML document describes no glyphs (the loaders throw nothing).
  c.method("loadAngelCode", [](BitmapFont& f, std::span<const Value> a) {
    auto image = platform::ValueConvert<std::shared_ptr<platform::BitmapData>>::from(argAt(a, 0));
    std::optional<platform::Xml> xml;
    try {
      xml.emplace(platform::Xml::parse(platform::ValueConvert<std::string>::from(argAt(a, 1))));
    } catch (const platform::XmlError&) {
      return Value(&f.loadAngelCode(std::move(image), AngelCodeFile{}));
    }
    return Value(&f.loadAngelCode(std::move(image), xml->firstElement()));
  });
  c.method("loadPixelizer", [](BitmapFont& f, std::span<const Value> a) {
    auto image = platform::ValueConvert<std::shared_ptr<platform::BitmapData>>::from(argAt(a, 0));
    return Value(&f.loadPixelizer(std::move(image), platform::ValueConvert<std::string>::from(argAt(a, 1))));
  });
  // The rectangles found are appended to the caller's own list, as rectangle values.
  c.method("prepareBitmapData", [](BitmapFont& f, std::span<const Value> a) {
    auto image = platform::ValueConvert<std::shared_ptr<platform::BitmapData>>::from(argAt(a, 0));
    if (!image) return Value();
    std::vector<platform::Rectangle> rects;
    Value prepared(f.prepareBitmapData(*image, rects));
    if (const platform::ListPtr& list = argAt(a, 1).list()) {
      for (const platform::Rectangle& r : rects) list->push_back(behavior::RectangleValue::of(r));
    }
    return prepared;
  });
  // The rectangle passed is the caller's own: a width or height of 0 becomes 1 in it.
  c.method("setGlyph", [](BitmapFont& f, std::span<const Value> a) {
    auto i = [a](std::size_t n) { return platform::ValueConvert<int32_t>::from(argAt(a, n)); };
    platform::Rectangle copy;
    auto* given = argAt(a, 1).as<behavior::RectangleValue>();
    f.setGlyph(i(0), given ? given->get() : copy, i(2), i(3), i(4), i(5));
    return Value();
  });
  c.method("render", [](BitmapFont& f, std::span<const Value> a) {
    auto* tilemap = argAt(a, 0).as<platform::Tilemap>();
    if (tilemap == nullptr) return Value();
    auto i = [a](std::size_t n) { return platform::ValueConvert<int32_t>::from(argAt(a, n)); };
    f.render(*tilemap, platform::ValueConvert<std::string>::from(argAt(a, 1)), platform::asNumber(argAt(a, 2)),
             i(3), i(4), i(5), argAt(a, 6).isNull() ? 1.0 : platform::asNumber(argAt(a, 6)));
    return Value();
  });
  // (image, text, color, alpha, x, y, letterSpacing, fontScale, extra, tint): the ninth has no
  // effect, the tenth says whether to tint (true when left out).
  c.method("renderToImg", [](BitmapFont& f, std::span<const Value> a) {
    auto image = platform::ValueConvert<std::shared_ptr<platform::BitmapData>>::from(argAt(a, 0));
    if (!image) return Value();
    auto i = [a](std::size_t n) { return platform::ValueConvert<int32_t>::from(argAt(a, n)); };
    f.renderToImg(*image, platform::ValueConvert<std::string>::from(argAt(a, 1)), i(2), platform::asNumber(argAt(a, 3)),
                  i(4), i(5), i(6), argAt(a, 7).isNull() ? 1.0 : platform::asNumber(argAt(a, 7)),
                  argAt(a, 9).isNull() || platform::ValueConvert<bool>::from(argAt(a, 9)));
    return Value();
  });
  c.method("toARGB", [](BitmapFont&, std::span<const Value> a) {
    return Value(BitmapFont::toARGB(platform::ValueConvert<int32_t>::from(argAt(a, 0)),
                                    platform::ValueConvert<int32_t>::from(argAt(a, 1))));
  });
  c.staticMethod("toARGB", &BitmapFont::toARGB);
  c.staticMethod("store", +[](std::string name, Value font) {
    if (auto f = fontFrom(font)) BitmapFont::store(name, f);
  });
  c.staticMethod("fetch", +[](std::string name) { return Value(BitmapFont::fetch(name)); });
  // The registry by name: a map from the names to the fonts. Written by name, it becomes the
  // registry: each entry whose value is a font is stored under its name.
  c.staticProperty(
      "_storedFonts",
      [] {
        Value map = Value::newMap();
        for (const auto& [name, font] : BitmapFont::storedFonts()) map.map()->set(name, Value(font));
        return map;
      },
      [](const Value& v) {
        std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
        if (const platform::MapPtr& map = v.map()) {
          for (const auto& [name, font] : *map) {
            if (auto f = fontFrom(font)) fonts[name] = f;
          }
        }
        BitmapFont::storedFonts() = std::move(fonts);
      },
      "map");
}

}  // namespace kettrin::graphics::fonts
