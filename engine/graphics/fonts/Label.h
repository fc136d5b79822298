#pragma once
// A text in a bitmap font on the display list: cut into rows by newlines and, within a fixed
// width, by words or characters; aligned per row; built as tiles of platform Tilemaps with an
// optional one-pixel outline or drop shadow, an optional background with padding, a tint and
// an alpha. Every change that alters the look rebuilds it whole; every setter compares first.
// Its position is logical and multiplied by the asset scale. Reachable by name as
// "com.kettrin.graphics.fonts.Label" (created with one argument, the font).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/EngineScaleUpdateListener.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/geom/Point.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::models {
class Font;
}

namespace kettrin::graphics::fonts {

class BitmapFont;

class Label : public platform::Sprite, public platform::Reflected, public EngineScaleUpdateListener {
  KETTRIN_REFLECTED(Label)
 public:
  // Null: the font stored as "default" (generated when nothing is stored yet).
  explicit Label(std::shared_ptr<BitmapFont> font = nullptr);
  ~Label() override;

  // Reads as null once the resource is gone.
  platform::Ref<models::Font> _kettrinFont;
  std::shared_ptr<BitmapFont> _font;
  std::string _text;
  int32_t _color = 0;
  bool _useColor = true;
  bool _outline = false;
  int32_t _outlineColor = 0;
  bool _shadow = false;
  int32_t _shadowColor = 0;
  bool _background = false;
  int32_t _backgroundColor = 0xFFFFFF;
  int32_t _alignment = 1;
  int32_t _padding = 0;
  int32_t _lineSpacing = 0;
  int32_t _letterSpacing = 0;
  double _fontScale = 1.0;
  bool _autoUpperCase = false;
  bool _wordWrap = true;
  bool _fixedWidth = true;
  bool _pendingTextChange = false;
  int32_t _fieldWidth = 1;
  bool _multiLine = false;
  double _alpha = 1.0;
  double labelX = 0;
  double labelY = 0;
  std::shared_ptr<platform::Tilemap> _shadowTilemap;
  std::shared_ptr<platform::Tilemap> _outlineTilemap;
  std::shared_ptr<platform::Tilemap> _characterTilemap;
  // The owner's anchor in pixels, not owned; the label never writes to it.
  const platform::Point* cacheParentAnchor;

  // Lays the label out and rebuilds it (nothing without a font; the layout stays owed).
  void updateBitmapData();
  // Does an owed layout.
  void update();
  void destroy();
  void updatePosition();
  void updateScale() override;
  // Does nothing.
  void updateGlyphs(bool /*text*/, bool /*shadow*/, bool /*outline*/) {}
  // Replaces the tile map's filters with one colour-matrix tint.
  static void tint(platform::Tilemap& tilemap, int32_t color);

  const std::string& get_text() const { return _text; }
  const std::string& set_text(const std::string& value);
  int32_t setWidth(int32_t width);
  void setAlpha(double alpha);
  double getAlpha() const { return _alpha; }
  double get_labelX() const { return labelX; }
  double get_labelY() const { return labelY; }
  double set_labelX(double x);
  double set_labelY(double y);

  bool get_background() const { return _background; }
  bool set_background(bool v);
  int32_t get_backgroundColor() const { return _backgroundColor; }
  int32_t set_backgroundColor(int32_t v);
  bool get_shadow() const { return _shadow; }
  bool set_shadow(bool v);
  int32_t get_shadowColor() const { return _shadowColor; }
  int32_t set_shadowColor(int32_t v);
  int32_t get_padding() const { return _padding; }
  int32_t set_padding(int32_t v);
  int32_t get_color() const { return _color; }
  int32_t set_color(int32_t v);
  bool get_useColor() const { return _useColor; }
  bool set_useColor(bool v);
  int32_t get_alignment() const { return _alignment; }
  int32_t set_alignment(int32_t v);
  bool get_multiLine() const { return _multiLine; }
  bool set_multiLine(bool v);
  bool get_outline() const { return _outline; }
  bool set_outline(bool v);
  int32_t get_outlineColor() const { return _outlineColor; }
  int32_t set_outlineColor(int32_t v);
  const std::shared_ptr<BitmapFont>& get_font() const { return _font; }
  std::shared_ptr<BitmapFont> set_font(std::shared_ptr<BitmapFont> font);
  models::Font* get_kettrinFont() const;
  models::Font* set_kettrinFont(models::Font* font);
  int32_t get_lineSpacing() const { return _lineSpacing; }
  int32_t set_lineSpacing(int32_t v);
  double get_fontScale() const { return _fontScale; }
  double set_fontScale(double v);
  int32_t get_letterSpacing() const { return _letterSpacing; }
  int32_t set_letterSpacing(int32_t v);
  bool get_autoUpperCase() const { return _autoUpperCase; }
  bool set_autoUpperCase(bool v);
  bool get_wordWrap() const { return _wordWrap; }
  bool set_wordWrap(bool v);
  bool get_fixedWidth() const { return _fixedWidth; }
  bool set_fixedWidth(bool v);

 private:
  void relayout();
};

}  // namespace kettrin::graphics::fonts
