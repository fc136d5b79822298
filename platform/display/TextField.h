#pragma once
// A text in the platform's 6 x 8 pixel font. ASCII only (other bytes show as "?"); "\n"
// starts a new line. The field sizes itself to the text; nothing is editable.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/InteractiveObject.h"

namespace platform {

class BitmapData;

class TextField : public InteractiveObject {
 public:
  static constexpr int GLYPH_WIDTH = 6;
  static constexpr int GLYPH_HEIGHT = 8;

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  uint32_t textColor() const { return textColor_; }
  void setTextColor(uint32_t rgb);
  bool background() const { return background_; }
  void setBackground(bool v);
  uint32_t backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(uint32_t rgb);

  // The text's size in pixels.
  int textWidth() const;
  int textHeight() const;

  // The rendered text (transparent where there is no ink and no background), redrawn when
  // the text or a colour changed; null for an empty field without background.
  std::shared_ptr<BitmapData> image() const;

  // Rows of one glyph, top first; bit 5 of a row is the leftmost pixel.
  static const uint8_t* glyph(unsigned char c);

  std::optional<Rectangle> localBounds(bool strokes) const override;

 private:
  std::string text_;
  uint32_t textColor_ = 0x000000;
  bool background_ = false;
  uint32_t backgroundColor_ = 0xFFFFFF;
  mutable std::shared_ptr<BitmapData> image_;
  mutable bool dirty_ = true;
};

}  // namespace platform
