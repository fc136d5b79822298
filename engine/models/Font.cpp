#include "engine/models/Font.h"

#include "engine/Engine.h"
#include "engine/graphics/fonts/AngelCodeFile.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "platform/assets/Assets.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Xml.h"

namespace kettrin::models {

using graphics::fonts::BitmapFont;

std::shared_ptr<BitmapFont> Font::defaultFont;

namespace {

// Mended records and fields logged for one description; the rest are counted in one line.
constexpr std::size_t MAX_NOTES = 16;

std::string fontBase(int32_t id) { return "assets/graphics/" + Engine::IMG_BASE + "/font-" + std::to_string(id); }

// The description and page of a font file as a bitmap font; null (and a log line) when either
// is missing or unreadable, or the description is not XML, asks for what the bitmap font cannot
// draw or holds no character it can. Each character left out and field mended is logged.
std::shared_ptr<BitmapFont> readBitmapFont(const std::string& base, bool cacheImage) {
  auto text = platform::Assets::getText(base + ".fnt");
  if (!text) {
    KLOG_ERROR("Font description " + base + ".fnt is missing");
    return nullptr;
  }
  std::optional<platform::Xml> xml;
  try {
    xml = platform::Xml::parse(*text);
  } catch (const platform::XmlError& e) {
    KLOG_ERROR("Font description " + base + ".fnt is not XML: " + e.what());
    return nullptr;
  }
  auto image = platform::Assets::getBitmapData(base + ".png", cacheImage);
  if (!image) {
    KLOG_ERROR("Font page " + base + ".png is missing or unreadable");
    return nullptr;
  }
  auto file = graphics::fonts::AngelCodeFile::read(xml->firstElement());
  std::string problem = file.problem();
  if (problem.empty()) {
    // A record that cannot be drawn is left out, a field out of range held to it: the rest of
    // the font is kept.
    const std::vector<std::string> notes = file.mend(image->width(), image->height());
    for (std::size_t i = 0; i < notes.size() && i < MAX_NOTES; ++i)
      KLOG_ERROR("Font description " + base + ".fnt: " + notes[i]);
    if (notes.size() > MAX_NOTES)
      KLOG_ERROR("Font description " + base + ".fnt: " + std::to_string(notes.size() - MAX_NOTES) +
                 " more characters or fields mended");
    if (file.chars.empty()) problem = notes.empty() ? "it has no characters" : "no character is left to draw";
  }
  if (!problem.empty()) {
    KLOG_ERROR("Font description " + base + ".fnt is refused: " + problem);
    return nullptr;
  }
  auto font = std::make_shared<BitmapFont>();
  font->loadAngelCode(image, file);
  return font;
}

}  // namespace

Font::Font(int32_t id, int32_t atlas, std::string fontName, bool isDefaultFont)
    : Resource(id, std::move(fontName), atlas), isDefault(isDefaultFont) {
  if (isAtlasActive()) loadGraphics();
}

Font::~Font() = default;

void Font::loadGraphics() {
  if (graphicsLoaded) return;
  if (isDefault) {
    auto loaded = readBitmapFont("assets/graphics/default-font", true);
    // Without its files the default font is the built-in one, so text still shows.
    if (!loaded) loaded = graphics::fonts::DefaultFontGenerator::defaultFont();
    loaded->isDefault = true;
    font = loaded;
    defaultFont = loaded;
    fontScale = Engine::SCALE;
  } else {
    // A font whose files cannot be read keeps drawing with the default font.
    auto loaded = readBitmapFont(fontBase(ID), false);
    if (loaded) {
      font = loaded;
      fontScale = 1;
    } else {
      font = defaultFont;
      fontScale = Engine::SCALE;
    }
  }
  letterSpacing = 0;
  graphicsLoaded = true;
}

void Font::unloadGraphics() {
  if (!graphicsLoaded) return;
  font = defaultFont;
  // The default font's glyphs are made for the engine's scale.
  fontScale = Engine::SCALE;
  letterSpacing = 0;
  graphicsLoaded = false;
}

void Font::reloadGraphics(int32_t subID) {
  (void)subID;
  unloadGraphics();
  loadGraphics();
}

int32_t Font::getHeight() const { return font ? font->getFontHeight() : 0; }

void Font::setLetterSpacing(double spacing) { letterSpacing = platform::toInt(spacing); }

bool Font::isBitmapFont(const platform::XmlElement* xml) const {
  platform::XmlElement root;
  std::optional<platform::Xml> doc;
  if (xml) {
    root = *xml;
  } else {
    auto text = platform::Assets::getText(fontBase(ID) + ".fnt");
    if (!text) return false;
    try {
      doc = platform::Xml::parse(*text);
    } catch (const platform::XmlError&) {
      return false;
    }
    root = doc->firstElement();
  }
  if (!root || root.name() != "font") return false;
  for (const auto& info : root.children("info")) {
    if (info.attribute("lspace")) return true;
  }
  return false;
}

void Font::resetStatics() { defaultFont.reset(); }

KETTRIN_REGISTER(Font, "com.kettrin.models.Font", Resource) {
  c.field("fontScale", &Font::fontScale);
  c.field("letterSpacing", &Font::letterSpacing);
  c.field("isDefault", &Font::isDefault);
  c.field("graphicsLoaded", &Font::graphicsLoaded);
  c.property(
      "font", [](const Font& f) { return platform::Value(f.font.get()); },
      [](Font& f, const platform::Value& v) {
        auto* b = dynamic_cast<BitmapFont*>(v.object());
        f.font = b ? b->weak_from_this().lock() : nullptr;
      },
      "dynamic");
  c.method("getHeight", &Font::getHeight);
  c.method("setLetterSpacing", &Font::setLetterSpacing);
  c.method("isBitmapFont", [](Font& f, std::span<const platform::Value>) { return platform::Value(f.isBitmapFont()); });
}

}  // namespace kettrin::models
