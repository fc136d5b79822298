/*
 * Lays text out into rows and draws each row glyph by glyph into stacked tilemaps: an optional
 * outline or shadow with the characters above. The setters that affect the look store their value
 * and call relayout, which runs updateBitmapData at once, and that rebuilds size, background and
 * tilemaps from the fields. Position is kept apart from layout: labelX and labelY are unscaled and
 * become display coordinates through Engine::SCALE and the anchor. Without a font no layout runs,
 * and the pending flag stays set so that update can try again. The registrations at the end open
 * the label by name, with properties going through the setters and raw fields going past them.
 */
#include "engine/graphics/fonts/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/graphics/GraphicsValue.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "engine/graphics/fonts/TextAlign.h"
#include "engine/graphics/fonts/TextCodes.h"
#include "engine/models/Font.h"
#include "engine/utils/ColorMatrix.h"
#include "engine/utils/Utils.h"
#include "platform/display/Tilemap.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::graphics::fonts {

namespace {

// Keeps empty parts, so the result has at least one element: "" gives one empty part and "a  b"
// split at spaces gives "a", "", "b". Blank lines and repeated spaces survive the layout because
// of this.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The text without its last character (a whole UTF-8 character).
std::string dropLast(const std::string& s) {
  if (s.empty()) return s;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. For "aé", bytes 61 C3
  // A9, it moves from A9 to C3 and keeps one byte, "a".
  std::size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return s.substr(0, i);
}

// Changes ASCII letters only; the bytes of multi-byte UTF-8 characters fall outside a to z, so the
// text stays well formed.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

Label::Label(std::shared_ptr<BitmapFont> font) : cacheParentAnchor(&utils::Utils::zero) {
  // A null font means the built-in one, so a new label can be laid out straight away.
  _font = font ? std::move(font) : DefaultFontGenerator::defaultFont();
  setCacheAsBitmap(true);
  _pendingTextChange = true;
  updateBitmapData();
}

Label::~Label() = default;

// The flag is raised before the layout and cleared at its end, so it stays up if the layout
// returns early for lack of a font.
void Label::relayout() {
  _pendingTextChange = true;
  updateBitmapData();
}

void Label::update() {
  if (_pendingTextChange) updateBitmapData();
}

// Works in three steps: break the text into rows, derive the size W x H from them, then replace
// the tilemaps and render each row. It reads only the current fields, so it can be called again at
// any time, but every call builds new tilemaps.
void Label::updateBitmapData() {
  if (!_font) return;
  const BitmapFont& font = *_font;
  // The field width is also the least content width of a label without fixed width; longer rows
  // widen it.
  int32_t contentWidth = _fieldWidth;
  std::vector<std::string> rows;
  const int32_t fontHeight = font.getFontHeight();
  auto width = [&](const std::string& t) { return font.getTextWidth(t, _letterSpacing, _fontScale); };
  auto fits = [&](const std::string& t) { return width(t) <= _fieldWidth; };

  std::vector<std::string> paragraphs = split(_text, '\n');
  // split returns at least one paragraph, so this only ever cuts the list down to the first.
  if (!_multiLine) paragraphs.resize(1);

  for (const std::string& paragraph : paragraphs) {
    if (!_fixedWidth) {
      rows.push_back(paragraph);
      contentWidth = std::max(contentWidth, width(paragraph));
      continue;
    }
    const std::vector<std::string> words = split(paragraph, ' ');
    std::string line;
    if (_wordWrap) {
      bool lastFit = false;
      std::size_t i = 0;
      // Greedy wrapping; a word that fails on a filled line is retried, since i does not advance.
      // With 5 pixels per character, no letter spacing and a field of 40, "one two three" first
      // fits "one two " (40), fails with "three " added (70), emits "one two", then places "three
      // " (30) on a fresh line.
      while (i < words.size()) {
        std::string test = line + words[i] + " ";
        if (fits(test)) {
          line = std::move(test);
          lastFit = true;
          ++i;
          continue;
        }
        lastFit = false;
        if (!line.empty()) {
          // The line ends in the space added after its last word; that space is measured by the
          // fit test but not drawn.
          rows.push_back(dropLast(line));  // the word is tried again on an empty line
        } else {
          ++i;  // does not fit even alone: dropped
        }
        line.clear();
        // A single-line label stops at the first overflow. lastFit is false here, so nothing more
        // is added below.
        if (!_multiLine) break;
      }
      // False when the last word was dropped, where the line is empty and would add a blank row.
      // An empty paragraph still gets its row: its one empty word makes the line " ", which
      // becomes "".
      if (lastFit) {
        rows.push_back(dropLast(line));
        contentWidth = std::max(contentWidth, width(rows.back()));
      }
    } else {
      bool cut = false;
      for (const std::string& word : words) {
        std::string test = line + word + " ";
        if (fits(test)) {
          line = std::move(test);
          continue;
        }
        // The first word that does not fit is cut where its characters stop fitting.
        for (std::size_t k = 0; k < word.size() && !cut;) {
          // Advances by whole characters, so a multi-byte character is not split between bytes.
          const std::size_t len = decodeUtf8(word, k).second;
          std::string withChar = line + word.substr(k, len);
          if (!fits(withChar)) {
            cut = true;
            break;
          }
          line = std::move(withChar);
          k += len;
        }
        rows.push_back(dropLast(line));
        cut = true;
        break;
      }
      // Reached with cut unset only when every word fitted, so the line still carries its trailing
      // space.
      if (!cut) {
        rows.push_back(dropLast(line));
        contentWidth = std::max(contentWidth, width(rows.back()));
      }
    }
  }

  // The layout's whole numbers are Ints of the language, which wrap at 32 bits: the padding
  // and spacings are written by name and may be any Int. Each sum is made wide, then wrapped.
  using platform::wrap32;
  const auto n = static_cast<int32_t>(rows.size());
  const int64_t p = _padding;
  const int32_t s = _outline ? 1 : 0;
  const int32_t d = _shadow ? 1 : 0;
  const int32_t W = wrap32(contentWidth + 2 * p + 2 * s);
  // Two rows of a 10 pixel font at scale 1.5 with an outline and padding 4 give 30 + 2 + 8 = 40;
  // line spacing 3 then adds one gap, 43. The minimum of 1 before padding covers a layout with no
  // rows.
  int32_t H = platform::toInt(std::floor(std::max(1.0, n * fontHeight * _fontScale + d + 2 * s) + wrap32(2 * p)));
  // Spacing lies between rows only, so there are n - 1 gaps; the guard keeps zero rows from
  // subtracting one.
  if (n > 0) H = wrap32(int64_t{H} + wrap32(int64_t{n - 1} * _lineSpacing));
  // The distance between row tops is rounded down to whole pixels before the spacing is added: in
  // the example above 15 + 3 = 18, so the rows start at 4 and 22.
  const int32_t pitch = wrap32(int64_t{platform::toInt(std::floor(_fontScale * fontHeight))} + _lineSpacing);

  graphics().clear();
  if (_background) {
    // Only the low 24 bits of the colour are used; opacity comes from _alpha.
    graphics().beginFill(static_cast<uint32_t>(_backgroundColor) & 0xFFFFFF, _alpha);
    graphics().drawRect(0, 0, W, H);
    graphics().endFill();
  }
  // addChild is given raw pointers while the shared pointers below own the tilemaps, so the old
  // children must leave the display list before those members are replaced.
  removeChildren();
  const auto& tileset = font.getTileset();
  if (_outline) {
    _outlineTilemap = std::make_shared<platform::Tilemap>(W, H, tileset);
    tint(*_outlineTilemap, _outlineColor);
    addChild(_outlineTilemap.get());
  }
  if (_shadow) {
    _shadowTilemap = std::make_shared<platform::Tilemap>(W, H, tileset);
    tint(*_shadowTilemap, _shadowColor);
    addChild(_shadowTilemap.get());
  }
  // Added last, so the characters lie above the outline and shadow.
  _characterTilemap = std::make_shared<platform::Tilemap>(W, H, tileset);
  if (_useColor) tint(*_characterTilemap, _color);
  addChild(_characterTilemap.get());

  for (int32_t r = 0; r < n; ++r) {
    const std::string& t = rows[static_cast<std::size_t>(r)];
    const int32_t w = width(t);
    const int32_t y0 = wrap32(p + wrap32(int64_t{r} * pitch));
    // Any alignment other than RIGHT or CENTER leaves the offset at 0, which is left. Centring
    // rounds down: a field of 100 and a row of 61 leave 39, so the row shifts by 19.
    int64_t a = 0;
    if (_alignment == TextAlign::RIGHT) {
      a = _fixedWidth ? wrap32(int64_t{_fieldWidth} - w) : wrap32(W - w - 2 * p);
    } else if (_alignment == TextAlign::CENTER) {
      a = platform::toInt(std::floor((_fixedWidth ? wrap32(int64_t{_fieldWidth} - w) : wrap32(W - 2 * p - w)) * 0.5));
    }
    if (_outline) {
      // Nine copies at offsets 0 to 2 surround the characters, which are drawn at offset 1 (s),
      // leaving a one-pixel border on each side. The 2 * s in W and H makes room for it.
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
          _font->render(*_outlineTilemap, t, _alpha, wrap32(p + a + dx), wrap32(int64_t{y0} + dy), _letterSpacing, _fontScale);
    }
    if (_shadow) {
      // One pixel right of and below the characters, whose own offset is s.
      _font->render(*_shadowTilemap, t, _alpha, wrap32(p + a + s + 1), wrap32(int64_t{y0} + s + 1), _letterSpacing, _fontScale);
    }
    _font->render(*_characterTilemap, t, _alpha, wrap32(p + a + s), wrap32(int64_t{y0} + s), _letterSpacing, _fontScale);
  }
  _pendingTextChange = false;
}

// Colours the tilemap through a filter instead of tile by tile, so it can be set before any glyph
// is added, as the layout does.
void Label::tint(platform::Tilemap& tilemap, int32_t color) {
  utils::ColorMatrix m;
  m.colorize(color, 1);
  tilemap.setFilters({m.getFilter()});
}

// With _font cleared, later setters still store their values but the layout returns at once, until
// a font is set again.
void Label::destroy() {
  _font.reset();
  _kettrinFont = nullptr;
  removeChildren();
  _shadowTilemap.reset();
  _outlineTilemap.reset();
  _characterTilemap.reset();
}

void Label::updatePosition() {
  // With labelX 10, scale 2 and an anchor x of 3 the label sits at 17. The anchor is only read
  // when a position is set, so a moved anchor needs another updatePosition call.
  setX(labelX * Engine::SCALE - cacheParentAnchor->x);
  setY(labelY * Engine::SCALE - cacheParentAnchor->y);
}

// Recomputes the position and takes the bitmap font its resource now holds; set_font lays out
// again only if that is a different object.
void Label::updateScale() {
  updatePosition();
  if (_kettrinFont) set_font(_kettrinFont->font);
}

// Turns a typed backslash followed by "n" into a line break. This must come before upper-casing,
// which would change the pair to "\N" and leave it unrecognised.
const std::string& Label::set_text(const std::string& value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += value[i];
    }
  }
  if (text == _text) return _text;
  _text = _autoUpperCase ? upper(std::move(text)) : std::move(text);
  relayout();
  return _text;
}

int32_t Label::setWidth(int32_t width) {
  // Keeps the field at least one pixel wide.
  if (width <= 0) width = 1;
  if (width != _fieldWidth) {
    _fieldWidth = width;
    relayout();
  }
  return _fieldWidth;
}

void Label::setAlpha(double alpha) {
  if (alpha == _alpha) return;
  // Opacity is passed to each glyph and to the background fill while drawing, so a change needs a
  // full layout.
  _alpha = alpha;
  relayout();
}

double Label::set_labelX(double v) {
  labelX = v;
  setX(labelX * Engine::SCALE - cacheParentAnchor->x);
  return v;
}

double Label::set_labelY(double v) {
  labelY = v;
  setY(labelY * Engine::SCALE - cacheParentAnchor->y);
  return v;
}

// An unchanged value costs nothing, but each real change lays out immediately: setting four
// properties in a row rebuilds the tilemaps four times.
#define KETTRIN_LABEL_SETTER(Type, name, field) \
  Type Label::set_##name(Type v) {               \
    if (v == field) return field;                \
    field = v;                                   \
    relayout();                                  \
    return field;                                \
  }
KETTRIN_LABEL_SETTER(bool, background, _background)
KETTRIN_LABEL_SETTER(int32_t, shadowColor, _shadowColor)
KETTRIN_LABEL_SETTER(int32_t, padding, _padding)
KETTRIN_LABEL_SETTER(int32_t, color, _color)
KETTRIN_LABEL_SETTER(bool, useColor, _useColor)
KETTRIN_LABEL_SETTER(int32_t, alignment, _alignment)
KETTRIN_LABEL_SETTER(bool, multiLine, _multiLine)
KETTRIN_LABEL_SETTER(int32_t, outlineColor, _outlineColor)
KETTRIN_LABEL_SETTER(int32_t, letterSpacing, _letterSpacing)
KETTRIN_LABEL_SETTER(bool, wordWrap, _wordWrap)
KETTRIN_LABEL_SETTER(bool, fixedWidth, _fixedWidth)
#undef KETTRIN_LABEL_SETTER

int32_t Label::set_backgroundColor(int32_t v) {
  if (v == _backgroundColor) return v;
  _backgroundColor = v;
  // The colour shows only with the background on; otherwise it is just stored, and
  // set_background(true) draws with it later.
  if (_background) relayout();
  return v;
}

bool Label::set_shadow(bool v) {
  if (v == _shadow) return v;
  _shadow = v;
  // Through the setters shadow and outline exclude each other, and both fields change before the
  // single layout. The early return means set_shadow(false) on a label without a shadow leaves its
  // outline alone.
  _outline = false;
  relayout();
  return v;
}

bool Label::set_outline(bool v) {
  if (v == _outline) return v;
  _outline = v;
  _shadow = false;
  relayout();
  return v;
}

std::shared_ptr<BitmapFont> Label::set_font(std::shared_ptr<BitmapFont> f) {
  if (f == _font) return f;
  _font = f;
  // A null font is stored too, but the layout then returns at once, so the last drawing stays
  // until a font arrives.
  relayout();
  return f;
}

models::Font* Label::get_kettrinFont() const { return _kettrinFont.get(); }

models::Font* Label::set_kettrinFont(models::Font* f) {
  _kettrinFont = f;
  // Without a resource the bitmap font in use is kept.
  if (f) set_font(f->font);
  return f;
}

// Stores the magnitude but returns the argument: -4 is kept as 4 and -4 comes back.
int32_t Label::set_lineSpacing(int32_t v) {
  if (v == _lineSpacing) return v;
  // Int negation wraps: the one value without a positive counterpart stays as it is.
  _lineSpacing = v < 0 ? platform::wrap32(-int64_t{v}) : v;
  relayout();
  return v;
}

double Label::set_fontScale(double v) {
  // The sign is dropped before comparing, so -2 after 2 causes no layout.
  const double a = std::fabs(v);
  if (a == _fontScale) return v;
  _fontScale = a;
  relayout();
  return v;
}

bool Label::set_autoUpperCase(bool v) {
  if (v == _autoUpperCase) return v;
  _autoUpperCase = v;
  // Existing text is converted when the option is turned on; turning it off does not bring the
  // lower case back.
  if (v) set_text(upper(_text));
  return v;
}

namespace {
// Gives a shared owner of the font inside a value, or null when the value holds no BitmapFont.
// Going through weak_from_this also yields null, not an exception, for a font that no shared_ptr
// owns.
std::shared_ptr<BitmapFont> fontOf(const platform::Value& v) {
  auto* f = dynamic_cast<BitmapFont*>(v.object());
  return f ? f->weak_from_this().lock() : nullptr;
}
}  // namespace

KETTRIN_REGISTER(Label, "com.kettrin.graphics.fonts.Label", ::platform::NoBase) {
  using platform::Value;
  using platform::ValueConvert;
  // A missing argument or one that is not a font becomes null, so the constructor picks the
  // built-in font.
  c.factory([](std::span<const Value> args) {
    return std::make_unique<Label>(args.empty() ? nullptr : fontOf(args[0]));
  });
// Gives each name a property and a get_/set_ method pair. Both ways of writing use the C++ setter,
// so limits, exclusions and layout apply as they do in code.
#define KETTRIN_LABEL_PROPERTY(Type, name)                                                                  \
  c.property(                                                                                               \
      #name, [](const Label& l) { return ValueConvert<Type>::to(l.get_##name()); },                        \
      [](Label& l, const Value& v) { l.set_##name(ValueConvert<Type>::from(v)); }, ValueConvert<Type>::kind); \
  c.method("get_" #name, &Label::get_##name);                                                               \
  c.method("set_" #name, &Label::set_##name);
  KETTRIN_LABEL_PROPERTY(std::string, text)
  KETTRIN_LABEL_PROPERTY(bool, background)
  KETTRIN_LABEL_PROPERTY(int32_t, backgroundColor)
  KETTRIN_LABEL_PROPERTY(bool, shadow)
  KETTRIN_LABEL_PROPERTY(int32_t, shadowColor)
  KETTRIN_LABEL_PROPERTY(int32_t, padding)
  KETTRIN_LABEL_PROPERTY(int32_t, color)
  KETTRIN_LABEL_PROPERTY(bool, useColor)
  KETTRIN_LABEL_PROPERTY(int32_t, alignment)
  KETTRIN_LABEL_PROPERTY(bool, multiLine)
  KETTRIN_LABEL_PROPERTY(bool, outline)
  KETTRIN_LABEL_PROPERTY(int32_t, outlineColor)
  KETTRIN_LABEL_PROPERTY(models::Font*, kettrinFont)
  KETTRIN_LABEL_PROPERTY(int32_t, lineSpacing)
  KETTRIN_LABEL_PROPERTY(double, fontScale)
  KETTRIN_LABEL_PROPERTY(int32_t, letterSpacing)
  KETTRIN_LABEL_PROPERTY(bool, autoUpperCase)
  KETTRIN_LABEL_PROPERTY(bool, wordWrap)
  KETTRIN_LABEL_PROPERTY(bool, fixedWidth)
  KETTRIN_LABEL_PROPERTY(double, labelX)
  KETTRIN_LABEL_PROPERTY(double, labelY)
#undef KETTRIN_LABEL_PROPERTY
  c.property(
      "font", [](const Label& l) { return Value(l._font.get()); },
      [](Label& l, const Value& v) { l.set_font(fontOf(v)); }, "dynamic");
  c.method("get_font", [](Label& l, std::span<const Value>) { return Value(l.get_font()); });
  // A value that is not a BitmapFont reaches set_font as null, which clears the font.
  c.method("set_font", [](Label& l, std::span<const Value> args) {
    return Value(l.set_font(fontOf(platform::argAt(args, 0))));
  });
  // The fields by name store the value as it is (no setter, no layout), as a field write does.
  c.field("_kettrinFont", &Label::_kettrinFont);
  c.field("_font", &Label::_font);
  c.field("_text", &Label::_text);
  c.field("_color", &Label::_color);
  c.field("_useColor", &Label::_useColor);
  // Writing these fields directly can turn on outline and shadow together. The layout handles
  // that: the height grows by 3 and the shadow is drawn at offset 2.
  c.field("_outline", &Label::_outline);
  c.field("_outlineColor", &Label::_outlineColor);
  c.field("_shadow", &Label::_shadow);
  c.field("_shadowColor", &Label::_shadowColor);
  c.field("_background", &Label::_background);
  c.field("_backgroundColor", &Label::_backgroundColor);
  c.field("_alignment", &Label::_alignment);
  c.field("_padding", &Label::_padding);
  // Written here, the spacing and the scale below may be negative, as the setters that take the
  // magnitude are passed by.
  c.field("_lineSpacing", &Label::_lineSpacing);
  c.field("_letterSpacing", &Label::_letterSpacing);
  c.field("_fontScale", &Label::_fontScale);
  c.field("_autoUpperCase", &Label::_autoUpperCase);
  c.field("_wordWrap", &Label::_wordWrap);
  c.field("_fixedWidth", &Label::_fixedWidth);
  // After raw field writes, setting this to true lets the next update call redraw the label.
  c.field("_pendingTextChange", &Label::_pendingTextChange);
  c.field("_fieldWidth", &Label::_fieldWidth);
  c.field("_multiLine", &Label::_multiLine);
  c.field("_alpha", &Label::_alpha);
  c.field("_shadowTilemap", &Label::_shadowTilemap);
  c.field("_outlineTilemap", &Label::_outlineTilemap);
  c.field("_characterTilemap", &Label::_characterTilemap);
  // The owner's anchor; the label never writes to it, and it stays its owner's.
  c.readOnly("cacheParentAnchor", [](const Label& l) { return anchorValue(l.cacheParentAnchor); }, "object");
  c.method("setWidth", &Label::setWidth);
  c.method("setAlpha", &Label::setAlpha);
  c.method("getAlpha", &Label::getAlpha);
  c.method("update", &Label::update);
  c.method("updateBitmapData", &Label::updateBitmapData);
  c.method("updatePosition", &Label::updatePosition);
  c.method("updateScale", &Label::updateScale);
  c.method("destroy", &Label::destroy);
  // Uses none of the label's state: the same on a label and on the class.
  c.method("tint", [](Label&, std::span<const Value> args) {
    // An argument that is not a Tilemap is ignored.
    if (auto* t = platform::argAt(args, 0).as<platform::Tilemap>())
      Label::tint(*t, ValueConvert<int32_t>::from(platform::argAt(args, 1)));
    return Value();
  });
  c.staticMethod("tint", +[](Value tilemap, int32_t color) {
    if (auto* t = tilemap.as<platform::Tilemap>()) Label::tint(*t, color);
  });
  c.method("updateGlyphs", &Label::updateGlyphs);
}

// TextAlign lives beside its one user, so it is linked wherever labels are.
namespace {
// The constants reachable by name (read only); the class has no instances.
class TextAlignClass : public platform::Reflected {
  KETTRIN_REFLECTED(TextAlignClass)
};
}  // namespace

KETTRIN_REGISTER(TextAlignClass, "com.kettrin.graphics.fonts.TextAlign", ::platform::NoBase) {
  // The getter copies the value because it is called after this registration has returned; the
  // null setter makes the constant read only.
  auto constant = [&c](const char* name, int32_t value) {
    c.staticProperty(
        name, [value] { return platform::Value(value); }, nullptr, "int");
  };
  constant("LEFT", TextAlign::LEFT);
  constant("RIGHT", TextAlign::RIGHT);
  constant("CENTER", TextAlign::CENTER);
}

}  // namespace kettrin::graphics::fonts
