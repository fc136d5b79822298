#pragma once
// A bitmap font of the game, loaded with its atlas at the current asset scale; the drawing
// context and labels draw text with it. The default font (ID -1, made by the drawing context)
// stands in for every font whose graphics are unloaded. Reachable by name as
// "com.kettrin.models.Font".
#include <cstdint>
#include <memory>
#include <string>

#include "engine/models/Resource.h"

namespace platform {
class XmlElement;
}
namespace kettrin::graphics::fonts {
class BitmapFont;
}

namespace kettrin::models {

class Font : public Resource {
  KETTRIN_REFLECTED(Font)
 public:
  // The default font's bitmap font, set when the default font loads.
  static std::shared_ptr<graphics::fonts::BitmapFont> defaultFont;

  Font(int32_t ID, int32_t atlasID, std::string name, bool isDefault);
  ~Font() override;

  std::shared_ptr<graphics::fonts::BitmapFont> font;
  double fontScale = 1;
  int32_t letterSpacing = 0;
  bool isDefault = false;
  bool graphicsLoaded = false;

  void loadGraphics() override;
  void unloadGraphics() override;
  void reloadGraphics(int32_t subID) override;

  // The bitmap font's height, unscaled; 0 without one.
  int32_t getHeight() const;
  // Truncated toward zero.
  void setLetterSpacing(double spacing);
  // Whether the description's "font"/"info" element has an "lspace" attribute; without a
  // description given, the font's own file is read.
  bool isBitmapFont(const platform::XmlElement* xml = nullptr) const;

  static void resetStatics();
};

}  // namespace kettrin::models
